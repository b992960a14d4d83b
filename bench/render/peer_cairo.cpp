/*
 * Replays a recorded draw list through cairo. The constructor walks the drawn calls once and turns
 * each into an Op with its operator, clip and either a colour or a picture pattern. Converted
 * pictures and clip paths sit in maps inside State, where several ops can share them. Drawing then
 * runs the ops in recorded order on one frame surface, which can be read back into an image.
 */
#include "peer_cairo.h"

#include <cairo.h>

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

#include "peer_pixman.h"  // forEachDrawnCall, forEachStencilRun

namespace bench {

namespace {

// Copies a picture into a new surface that the caller owns, with the tint laid on each pixel when
// one is given. cairo needs the flush before its memory is written directly and the dirty mark
// afterwards, or it may work from stale content.
cairo_surface_t* toCairo(const eng::Image& img, const eng::Paint* tint) {
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, img.width(), img.height());
  cairo_surface_flush(out);
  unsigned char* data = cairo_image_surface_get_data(out);
  int stride = cairo_image_surface_get_stride(out);
  for (int y = 0; y < img.height(); ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride));
    for (int x = 0; x < img.width(); ++x) {
      row[x] = peerPixel(img.pixel(x, y), tint);
    }
  }
  cairo_surface_mark_dirty(out);
  return out;
}

// cairo's colours are straight: undo the premultiplication.
void setStraight(cairo_t* cr, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  // A channel of 64 under alpha 128 becomes 0.5. Zero alpha gives 0 instead of a division by zero,
  // and a channel above its alpha is held at 1.
  auto un = [a](uint8_t c) { return a ? std::min(1.0, double(std::min(c, a)) / a) : 0.0; };
  cairo_set_source_rgba(cr, un(r), un(g), un(b), a / 255.0);
}

}  // namespace

struct CairoList::State {
  enum class Kind { Clear, Composite, Textured, Solid };
  struct Op {
    Kind kind = Kind::Solid;
    cairo_operator_t mode = CAIRO_OPERATOR_OVER;
    double opacity = 1;
    cairo_pattern_t* pattern = nullptr;  // pictures: texels mapped to frame pixels
    std::vector<double> polygon;         // x, y pairs
    // The call's tint bytes, 0 to 255 and still premultiplied; setStraight converts them at
    // replay.
    double color[4] = {};
    // Borrowed from the clips map, which frees it; null leaves the whole frame open.
    const cairo_path_t* clip = nullptr;
  };
  cairo_surface_t* frame = nullptr;
  cairo_t* cr = nullptr;
  std::vector<Op> ops;
  std::map<std::tuple<const eng::Image*, uint32_t>, cairo_surface_t*> pictures;
  std::map<std::tuple<int, int, int, int, int, int>, cairo_path_t*> clips;

  // Patterns and contexts hold their own references to surfaces, so the order of release is free.
  // Paths have no reference count and are destroyed once, through the map and not through the ops.
  ~State() {
    for (Op& op : ops)
      if (op.pattern) cairo_pattern_destroy(op.pattern);
    for (auto& [key, s] : pictures) cairo_surface_destroy(s);
    for (auto& [key, p] : clips) cairo_path_destroy(p);
    if (cr) cairo_destroy(cr);
    if (frame) cairo_surface_destroy(frame);
  }

  cairo_surface_t* picture(const eng::Image& img, const eng::Paint& p, bool tinted) {
    // Tint bytes 255, 128, 0, 255 pack to 0xFF0080FF. Key 0 is free for the plain copy, because an
    // all-zero tint counts as uniform and is asked for untinted.
    uint32_t key = tinted ? (p.tintR | p.tintG << 8 | p.tintB << 16 | uint32_t(p.tintA) << 24) : 0;
    cairo_surface_t*& slot = pictures[{&img, key}];
    if (!slot) slot = toCairo(img, tinted ? &p : nullptr);
    return slot;
  }

