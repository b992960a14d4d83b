#pragma once
// A layer filled with one colour (the node's colour and opacity).
#include "core/scene.h"
#include "raster/blend.h"

namespace eng {

class ColorLayer : public Layer {
 public:
  static ColorLayer* create(Color4B color);  // the visible size
  static ColorLayer* create(Color4B color, float width, float height);
  bool initWithColor(Color4B color, float width, float height);

  void setBlendFunc(BlendFunc b) { blend_ = b; }
  BlendFunc getBlendFunc() const { return blend_; }
  void draw(DrawContext& ctx, const Affine& nodeToWorld) override;

 protected:
  template <class T, class... Args>
  friend T* createAutoreleased(Args&&... args);
  ColorLayer() = default;
  BlendFunc blend_ = BlendFunc::normal();
};

}  // namespace eng
