/*
 * Paints a node's content box in one flat colour: creation splits the RGBA value into node colour
 * and opacity, and draw joins the displayed values again on each call.
 */
#include "render/color_layer.h"

#include "core/engine.h"
#include "render/draw_context.h"

namespace eng {

ColorLayer* ColorLayer::create(Color4B color) {
  // The size is read once, at creation; the layer keeps no link to it.
  Size s = Engine::get().getVisibleSize();
  return create(color, s.width, s.height);
}

ColorLayer* ColorLayer::create(Color4B color, float width, float height) {
  return createAutoreleased<ColorLayer>(&ColorLayer::initWithColor, color, width, height);
}

bool ColorLayer::initWithColor(Color4B color, float width, float height) {
  if (!Layer::init()) return false;
  setColor(Color3B(color.r, color.g, color.b));
  setOpacity(color.a);
  setContentSize(Size(width, height));
  return true;
}

void ColorLayer::draw(DrawContext& ctx, const Affine& nodeToWorld) {
  Color3B c = getDisplayedColor();
  ctx.drawRect(nodeToWorld, Rect(Vec2(), size_), Color4B(c, getDisplayedOpacity()), blend_);
}

}  // namespace eng