  // Where a call may draw, as a path made once: its scissor, and under a clip the runs of pixels
  // whose stencil is its reference.
  const cairo_path_t* clip(const eng::DrawCommand& c, const std::vector<uint8_t>& stencil, int epoch) {
    const int W = cairo_image_surface_get_width(frame), H = cairo_image_surface_get_height(frame);
    int x0 = std::max(0, c.clipX0), y0 = std::max(0, c.clipY0), x1 = std::min(W, c.clipX1),
        y1 = std::min(H, c.clipY1);
    bool test = c.mode == eng::StencilMode::Test;
    if (!test && x0 == 0 && y0 == 0 && x1 == W && y1 == H) return nullptr;
    // Calls without a stencil test use -1 twice, so equal scissors share one path. For tested
    // calls the epoch must change whenever the stencil's contents do, or an outdated path would be
    // reused.
    cairo_path_t*& slot = clips[{test ? epoch : -1, test ? c.ref : -1, x0, y0, x1, y1}];
    if (slot) return slot;
    cairo_new_path(cr);
    if (!test) {
      cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
    } else {
      forEachStencilRun(stencil, W, x0, y0, x1, y1, c.ref,
                        [&](int x, int y, int n) { cairo_rectangle(cr, x, y, n, 1); });
    }
    // If no pixel matched, the copied path is empty but not null, and clipping to it hides the
    // call entirely.
    slot = cairo_copy_path(cr);
    cairo_new_path(cr);
    return slot;
  }
};

CairoList::CairoList(const eng::DrawList& list) : s_(std::make_unique<State>()) {
  State& st = *s_;
  st.frame = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, list.width(), list.height());
  st.cr = cairo_create(st.frame);
  forEachDrawnCall(list, [&](const eng::DrawCommand& c, const std::vector<uint8_t>& stencil, int epoch) {
    State::Op op;
    const eng::Paint& p = c.paint;
    op.clip = st.clip(c, stencil, epoch);
    using F = eng::BlendFactor;
    // One plus One is additive blending; all other factors keep the default OVER.
    if (p.blend.src == F::One && p.blend.dst == F::One) op.mode = CAIRO_OPERATOR_ADD;
    if (c.kind == eng::DrawCommand::Kind::Clear) {
      op.kind = State::Kind::Clear;
      // SOURCE replaces the frame's pixels, alpha included, where OVER would leave them showing
      // through a translucent clear colour.
      op.mode = CAIRO_OPERATOR_SOURCE;
      op.clip = nullptr;
      op.color[0] = p.tintR, op.color[1] = p.tintG, op.color[2] = p.tintB, op.color[3] = p.tintA;
      st.ops.push_back(op);
      return;
    }
    if (c.kind == eng::DrawCommand::Kind::Composite) {
      op.kind = State::Kind::Composite;
      // No matrix is set, so the picture's corner lands on the frame's corner, one texel to a
      // pixel.
      op.pattern = cairo_pattern_create_for_surface(st.picture(*p.texture, p, false));
      op.opacity = p.tintA / 255.0;
      st.ops.push_back(op);
      return;
    }
    for (int i = 0; i < c.count; ++i)
      op.polygon.push_back(c.points[i].x), op.polygon.push_back(c.points[i].y);
    if (!p.texture) {
      op.kind = State::Kind::Solid;
      op.color[0] = p.tintR, op.color[1] = p.tintG, op.color[2] = p.tintB, op.color[3] = p.tintA;
      st.ops.push_back(op);
      return;
    }
    // A uniform tint is an opacity; a coloured one is laid on the picture once, here.
    bool white = p.tintR == 255 && p.tintG == 255 && p.tintB == 255 && p.tintA == 255;
    // Four equal bytes are premultiplied white: 128 in each gives an opacity of about 0.5 and lets
    // the plain picture be reused.
    bool uniform = p.tintR == p.tintA && p.tintG == p.tintA && p.tintB == p.tintA;
    op.opacity = uniform ? p.tintA / 255.0 : 1.0;
    op.kind = State::Kind::Textured;
    cairo_surface_t* pic = st.picture(*p.texture, p, !white && !uniform);
    const eng::Image& t = *p.texture;
    int cx0 = std::clamp(p.clampX0, 0, t.width() - 1), cy0 = std::clamp(p.clampY0, 0, t.height() - 1);
    // The lower bound of cx0 + 1 keeps the sub-surface at least one texel wide, and likewise high.
    int cx1 = std::clamp(p.clampX1, cx0 + 1, t.width()), cy1 = std::clamp(p.clampY1, cy0 + 1, t.height());
    // Texels clamped to the call's rectangle (a sprite sheet's frame): a sub-surface, edges padded.
    cairo_surface_t* part = cairo_surface_create_for_rectangle(pic, cx0, cy0, cx1 - cx0, cy1 - cy0);
    op.pattern = cairo_pattern_create_for_surface(part);
    cairo_surface_destroy(part);  // the pattern holds it
    cairo_pattern_set_filter(op.pattern, CAIRO_FILTER_BILINEAR);
    cairo_pattern_set_extend(op.pattern, CAIRO_EXTEND_PAD);
    // The pattern's matrix maps frame pixels to its texels: ours, moved to the sub-surface.
    cairo_matrix_t m;
    // cairo takes the x factors first, then the y factors, then the offset. With cx0 at 32, a
    // frame pixel that maps to texel 40 of the whole picture reads texel 8 of the part.
    cairo_matrix_init(&m, p.ua, p.va, p.ub, p.vb, p.uc - cx0, p.vc - cy0);
    cairo_pattern_set_matrix(op.pattern, &m);
    st.ops.push_back(op);
  });
}

