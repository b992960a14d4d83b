#pragma once
// What Node::draw receives: the picture being drawn into, the world-to-pixel transform, and the
// draw calls. Calls are executed at once, in visit order, by the rasterizer; or, when the
// context records, kept in a DrawList that draws them later (the frame does this).
//
// World space is the scene's: design points, y up. Pixel space: y down, one unit per pixel.
#include <cstdint>
#include <vector>

#include "base/math.h"
#include "raster/blend.h"
#include "raster/draw_list.h"
#include "raster/image.h"
#include "raster/rasterizer.h"

namespace eng {

class Texture;

// How a node's picture is tinted and combined with what is already there.
struct DrawStyle {
  Color3B color = Color3B::white();
  uint8_t opacity = 255;
  BlendFunc blend = BlendFunc::normal();
  bool flipX = false, flipY = false;
};

// One vertex of a textured mesh: position in the node's space, texture coordinate in texels.
struct MeshVertex {
  Vec2 position;
  Vec2 texel;
};

// One clipping level between beginClip and endClip.
struct ClipScope {
  uint8_t base = 0;   // stencil value of the region visible before this clip
  uint8_t value = 0;  // stencil value written where the stencil shape is
  StencilState saved;
  StencilState writeState;
  bool active = false;
};

class DrawContext {
 public:
  // worldToPixel maps world points into the target's pixels.
  DrawContext(Image& target, const Affine& worldToPixel);
  // Records into `list` (reset to the target's size) instead of drawing; `target` is then only
  // what the calls are meant for, and must not be drawn into until the list is.
  DrawContext(Image& target, const Affine& worldToPixel, DrawList& list);
  ~DrawContext();
  DrawContext(const DrawContext&) = delete;
  DrawContext& operator=(const DrawContext&) = delete;
  // A world of `width` x `height` units, 1:1 with the target's pixels, origin bottom-left
  // (render targets and off-screen pictures).
  static Affine bottomLeftOrigin(int width, int height);

  Image& target() { return *target_; }
  int width() const { return target_->width(); }
  int height() const { return target_->height(); }

  // --- transforms -------------------------------------------------------------
  const Affine& worldToPixel() const { return view_; }
  PixelPoint toPixel(Vec2 world) const;
  // Everything drawn until the matching pop is moved by `t` in world space first.
  void pushTransform(const Affine& t);
  void popTransform();

  // --- drawing ------------------------------------------------------------------
  // The texel rectangle `texRect` (origin top-left of the texture) stretched over `localRect`
  // (node space, y up).
  void drawTexture(const Texture* texture, const Rect& texRect, const Affine& nodeToWorld,
                   const Rect& localRect, const DrawStyle& style);
  void drawImage(const Image& image, const Rect& texRect, const Affine& nodeToWorld, const Rect& localRect,
                 const DrawStyle& style);
  // A solid rectangle; `color` is straight, `opacity` multiplies its alpha.
  void drawRect(const Affine& nodeToWorld, const Rect& localRect, Color4B color,
                BlendFunc blend = BlendFunc::normal());
  // A solid convex polygon in node space.
  void drawPolygon(const Affine& nodeToWorld, const Vec2* points, int count, Color4B color,
                   BlendFunc blend = BlendFunc::normal());
  // Textured triangles (three indices each). Texels are clamped to `clampRect` (whole image if empty).
  void drawMesh(const Image& image, const MeshVertex* vertices, const int* indices, int indexCount,
                const Affine& nodeToWorld, const DrawStyle& style, const Rect& clampRect = Rect());
  // A textured convex polygon (3 to 8 vertices) whose texture mapping is one affine map (a
  // picture moved, turned, scaled or mirrored): one call instead of a fan of triangles.
  void drawMeshPolygon(const Image& image, const MeshVertex* vertices, int count, const Affine& nodeToWorld,
                       const DrawStyle& style);
  // Blends a picture of the target's own size over the whole target, 1:1.
  void composite(const Image& image, uint8_t opacity = 255);
  // Fills the whole target with a straight colour, replacing what was there.
  void clear(Color4B color);

  // --- clipping (8-bit stencil) -------------------------------------------------------
  // 1. beginClip: what is drawn next marks the stencil where its alpha is above the threshold
  //    (0..1; a threshold of 1 or more marks every covered pixel) and writes no colour.
  // 2. clipContent: what is drawn next lands only inside the marks (outside when inverted),
  //    and always only inside any enclosing clip.
  // 3. endClip: the marks are undone. Scopes nest.
  void beginClip(ClipScope& scope, float alphaThreshold);
  void clipContent(ClipScope& scope, bool inverted);
  void endClip(ClipScope& scope);
  bool isWritingStencil() const { return stencil_.mode == StencilMode::Write; }
  int clipDepth() const { return depth_; }

  // Rectangle in pixels that drawing is limited to (intersected with the target).
  void setScissor(int x0, int y0, int x1, int y1);

  // Number of polygons handed to the rasterizer (stats, tests).
  uint64_t drawCount() const { return draws_; }

 private:
  void fill(const PixelPoint* pts, int count, const Paint& paint);
  Surface surface();
  void ensureStencil();

  Image* target_;
  DrawList* list_ = nullptr;
  Affine view_;
  std::vector<Affine> viewStack_;
  std::vector<uint8_t> stencilBuf_;
  StencilState stencil_;
  int depth_ = 0;
  int sx0_, sy0_, sx1_, sy1_;
  uint64_t draws_ = 0;
};

}  // namespace eng
