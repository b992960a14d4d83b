/*
 * Replays a recorded draw list through QPainter on a QImage. The constructor takes the drawing
 * calls from forEachDrawnCall and turns each into a State::Op, with its picture, clip region,
 * brush and transform worked out beforehand. Pictures and regions are kept in maps inside State
 * and shared between operations, which only borrow them. draw() sets the painter up afresh for
 * each operation, in list order, and readBack() converts the resulting frame to our layout.
 */
#include "peer_qt.h"

#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QRegion>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "peer_pixman.h"  // forEachDrawnCall, forEachStencilRun

namespace bench {

namespace {

QImage toQt(const eng::Image& img, const eng::Paint* tint = nullptr) {
  QImage out(img.width(), img.height(), QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < img.height(); ++y) {
    auto* row = reinterpret_cast<uint32_t*>(out.scanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      // The tint is multiplied into all four channels with rounding: 200 under a tint of 128 gives
      // (25600 + 127) / 255 = 100.
      row[x] = peerPixel(img.pixel(x, y), tint);
    }
  }
  return out;
}

QColor straight(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  // QColor wants channels not multiplied by alpha, so this divides it out with rounding: 64 at
  // alpha 128 gives (16320 + 64) / 128 = 128. Alpha 0 would divide by zero and gives 0 instead.
  auto un = [a](uint8_t c) { return a ? std::min(255, (c * 255 + a / 2) / a) : 0; };
  return QColor(un(std::min(r, a)), un(std::min(g, a)), un(std::min(b, a)), a);
}

// The picture's rectangle a quad shows, when the quad is exactly that rectangle mapped (a
// sprite): Qt then draws the picture under a transform rather than filling a polygon.
bool showsRect(const eng::DrawCommand& c, const QTransform& toTexel, const QRectF& r) {
  if (c.count != 4) return false;
  const QPointF corners[4] = {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
  for (int i = 0; i < 4; ++i) {
    // Each point is taken back to texels and must land within 0.01 of a corner of the rectangle on
    // both axes, which leaves room for rounding in the transform.
    QPointF t = toTexel.map(QPointF(c.points[i].x, c.points[i].y));
    bool any = false;
    for (const QPointF& k : corners)
      any = any || (std::abs(t.x() - k.x()) < 0.01 && std::abs(t.y() - k.y()) < 0.01);
    if (!any) return false;
  }
  return true;
}

}  // namespace

struct QtList::State {
  enum class Kind { Clear, Composite, Picture, TexturedPolygon, Solid };
  // Everything one replay step needs. `image` and `clip` are borrowed from the maps below, whose
  // unique_ptrs keep the addresses fixed while more entries are added; a null `clip` means the
  // whole frame.
  struct Op {
    Kind kind = Kind::Solid;
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    qreal opacity = 1;
    const QImage* image = nullptr;
    QRectF source;
    QTransform transform;  // texels to frame pixels
    QPolygonF polygon;
    QBrush brush;
    QColor color;
    const QRegion* clip = nullptr;
  };
  QImage frame;
  std::vector<Op> ops;
  std::map<std::tuple<const eng::Image*, uint32_t>, std::unique_ptr<QImage>> pictures;
  std::map<std::tuple<int, int, int, int, int, int>, std::unique_ptr<QRegion>> regions;

  const QImage* picture(const eng::Image& img, const eng::Paint& p, bool tinted) {
    // Key 0 stands for the plain copy. No tinted copy can take it: a tint of four zeros is
    // uniform, and the constructor asks for tinted copies only when the tint is not uniform.
    uint32_t key = tinted ? (p.tintR | p.tintG << 8 | p.tintB << 16 | uint32_t(p.tintA) << 24) : 0;
    auto& slot = pictures[{&img, key}];
    if (!slot) slot = std::make_unique<QImage>(toQt(img, tinted ? &p : nullptr));
    return slot.get();
  }

