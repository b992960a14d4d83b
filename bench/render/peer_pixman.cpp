/*
 * Turns a recorded draw list into ready pixman composite operations, replays them into a frame
 * held by the list object, and compares finished pictures byte by byte. The constructor walks the
 * list through forEachDrawnCall, which keeps a stencil up to date and passes on only the calls
 * that draw; a polygon whose clipped box is empty is dropped there. The operations point into the
 * frame, picture and mask buffers of the same PixmanList, so those buffers must keep their
 * addresses while the operations live. draw() changes only the frame, and readBack() shows what
 * the last draw() left in it.
 */
#include "peer_pixman.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

namespace bench {

namespace {

// Rows are packed without padding, so a row of the copy is width * 4 bytes, the stride the
// constructor gives pixman.
std::vector<uint32_t> swizzled(const eng::Image& img) {
  std::vector<uint32_t> out(size_t(img.width()) * img.height());
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) out[size_t(y) * img.width() + x] = swapRB(img.pixel(x, y));
  return out;
}

pixman_image_t* solid(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  // pixman takes 16-bit channels. Multiplying by 257 repeats the byte in both halves, so 255
  // becomes 65535 and 128 becomes 32896 (0x8080), with no rounding.
  pixman_color_t c{uint16_t(r * 257), uint16_t(g * 257), uint16_t(b * 257), uint16_t(a * 257)};
  return pixman_image_create_solid_fill(&c);
}

// An axis-aligned rectangle: its box is the polygon itself.
bool isUprightRect(const eng::DrawCommand& c) {
  if (c.count != 4) return false;
  // Every edge must hold x or y exactly constant, including the closing one from point 3 back to
  // point 0; even a slight turn fails.
  for (int i = 0; i < 4; ++i) {
    const eng::PixelPoint &a = c.points[i], &b = c.points[(i + 1) % 4];
    if (a.x != b.x && a.y != b.y) return false;
  }
  return true;
}

}  // namespace

// One pixman_image_composite32 call. It owns one reference to each image and gives it back when
// destroyed, so an Op is held by unique_ptr and never copied: a copy would release the same
// references twice.
struct PixmanList::Op {
  pixman_op_t op = PIXMAN_OP_OVER;
  pixman_image_t* src = nullptr;
  pixman_image_t* mask = nullptr;
  int x = 0, y = 0, w = 0, h = 0;
  int srcX = 0, srcY = 0;
  ~Op() {
    if (src) pixman_image_unref(src);
    if (mask) pixman_image_unref(mask);
  }
};