CairoList::~CairoList() = default;

size_t CairoList::size() const { return s_->ops.size(); }

// Can be called repeatedly, but the frame is not reset in between: without a clear in the list, a
// second replay blends over the first.
void CairoList::draw() {
  State& st = *s_;
  cairo_t* cr = st.cr;
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  for (const State::Op& op : st.ops) {
    // Clips in cairo only ever narrow, so the previous op's clip must go before this one is set.
    cairo_reset_clip(cr);
    cairo_new_path(cr);
    if (op.clip) {
      cairo_append_path(cr, op.clip);
      cairo_clip(cr);
    }
    cairo_set_operator(cr, op.mode);
    switch (op.kind) {
      case State::Kind::Clear:
        setStraight(cr, uint8_t(op.color[0]), uint8_t(op.color[1]), uint8_t(op.color[2]),
                    uint8_t(op.color[3]));
        cairo_paint(cr);
        break;
      case State::Kind::Composite:
        cairo_set_source(cr, op.pattern);
        cairo_paint_with_alpha(cr, op.opacity);
        break;
      case State::Kind::Textured:
      case State::Kind::Solid: {
        for (size_t i = 0; i < op.polygon.size(); i += 2)
          (i == 0 ? cairo_move_to : cairo_line_to)(cr, op.polygon[i], op.polygon[i + 1]);
        cairo_close_path(cr);
        if (op.kind == State::Kind::Solid) {
          setStraight(cr, uint8_t(op.color[0]), uint8_t(op.color[1]), uint8_t(op.color[2]),
                      uint8_t(op.color[3]));
          cairo_fill(cr);
        } else if (op.opacity >= 1) {
          cairo_set_source(cr, op.pattern);
          cairo_fill(cr);
        } else {
          // A translucent picture: the polygon as a clip, painted at the opacity.
          cairo_clip(cr);
          // The polygon's clip has been intersected with op.clip, so both limits hold for this
          // paint.
          cairo_set_source(cr, op.pattern);
          cairo_paint_with_alpha(cr, op.opacity);
        }
        break;
      }
    }
  }
  cairo_surface_flush(st.frame);
}

void CairoList::readBack(eng::Image& out) const {
  cairo_surface_t* f = s_->frame;
  cairo_surface_flush(f);
  int w = cairo_image_surface_get_width(f), h = cairo_image_surface_get_height(f);
  const unsigned char* data = cairo_image_surface_get_data(f);
  int stride = cairo_image_surface_get_stride(f);
  out.resize(w, h);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
    // Only red and blue trade places; the values stay premultiplied.
    for (int x = 0; x < w; ++x) out.setPixel(x, y, swapRB(row[x]));
  }
}

}  // namespace bench