  // Where a call may draw: its scissor, and under a clip the pixels whose stencil is its reference.
  const QRegion* region(const eng::DrawCommand& c, const std::vector<uint8_t>& stencil, int epoch) {
    const int W = frame.width(), H = frame.height();
    int x0 = std::max(0, c.clipX0), y0 = std::max(0, c.clipY0), x1 = std::min(W, c.clipX1),
        y1 = std::min(H, c.clipY1);
    bool test = c.mode == eng::StencilMode::Test;
    if (!test && x0 == 0 && y0 == 0 && x1 == W && y1 == H) return nullptr;
    // Calls without a stencil test use -1 for epoch and reference, so a plain scissor is shared
    // across stencil changes. Epochs start at 0 and never meet it.
    auto& slot = regions[{test ? epoch : -1, test ? c.ref : -1, x0, y0, x1, y1}];
    if (slot) return slot.get();
    if (!test) {
      slot = std::make_unique<QRegion>(x0, y0, x1 - x0, y1 - y0);
      return slot.get();
    }
    std::vector<QRect> rects;
    forEachStencilRun(stencil, W, x0, y0, x1, y1, c.ref,
                      [&](int x, int y, int n) { rects.emplace_back(x, y, n, 1); });
    slot = std::make_unique<QRegion>();
    // setRects wants rectangles sorted by row and then by x, without overlap; the runs arrive in
    // that order, each one pixel high. If no pixel matches, the region is empty but not null, so
    // the call draws nothing instead of everything.
    slot->setRects(rects.data(), int(rects.size()));
    return slot.get();
  }
};

QtList::QtList(const eng::DrawList& list) : s_(std::make_unique<State>()) {
  State& st = *s_;
  st.frame = QImage(list.width(), list.height(), QImage::Format_ARGB32_Premultiplied);
  st.frame.fill(0);
  forEachDrawnCall(list, [&](const eng::DrawCommand& c, const std::vector<uint8_t>& stencil, int epoch) {
    State::Op op;
    const eng::Paint& p = c.paint;
    op.clip = st.region(c, stencil, epoch);
    using F = eng::BlendFactor;
    if (p.blend.src == F::One && p.blend.dst == F::One) op.mode = QPainter::CompositionMode_Plus;
    if (c.kind == eng::DrawCommand::Kind::Clear) {
      op.kind = State::Kind::Clear;
      op.color = straight(p.tintR, p.tintG, p.tintB, p.tintA);
      op.mode = QPainter::CompositionMode_Source;
      // A clear replaces the whole frame, alpha included, whatever scissor the call carries.
      op.clip = nullptr;
      st.ops.push_back(op);
      return;
    }
    if (c.kind == eng::DrawCommand::Kind::Composite) {
      op.kind = State::Kind::Composite;
      op.image = st.picture(*p.texture, p, false);
      // The tint's alpha becomes the painter's opacity: 160 gives about 0.627.
      op.opacity = p.tintA / 255.0;
      st.ops.push_back(op);
      return;
    }
    op.polygon.reserve(c.count);
    for (int i = 0; i < c.count; ++i) op.polygon << QPointF(c.points[i].x, c.points[i].y);
    if (!p.texture) {
      op.kind = State::Kind::Solid;
      op.color = straight(p.tintR, p.tintG, p.tintB, p.tintA);
      st.ops.push_back(op);
      return;
    }
    // A uniform tint is an opacity; a coloured one is laid on the picture once, here.
    bool white = p.tintR == 255 && p.tintG == 255 && p.tintB == 255 && p.tintA == 255;
    bool uniform = p.tintR == p.tintA && p.tintG == p.tintA && p.tintB == p.tintA;
    // A coloured tint's alpha is already multiplied into its copy of the picture, so the opacity
    // stays 1 there; otherwise it would count twice.
    op.opacity = uniform ? p.tintA / 255.0 : 1.0;
    op.image = st.picture(*p.texture, p, !white && !uniform);
    const eng::Image& t = *p.texture;
    int cx0 = std::clamp(p.clampX0, 0, t.width() - 1), cy0 = std::clamp(p.clampY0, 0, t.height() - 1);
    int cx1 = std::clamp(p.clampX1, cx0 + 1, t.width()), cy1 = std::clamp(p.clampY1, cy0 + 1, t.height());
    op.source = QRectF(cx0, cy0, cx1 - cx0, cy1 - cy0);
    // QTransform takes its coefficients by input axis, x first: u = ua * x + ub * y + uc and v =
    // va * x + vb * y + vc. Hence va comes before ub.
    QTransform toTexel(p.ua, p.va, p.ub, p.vb, p.uc, p.vc);
    op.transform = toTexel.inverted();
    if (showsRect(c, toTexel, op.source)) {
      op.kind = State::Kind::Picture;
    } else {
      op.kind = State::Kind::TexturedPolygon;
      op.brush = QBrush(op.image->copy(op.source.toRect()));
      // The brush holds only the cut-out part, whose texel 0 is the picture's texel cx0. In a
      // QTransform product the left side applies first: shift back to the picture's texels, then
      // go to frame pixels.
      op.brush.setTransform(QTransform::fromTranslate(cx0, cy0) * op.transform);
    }
    st.ops.push_back(op);
  });
}

// Defined here because unique_ptr needs the complete State to delete it, and the header only
// declares it.
QtList::~QtList() = default;

size_t QtList::size() const { return s_->ops.size(); }

void QtList::draw() {
  State& st = *s_;
  QPainter painter(&st.frame);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  // Without this, drawPolygon would also stroke an outline around each shape.
  painter.setPen(Qt::NoPen);
  for (const State::Op& op : st.ops) {
    // Painter settings last until changed, so mode, opacity, transform and clip are all set for
    // every operation; any one left out would carry over from the operation before.
    painter.setCompositionMode(op.mode);
    painter.setOpacity(op.opacity);
    painter.resetTransform();  // the clip is given in frame pixels
    if (op.clip)
      painter.setClipRegion(*op.clip);
    else
      painter.setClipping(false);
    switch (op.kind) {
      case State::Kind::Clear:
        painter.fillRect(st.frame.rect(), op.color);
        break;
      case State::Kind::Composite:
        painter.drawImage(QPointF(0, 0), *op.image);
        break;
      case State::Kind::Picture:
        // Set after the clip on purpose: the painter keeps the clip where it was given, in frame
        // pixels, and this moves only the picture.
        painter.setTransform(op.transform);
        // The target rectangle equals the source because it is given in texels too; the transform
        // carries it to its place in the frame.
        painter.drawImage(op.source, *op.image, op.source);
        break;
      case State::Kind::TexturedPolygon:
        painter.setBrush(op.brush);
        painter.drawPolygon(op.polygon);
        break;
      case State::Kind::Solid:
        painter.setBrush(op.color);
        painter.drawPolygon(op.polygon);
        break;
    }
  }
}

void QtList::readBack(eng::Image& out) const {
  const QImage& f = s_->frame;
  out.resize(f.width(), f.height());
  for (int y = 0; y < f.height(); ++y) {
    // constScanLine reads the frame in place, while scanLine could first make a deep copy of
    // shared pixels. swapRB is its own inverse, so the swap used on the way in also serves on the
    // way out.
    auto* row = reinterpret_cast<const uint32_t*>(f.constScanLine(y));
    for (int x = 0; x < f.width(); ++x) out.setPixel(x, y, swapRB(row[x]));
  }
}

}  // namespace bench