PixmanList::PixmanList(const eng::DrawList& list) {
  const int W = list.width(), H = list.height();
  width_ = W, height_ = H;
  // dst_ draws straight into this storage, so frame_ must not be resized once the image exists.
  frame_.assign(size_t(W) * H, 0);
  dst_ = pixman_image_create_bits(PIXMAN_a8r8g8b8, W, H, frame_.data(), W * 4);
  std::map<const eng::Image*, std::vector<uint32_t>*> copies;
  auto picture = [&](const eng::Image& img, int x0, int y0, int w, int h) {
    auto& c = copies[&img];
    if (!c)
      pictures_.push_back(std::make_unique<std::vector<uint32_t>>(swizzled(img))), c = pictures_.back().get();
    // A part of a picture is a view into the shared copy, not another copy: it starts at its first
    // texel and keeps the whole picture's stride. In a picture 100 wide, (3, 2) starts at element
    // 203.
    return pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, c->data() + size_t(y0) * img.width() + x0,
                                    img.width() * 4);
  };
  std::map<std::pair<int, int>, size_t> maskOf;  // (epoch, ref) -> masks_ index
  forEachDrawnCall(list, [&](const eng::DrawCommand& c, const std::vector<uint8_t>& stencil, int epoch) {
    auto op = std::make_unique<Op>();
    const eng::Paint& p = c.paint;
    if (c.kind == eng::DrawCommand::Kind::Clear) {
      op->op = PIXMAN_OP_SRC;
      // The colour is already premultiplied: give pixman the same bytes.
      pixman_color_t col{uint16_t(p.tintR * 257), uint16_t(p.tintG * 257), uint16_t(p.tintB * 257),
                         uint16_t(p.tintA * 257)};
      // pixman's colours are premultiplied, as ours is.
      op->src = pixman_image_create_solid_fill(&col);
      op->w = W, op->h = H;
      ops_.push_back(std::move(op));
      return;
    }
    if (c.kind == eng::DrawCommand::Kind::Composite) {
      op->src = picture(*p.texture, 0, 0, p.texture->width(), p.texture->height());
      // pixman multiplies the source by the mask's alpha, so a solid mask acts as an opacity and
      // its colour does not matter.
      if (p.tintA != 255) op->mask = solid(0, 0, 0, p.tintA);
      op->x = std::max(0, c.clipX0), op->y = std::max(0, c.clipY0);
      op->w = std::min({W, c.clipX1, p.texture->width()}) - op->x;
      op->h = std::min({H, c.clipY1, p.texture->height()}) - op->y;
      // The picture's first pixel lies on the frame's first pixel, so both coordinates are equal:
      // a clip starting at x = 30 also starts reading the picture at 30.
      op->srcX = op->x, op->srcY = op->y;
      ops_.push_back(std::move(op));
      return;
    }
    // A polygon: its box, clipped.
    float minX = c.points[0].x, maxX = minX, minY = c.points[0].y, maxY = minY;
    for (int i = 0; i < c.count; ++i) {
      minX = std::min(minX, c.points[i].x), maxX = std::max(maxX, c.points[i].x);
      minY = std::min(minY, c.points[i].y), maxY = std::max(maxY, c.points[i].y);
    }
    const bool upright = isUprightRect(c);
    // An upright rectangle is drawn exactly where ours is: the pixels whose centre is inside.
    auto first = [&](float v) { return upright ? int(std::ceil(v - 0.5f)) : int(std::floor(v)); };
    // Upright edges at 10.5 and 20.5 give 10 and 20, so pixels 10 to 19 are drawn: a centre on the
    // left edge counts, one on the right does not, and touching rectangles share no pixel.
    // Otherwise the box grows outwards: 10.2 and 20.7 give 10 and 21.
    auto end = [&](float v) { return upright ? int(std::ceil(v - 0.5f)) : int(std::ceil(v)); };
    int x0 = std::max({0, c.clipX0, first(minX)}), x1 = std::min({W, c.clipX1, end(maxX)});
    int y0 = std::max({0, c.clipY0, first(minY)}), y1 = std::min({H, c.clipY1, end(maxY)});
    if (x0 >= x1 || y0 >= y1) return;
    op->x = x0, op->y = y0, op->w = x1 - x0, op->h = y1 - y0;
    op->srcX = x0, op->srcY = y0;  // source coordinates are pixel coordinates, then transformed
    bool white = p.tintR == 255 && p.tintG == 255 && p.tintB == 255 && p.tintA == 255;
    bool uniform = p.tintR == p.tintA && p.tintG == p.tintA && p.tintB == p.tintA;
    if (p.texture) {
      // The part of the picture the call samples, so pixman's edge rule sees the same texels.
      const eng::Image& t = *p.texture;
      // The part keeps at least one texel. With a picture 64 wide, clampX0 = 70 and clampX1 = 80
      // become 63 and 64. The order matters, since the upper bounds are clamped against the lower
      // ones.
      int cx0 = std::clamp(p.clampX0, 0, t.width() - 1), cy0 = std::clamp(p.clampY0, 0, t.height() - 1);
      int cx1 = std::clamp(p.clampX1, cx0 + 1, t.width()), cy1 = std::clamp(p.clampY1, cy0 + 1, t.height());
      op->src = picture(t, cx0, cy0, cx1 - cx0, cy1 - cy0);
      pixman_transform_t m;
      pixman_transform_init_identity(&m);
      m.matrix[0][0] = pixman_double_to_fixed(p.ua), m.matrix[0][1] = pixman_double_to_fixed(p.ub);
      // The matrix takes frame pixels to texels, and the view starts at (cx0, cy0), so that start
      // is taken off the offset: uc = 10 with cx0 = 4 gives 6 in the view, which is texel 10 of
      // the picture.
      m.matrix[0][2] = pixman_double_to_fixed(p.uc - cx0);
      m.matrix[1][0] = pixman_double_to_fixed(p.va), m.matrix[1][1] = pixman_double_to_fixed(p.vb);
      m.matrix[1][2] = pixman_double_to_fixed(p.vc - cy0);
      pixman_image_set_transform(op->src, &m);
      bool exact = p.ua == 1 && p.vb == 1 && p.ub == 0 && p.va == 0 && p.uc == std::floor(p.uc) &&
                   p.vc == std::floor(p.vc);
      // With a shift by whole texels each pixel centre falls on a texel centre, where bilinear
      // weights would pick that one texel anyway, so the cheaper filter gives the same result.
      pixman_image_set_filter(op->src, exact ? PIXMAN_FILTER_NEAREST : PIXMAN_FILTER_BILINEAR, nullptr, 0);
      // Our sampler clamps to the picture; pixman then pads. A turned polygon's box reaches past
      // the picture, where nothing may be drawn: there, no repeat.
      pixman_image_set_repeat(op->src, upright ? PIXMAN_REPEAT_PAD : PIXMAN_REPEAT_NONE);
    } else {
      uint32_t a = p.tintA;
      // A premultiplied channel may not exceed its alpha: a tint of 200 with alpha 128 is lowered
      // to 128.
      op->src = solid(uint8_t(std::min<uint32_t>(p.tintR, a)), uint8_t(std::min<uint32_t>(p.tintG, a)),
                      uint8_t(std::min<uint32_t>(p.tintB, a)), uint8_t(a));
      // The tint is already in the source colour; this keeps the mask code below from applying it
      // a second time.
      white = true;
    }
    using F = eng::BlendFactor;
    if (p.blend.src == F::One && p.blend.dst == F::One) op->op = PIXMAN_OP_ADD;
    if (c.mode == eng::StencilMode::Test) {
      // Clipped: a mask of the pixels whose stencil equals the reference (and the opacity in it).
      auto key = std::make_pair(epoch, int(c.ref) | int(uniform && !white ? p.tintA : 255) << 8);
      // The key packs the reference into the low byte and the opacity above it: reference 1 at
      // opacity 128 is 32769. Calls under an unchanged stencil with the same key share one mask.
      auto found = maskOf.find(key);
      if (found == maskOf.end()) {
        std::vector<uint8_t> m(size_t(W) * size_t(H));
        uint8_t on = uniform && !white ? p.tintA : 255;
        // The mask covers the whole frame, not this call's box, so later calls with other boxes
        // can use it too.
        for (size_t i = 0; i < m.size(); ++i) m[i] = stencil[i] == c.ref ? on : 0;
        // When masks_ grows, the inner vectors are moved and their bytes stay where they are, so
        // images made on earlier masks remain valid.
        masks_.push_back(std::move(m));
        found = maskOf.emplace(key, masks_.size() - 1).first;
      }
      op->mask = pixman_image_create_bits(PIXMAN_a8, W, H,
                                          reinterpret_cast<uint32_t*>(masks_[found->second].data()), W);
    } else if (!white && uniform) {
      op->mask = solid(0, 0, 0, p.tintA);
    } else if (!white) {
      // A coloured tint (particles on their grey dot): the tint through the picture's alpha,
      // which is the same for a grey picture.
      op->mask = op->src;
      // The picture, with its transform and its reference, has moved to the mask, and the tint
      // takes its place as the source. draw() passes the same coordinates for both, so the mask
      // samples the texels the source would have.
      op->src = solid(p.tintR, p.tintG, p.tintB, p.tintA);
    }
    ops_.push_back(std::move(op));
  });
}

