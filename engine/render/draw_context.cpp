/*
 * Turns pictures, rectangles, polygons and meshes from node space into convex pixel polygons with
 * a Paint, and passes them through fill to the rasterizer or, when a DrawList was given, to that
 * list. The shape calls combine view_ with the node's transform, and textured ones also work out a
 * pixel-to-texel map. Clipping runs beginClip, clipContent, endClip: marks are written, tested,
 * then put back, with stencil_ and depth_ as the state fill reads. Scopes must close innermost
 * first, since each restores the state it saved. Stencil memory passes between contexts through a
 * per-thread pool.
 */
#include "render/draw_context.h"

#include <algorithm>
#include <cmath>

#include "render/texture.h"

namespace eng {

namespace {

// Affine maths in double for the texel mapping (texel -> pixel, then inverted).
struct AffineD {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  static AffineD from(const Affine& m) { return {m.a, m.b, m.c, m.d, m.tx, m.ty}; }
  // The right-hand map is applied first: x' = a*x + c*y + tx and y' = b*x + d*y + ty, with o's
  // result as the input.
  AffineD operator*(const AffineD& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  bool invert(AffineD& out) const {
    double det = a * d - b * c;
    // A map that flattens the plane has no inverse; out is then left untouched and the caller must
    // not use it.
    if (std::fabs(det) < 1e-12) return false;
    double id = 1.0 / det;
    out = {d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id, (b * tx - a * ty) * id};
    return true;
  }
};

// Stencil buffers of finished contexts, all zero again (every clip undoes its marks), kept for
// the next context of the same size: a frame or render target then neither allocates nor clears
// one. A few sizes, per thread.
struct SpareStencils {
  std::vector<uint8_t> buffers[4];
  size_t next = 0;
};
thread_local SpareStencils tSpares;

}  // namespace

DrawContext::DrawContext(Image& target, const Affine& worldToPixel)
    : target_(&target), view_(worldToPixel), sx0_(0), sy0_(0), sx1_(target.width()), sy1_(target.height()) {}

DrawContext::DrawContext(Image& target, const Affine& worldToPixel, DrawList& list)
    : DrawContext(target, worldToPixel) {
  list_ = &list;
  list.reset(target.width(), target.height());
}

DrawContext::~DrawContext() {
  if (list_ && depth_ != 0) list_->leaveMarked();
  // Only an all-zero buffer may enter the pool, because ensureStencil takes a spare without
  // clearing it.
  if (depth_ != 0 || stencilBuf_.empty()) return;  // a clip left open: its marks would remain
  for (auto& b : tSpares.buffers)
    if (b.empty()) {
      b.swap(stencilBuf_);
      return;
    }
  // With all four slots taken, they are replaced in turn; the buffer swapped out is freed together
  // with this context.
  tSpares.buffers[tSpares.next++ % 4].swap(stencilBuf_);
}

// Flips y: with height 480, world y 0 lands on pixel row coordinate 480 and world y 480 on 0.
Affine DrawContext::bottomLeftOrigin(int /*width*/, int height) { return {1, 0, 0, -1, 0, float(height)}; }

PixelPoint DrawContext::toPixel(Vec2 world) const {
  Vec2 p = view_.apply(world);
  return {p.x, p.y};
}

void DrawContext::pushTransform(const Affine& t) {
  viewStack_.push_back(view_);
  // Multiplying on the right makes t act on world points before the existing view does, so nested
  // pushes apply innermost first.
  view_ = view_ * t;
}

void DrawContext::popTransform() {
  if (viewStack_.empty()) return;
  view_ = viewStack_.back();
  viewStack_.pop_back();
}

void DrawContext::setScissor(int x0, int y0, int x1, int y1) {
  // Replaces the previous scissor instead of intersecting with it; only the target's bounds are
  // always applied.
  sx0_ = std::max(0, x0), sy0_ = std::max(0, y0);
  sx1_ = std::min(width(), x1), sy1_ = std::min(height(), y1);
}

Surface DrawContext::surface() {
  Surface s;
  s.color = target_;
  // The pointer stays null until a clip has needed the buffer, and also while recording, since
  // beginClip then allocates none.
  s.stencil = stencilBuf_.empty() ? nullptr : stencilBuf_.data();
  s.clipX0 = sx0_, s.clipY0 = sy0_, s.clipX1 = sx1_, s.clipY1 = sy1_;
  return s;
}

void DrawContext::fill(const PixelPoint* pts, int count, const Paint& paint) {
  Surface s = surface();
  // The list receives the clip depth with each polygon, capped to fit a byte; endClip passes the
  // same depth to unmark.
  if (list_)
    list_->fill(s, stencil_, uint8_t(std::min(depth_, 255)), pts, count, paint);
  else
    fillConvex(s, stencil_, pts, count, paint);
  ++draws_;
}

void DrawContext::drawTexture(const Texture* texture, const Rect& texRect, const Affine& nodeToWorld,
                              const Rect& localRect, const DrawStyle& style) {
  if (!texture) return;
  drawImage(texture->image(), texRect, nodeToWorld, localRect, style);
}

void DrawContext::drawImage(const Image& image, const Rect& texRect, const Affine& nodeToWorld,
                            const Rect& localRect, const DrawStyle& style) {
  if (image.empty() || texRect.size.width <= 0 || texRect.size.height <= 0) return;
  if (localRect.size.width <= 0 || localRect.size.height <= 0) return;
  Affine m = view_ * nodeToWorld;
  // Local corners in the order bottom-left, bottom-right, top-right, top-left.
  Vec2 lc[4] = {{localRect.minX(), localRect.minY()},
                {localRect.maxX(), localRect.minY()},
                {localRect.maxX(), localRect.maxY()},
                {localRect.minX(), localRect.maxY()}};
  PixelPoint pc[4];
  for (int i = 0; i < 4; ++i) {
    Vec2 p = m.apply(lc[i]);
    pc[i] = {p.x, p.y};
  }
  // texel -> local: u grows with x (or against it when flipped), v (down) against y.
  double sx = localRect.size.width / texRect.size.width, sy = localRect.size.height / texRect.size.height;
  // Example without flips: texRect (10, 20, 32, 16) over localRect (0, 0, 64, 32) gives scales of
  // 2, tx = 0 - 20 and ty = 32 + 40. Texel (10, 20) then maps to local (0, 32), the top left, and
  // texel (42, 36) to (64, 0), the bottom right.
  AffineD texToLocal{style.flipX ? -sx : sx, 0, 0, style.flipY ? sy : -sy, 0, 0};
  texToLocal.tx =
      style.flipX ? localRect.maxX() + texRect.minX() * sx : localRect.minX() - texRect.minX() * sx;
  texToLocal.ty =
      style.flipY ? localRect.minY() - texRect.minY() * sy : localRect.maxY() + texRect.minY() * sy;
  AffineD pixToTex;
  // A node scaled to nothing on either axis has no pixel-to-texel map, so nothing is drawn.
  if (!(AffineD::from(m) * texToLocal).invert(pixToTex)) return;

  Paint paint;
  paint.texture = &image;
  // Here u = a*x + c*y + tx, so ua and ub take a and c, not a and b; the v row takes b and d
  // likewise.
  paint.ua = pixToTex.a, paint.ub = pixToTex.c, paint.uc = pixToTex.tx;
  paint.va = pixToTex.b, paint.vb = pixToTex.d, paint.vc = pixToTex.ty;
  // Rounding outwards keeps partly covered texels: a range of 10.5 to 20.2 clamps to 10 to 21.
  paint.clampX0 = int(std::floor(texRect.minX())), paint.clampY0 = int(std::floor(texRect.minY()));
  paint.clampX1 = int(std::ceil(texRect.maxX())), paint.clampY1 = int(std::ceil(texRect.maxY()));
  paint.setTint(style.color, style.opacity);
  paint.blend = style.blend;
  fill(pc, 4, paint);
}

void DrawContext::drawRect(const Affine& nodeToWorld, const Rect& r, Color4B color, BlendFunc blend) {
  Vec2 pts[4] = {{r.minX(), r.minY()}, {r.maxX(), r.minY()}, {r.maxX(), r.maxY()}, {r.minX(), r.maxY()}};
  drawPolygon(nodeToWorld, pts, 4, color, blend);
}

void DrawContext::drawPolygon(const Affine& nodeToWorld, const Vec2* points, int count, Color4B color,
                              BlendFunc blend) {
  // Eight is the size of the pixel array below; larger polygons are dropped whole, not cut short.
  if (count < 3 || count > 8) return;
  Affine m = view_ * nodeToWorld;
  PixelPoint pc[8];
  for (int i = 0; i < count; ++i) {
    Vec2 p = m.apply(points[i]);
    pc[i] = {p.x, p.y};
  }
  Paint paint;
  paint.setTint(Color3B(color.r, color.g, color.b), color.a);
  paint.blend = blend;
  fill(pc, count, paint);
}

void DrawContext::drawMesh(const Image& image, const MeshVertex* vertices, const int* indices, int indexCount,
                           const Affine& nodeToWorld, const DrawStyle& style, const Rect& clampRect) {
  if (image.empty()) return;
  Affine m = view_ * nodeToWorld;
  Paint paint;
  paint.texture = &image;
  if (clampRect.size.width > 0 && clampRect.size.height > 0) {
    paint.clampX0 = int(std::floor(clampRect.minX())), paint.clampY0 = int(std::floor(clampRect.minY()));
    paint.clampX1 = int(std::ceil(clampRect.maxX())), paint.clampY1 = int(std::ceil(clampRect.maxY()));
  } else {
    paint.clampX1 = image.width(), paint.clampY1 = image.height();
  }
  paint.setTint(style.color, style.opacity);
  paint.blend = style.blend;
  // Indices left over after the last full triple are ignored. Indices are not checked against the
  // vertex array, so the caller must keep them in range.
  for (int i = 0; i + 2 < indexCount; i += 3) {
    const MeshVertex& a = vertices[indices[i]];
    const MeshVertex& b = vertices[indices[i + 1]];
    const MeshVertex& c = vertices[indices[i + 2]];
    Vec2 pa = m.apply(a.position), pb = m.apply(b.position), pc = m.apply(c.position);
    PixelPoint tri[3] = {{pa.x, pa.y}, {pb.x, pb.y}, {pc.x, pc.y}};
    // A triangle for which no texture map can be made is skipped, and the rest of the mesh is
    // still drawn. The one Paint is reused, with its map set anew per triangle.
    if (!paint.mapTriangle(tri[0], tri[1], tri[2], a.texel, b.texel, c.texel)) continue;
    fill(tri, 3, paint);
  }
}

void DrawContext::drawMeshPolygon(const Image& image, const MeshVertex* vertices, int count,
                                  const Affine& nodeToWorld, const DrawStyle& style) {
  if (image.empty() || count < 3 || count > 8) return;
  Affine m = view_ * nodeToWorld;
  PixelPoint pc[8];
  for (int i = 0; i < count; ++i) {
    Vec2 p = m.apply(vertices[i].position);
    pc[i] = {p.x, p.y};
  }
  // The mapping from the widest triangle of the fan: the others' are the same map.
  int best = 1;
  float widest = -1;
  for (int i = 1; i + 1 < count; ++i) {
    // This is twice the triangle's area in pixels. Picking the largest avoids deriving the map
    // from a sliver, where small rounding errors in the corners would grow into large texel
    // errors.
    float area = std::fabs((pc[i].x - pc[0].x) * (pc[i + 1].y - pc[0].y) -
                           (pc[i].y - pc[0].y) * (pc[i + 1].x - pc[0].x));
    if (area > widest) widest = area, best = i;
  }
  Paint paint;
  paint.texture = &image;
  paint.clampX1 = image.width(), paint.clampY1 = image.height();
  paint.setTint(style.color, style.opacity);
  paint.blend = style.blend;
  if (!paint.mapTriangle(pc[0], pc[best], pc[best + 1], vertices[0].texel, vertices[best].texel,
                         vertices[best + 1].texel))
    return;
  fill(pc, count, paint);
}

void DrawContext::composite(const Image& image, uint8_t opacity) {
  Surface s = surface();
  if (stencil_.mode == StencilMode::Off) {
    if (list_)
      list_->composite(s, image, opacity);
    else
      compositeImage(s, image, 0, 0, opacity);
    return;
  }
  // Under a clip: go through the polygon path so the stencil applies.
  DrawStyle style;
  style.opacity = opacity;
  Affine inv = view_.inverse();
  drawImage(image, Rect(0, 0, float(image.width()), float(image.height())), inv,
            Rect(0, 0, float(image.width()), float(image.height())), style);
}

void DrawContext::clear(Color4B color) {
  if (list_)
    list_->clear(premultiply(color.r, color.g, color.b, color.a));
  else
    target_->clear(color.r, color.g, color.b, color.a);
}

void DrawContext::ensureStencil() {
  size_t n = size_t(width()) * size_t(height());
  // A second clip, nested or later, keeps the buffer in use, including any marks the enclosing
  // clips still rely on.
  if (stencilBuf_.size() == n) return;
  for (auto& b : tSpares.buffers)
    if (b.size() == n) {
      stencilBuf_.swap(b);
      // Empties the slot and frees what the swap put there, so the destructor finds a free place
      // and no buffer of another size is kept.
      std::vector<uint8_t>().swap(b);
      return;
    }
  stencilBuf_.assign(n, 0);
}

void DrawContext::beginClip(ClipScope& scope, float alphaThreshold) {
  if (!list_) ensureStencil();  // a list brings its own when it draws
  scope.saved = stencil_;
  // The region visible now: everything (stencil 0) outside any clip, else the enclosing content rule.
  scope.base = stencil_.mode == StencilMode::Test ? stencil_.ref : 0;
  scope.value = uint8_t(std::min(255, depth_ + 1));
  ++depth_;
  StencilState w;
  w.mode = StencilMode::Write;
  w.ref = scope.base;
  w.writeValue = scope.value;
  // A threshold of 0.5 becomes 127, so alpha 128 and up marks. The cap of 254 leaves full alpha
  // able to pass, and -1 lets even alpha 0 pass.
  w.alphaThreshold = alphaThreshold >= 1.f ? -1 : std::clamp(int(std::floor(alphaThreshold * 255.f)), 0, 254);
  stencil_ = w;
  scope.active = true;
  if (list_) list_->beginMarks();
}

void DrawContext::clipContent(ClipScope& scope, bool inverted) {
  if (!scope.active) return;
  // Saved before stencil_ is replaced, because endClip needs the dirty rectangle held in the write
  // state to undo the marks.
  scope.writeState = stencil_;
  if (list_) list_->endMarks();
  StencilState t;
  t.mode = StencilMode::Test;
  t.ref = inverted ? scope.base : scope.value;
  stencil_ = t;
}

void DrawContext::endClip(ClipScope& scope) {
  if (!scope.active) return;
  // If clipContent was not called, the write state is still in stencil_.
  const StencilState& w = scope.writeState.mode == StencilMode::Write ? scope.writeState : stencil_;
  if (list_) {
    // Must come before depth_ drops, so that the list gets the depth at which this clip's marks
    // were recorded.
    list_->unmark(uint8_t(std::min(depth_, 255)), scope.value, scope.base);
  } else if (w.dirtyX1 > w.dirtyX0) {
    Surface s = surface();
    // Turning value back into base lets the enclosing clip's test pass there again: a nested
    // clip's 2 returns to 1.
    replaceStencil(s, w.dirtyX0, w.dirtyY0, w.dirtyX1, w.dirtyY1, scope.value, scope.base);
  }
  stencil_ = scope.saved;
  --depth_;
  scope.active = false;
}

}  // namespace eng
