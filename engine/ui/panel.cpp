/*
 * Draws an optional background behind its children and can cut them to its rectangle. A solid
 * colour is painted in draw(), while a picture is a NineSlice child made on first use, and
 * setBackground() chooses which of them shows. With clipping on, visit() wraps the whole normal
 * visit, background included, in a stencil scope.
 */
#include "ui/panel.h"

#include "render/draw_context.h"
#include "ui/nine_slice.h"

namespace eng {

Panel* Panel::create() { return createAutoreleased<Panel>(); }

bool Panel::init() {
  if (!Widget::init()) return false;
  setAnchorPoint(Vec2(0, 0));
  touchEnabled_ = false;  // a plain panel lets fingers through to what lies below
  return true;
}

void Panel::setBackgroundColor(const Color3B& c) {
  bgColor_ = c;
  setBackground(Background::Solid);
}

void Panel::setBackgroundOpacity(uint8_t o) { bgOpacity_ = o; }

bool Panel::setBackgroundPicture(const std::string& name, PictureSource source) {
  if (!bgPicture_) {
    bgPicture_ = NineSlice::create();
    bgPicture_->setAnchorPoint(Vec2(0, 0));
    Node::addChild(bgPicture_, -1000);
  }
  bool ok = bgPicture_->setPicture(name, source);
  // A NineSlice takes the size of its first picture, so the panel's size has to be set again
  // afterwards.
  bgPicture_->setContentSize(size_);
  setBackground(Background::Picture);
  return ok;
}

void Panel::setBackgroundSliced(bool on, const Rect& insets) {
  // The renderer exists only after setBackgroundPicture(); calls made before that are dropped, not
  // remembered.
  if (!bgPicture_) return;
  bgPicture_->setSliced(on);
  bgPicture_->setCapInsets(insets);
}

void Panel::setBackground(Background b) {
  background_ = b;
  if (bgPicture_) bgPicture_->setVisible(b == Background::Picture);
}

void Panel::setContentSize(const Size& s) {
  Widget::setContentSize(s);
  if (bgPicture_) bgPicture_->setContentSize(s);
}

void Panel::draw(DrawContext& ctx, const Affine& nodeToWorld) {
  if (background_ != Background::Solid) return;
  // Multiplies the two opacities as fractions of 255: 128 and 128 give 64.
  uint8_t alpha = uint8_t(int(bgOpacity_) * displayedOpacity_ / 255);
  Color3B c = displayedColor_;
  Color4B fill(uint8_t(bgColor_.r * c.r / 255), uint8_t(bgColor_.g * c.g / 255),
               uint8_t(bgColor_.b * c.b / 255), alpha);
  ctx.drawRect(nodeToWorld, Rect(0, 0, size_.width, size_.height), fill);
}

void Panel::visit(DrawContext& ctx, const Affine& parentToWorld, bool parentDirty) {
  if (!clipping_ || !visible_) {
    Widget::visit(ctx, parentToWorld, parentDirty);
    return;
  }
  // The panel's rectangle marks the stencil; children only land inside it.
  Affine world = parentToWorld * getNodeToParentTransform();
  // The order matters: the rectangle drawn between beginClip() and clipContent() forms the mask,
  // and what follows up to endClip() is tested against it.
  ClipScope scope;
  ctx.beginClip(scope, 1.f);
  ctx.drawRect(world, Rect(0, 0, size_.width, size_.height), Color4B(255, 255, 255, 255));
  ctx.clipContent(scope, false);
  Widget::visit(ctx, parentToWorld, parentDirty);
  ctx.endClip(scope);
}

}  // namespace eng
