#include "ui/loading_bar.h"

#include <algorithm>

#include "render/sprite.h"

namespace eng {

LoadingBar* LoadingBar::create(const std::string& picture, float percent) {
  LoadingBar* b = createAutoreleased<LoadingBar>();
  if (!b) return nullptr;
  if (!picture.empty()) b->setPicture(picture);
  b->setPercent(percent);
  return b;
}

bool LoadingBar::init() {
  if (!Widget::init()) return false;
  touchEnabled_ = false;
  bar_ = Sprite::create();
  bar_->setAnchorPoint(Vec2(0, 0));
  Node::addChild(bar_);
  return true;
}

bool LoadingBar::setPicture(const std::string& name, PictureSource source) {
  SpriteFrame* frame = findPicture(name, source);
  if (!frame) return false;
  full_ = frame;
  bar_->setSpriteFrame(frame);
  Widget::setContentSize(frame->getOriginalSize());
  refresh();
  return true;
}

void LoadingBar::setPercent(float percent) {
  // NaN (a division by zero upstream) would poison the texture rectangle: show an empty bar.
  percent_ = percent >= 0 ? std::min(percent, 100.f) : 0.f;
  refresh();
}

void LoadingBar::setDirection(Direction d) {
  direction_ = d;
  refresh();
}

void LoadingBar::refresh() {
  SpriteFrame* frame = full_.get();
  if (!frame) return;
  // Show the part of the picture the percentage covers, from the chosen side.
  Rect full = frame->getRect();
  float w = full.size.width * percent_ / 100.f;
  float x = direction_ == Direction::FromLeft ? full.minX() : full.maxX() - w;
  bar_->setTextureRect(Rect(x, full.minY(), w, full.size.height));
  bar_->setVisible(w > 0);
  bar_->setPosition(direction_ == Direction::FromLeft ? 0 : size_.width - w, 0);
}

}  // namespace eng