PixmanList::~PixmanList() {
  // Members are destroyed in reverse order of declaration, which would free the pictures and masks
  // before the operations. Clearing here releases the images while their pixels still exist.
  ops_.clear();
  if (dst_) pixman_image_unref(static_cast<pixman_image_t*>(dst_));
}

void PixmanList::draw() const {
  auto* dst = static_cast<pixman_image_t*>(dst_);
  for (const auto& o : ops_) {
    // A frame-sized mask is read at the pixel being drawn; a solid one ignores the position.
    int mx = o->mask ? o->x : 0, my = o->mask ? o->y : 0;
    pixman_image_composite32(o->op, o->src, o->mask, dst, o->srcX, o->srcY, mx, my, o->x, o->y, o->w, o->h);
  }
}

void PixmanList::readBack(eng::Image& out) const {
  out.resize(width_, height_);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) out.setPixel(x, y, swapRB(frame_[size_t(y) * width_ + x]));
}

void forEachDrawnCall(
    const eng::DrawList& list,
    const std::function<void(const eng::DrawCommand&, const std::vector<uint8_t>&, int)>& call) {
  const int W = list.width(), H = list.height();
  // The stencil as our renderer would have it at each call, to turn clipped calls into masks.
  std::vector<uint8_t> stencil(size_t(W) * size_t(H), 0);
  // Marking goes through the ordinary polygon fill, which needs a picture to draw on; the pixels
  // of this one are never read.
  eng::Image scratch(W, H);
  struct Dirty {
    // The starting box is inside out, so x1 > x0 fails for a slot with no marks and Unmark leaves
    // the stencil alone.
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  };
  Dirty dirty[256];
  int epoch = 0;
  for (const eng::DrawCommand& c : list.commands()) {
    eng::Surface s{&scratch, stencil.data(), c.clipX0, c.clipY0, c.clipX1, c.clipY1};
    if (c.kind == eng::DrawCommand::Kind::Unmark) {
      Dirty& d = dirty[c.slot];
      if (d.x1 > d.x0) eng::replaceStencil(s, d.x0, d.y0, d.x1, d.y1, c.writeValue, c.ref);
      // The number moves on after every mark and unmark: mark, draw, draw, unmark, draw gives the
      // draws 1, 1 and 2.
      d = Dirty(), ++epoch;
      continue;
    }
    if (c.kind == eng::DrawCommand::Kind::Fill && c.mode == eng::StencilMode::Write) {
      eng::StencilState st;
      st.mode = c.mode, st.ref = c.ref, st.writeValue = c.writeValue, st.alphaThreshold = c.threshold;
      Dirty& d = dirty[c.slot];
      // The slot's box goes in and comes back from the fill, so several marks in one slot gather
      // in one box for Unmark to use.
      st.dirtyX0 = d.x0, st.dirtyY0 = d.y0, st.dirtyX1 = d.x1, st.dirtyY1 = d.y1;
      eng::fillConvex(s, st, c.points, c.count, c.paint);
      d = {st.dirtyX0, st.dirtyY0, st.dirtyX1, st.dirtyY1};
      ++epoch;
      continue;
    }
    // The callback gets the live stencil, which later marks change, so it must take what it needs
    // before returning.
    call(c, stencil, epoch);
  }
}

int pictureDifference(const eng::Image& a, const eng::Image& b, int tolerance, size_t* over) {
  if (over) *over = 0;
  // 256 is beyond any real byte difference (at most 255), so a size mismatch cannot pass for a bad
  // match; `over` is then 0.
  if (a.width() != b.width() || a.height() != b.height()) return 256;
  int worst = 0;
  const uint8_t *p = a.data(), *q = b.data();
  for (size_t i = 0; i < a.byteSize(); ++i) {
    int d = std::abs(int(p[i]) - int(q[i]));
    worst = std::max(worst, d);
    if (over && d > tolerance) ++*over;
  }
  return worst;
}

}  // namespace bench
