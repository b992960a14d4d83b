#pragma once
// An off-screen picture nodes can be drawn into: begin, draw nodes, end; then read it back,
// save it, or show it through its sprite. One unit is one pixel, origin bottom-left.
// A render target is always drawn when asked, whether or not the engine draws frames.
#include <memory>
#include <string>

#include "base/ptr.h"
#include "core/node.h"
#include "raster/image.h"
#include "render/draw_context.h"
#include "render/sprite.h"
#include "render/texture.h"

namespace eng {

class RenderTarget : public Node {
 public:
  static RenderTarget* create(int width, int height);  // transparent
  bool initWithSize(int width, int height);
  ~RenderTarget() override;

  int pixelWidth() const { return texture_ ? texture_->width() : 0; }
  int pixelHeight() const { return texture_ ? texture_->height() : 0; }

  // Starts drawing, keeping what is there / clearing to a straight colour (0..1 each).
  void begin();
  void beginWithClear(float r, float g, float b, float a);
  void clear(float r, float g, float b, float a);
  // Draws a node and its children with its own parent-space transform, as if its parent sat at
  // the target's origin. Call between begin and end (outside, it begins and ends itself).
  void drawNode(Node* node);
  // Draws the node with the given world transform for its parent.
  void drawNode(Node* node, const Affine& parentToWorld);
  void end();
  bool isDrawing() const { return ctx_ != nullptr; }
  DrawContext* context() { return ctx_.get(); }  // valid between begin and end

  // The picture, first row = top row.
  Image newImage() const;
  const Image& image() const { return texture_->image(); }
  // PNG (with alpha) or JPEG (without) by the file's extension; a relative path lands in the
  // writable directory. Returns false (one log line) when it cannot be written.
  bool saveToFile(const std::string& path) const;
  bool saveToFile(const std::string& path, Image::Format format) const;

  Texture* getTexture() const { return texture_.get(); }
  // A sprite showing the picture upright, a child of this node.
  Sprite* getSprite() const { return sprite_.get(); }

 protected:
  template <class T, class... Args>
  friend T* createAutoreleased(Args&&... args);
  RenderTarget() = default;
  Ptr<Texture> texture_;
  Ptr<Sprite> sprite_;
  std::unique_ptr<DrawContext> ctx_;
};

}  // namespace eng
