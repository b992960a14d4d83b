/*
 * Draws a picture stretched to the node's content size, either as one scaled sprite or as a grid
 * of up to nine. The setters store the picture, size, slicing flag, insets or flips and then call
 * rebuild, which throws away the sprites under pieces_ and makes new ones from the stored state. A
 * change made directly to one of those sprites is therefore lost at the next such call.
 */
#include "ui/nine_slice.h"

#include <algorithm>

#include "render/sprite.h"
#include "render/sprite_frame.h"

namespace eng {

NineSlice* NineSlice::create() { return createAutoreleased<NineSlice>(); }

bool NineSlice::init() {
  if (!Node::init()) return false;
  setAnchorPoint(Vec2(0.5f, 0.5f));
  setCascadeOpacityEnabled(true);
  setCascadeColorEnabled(true);
  // The sprites hang under a node of their own, so rebuild can clear them without touching
  // children added to the NineSlice itself. Cascading is on at both levels to let opacity and
  // colour pass down through pieces_.
  pieces_ = Node::create();
  pieces_->setCascadeOpacityEnabled(true);
  pieces_->setCascadeColorEnabled(true);
  Node::addChild(pieces_);
  return true;
}

bool NineSlice::setPicture(const std::string& name, PictureSource source) {
  SpriteFrame* frame = findPicture(name, source);
  setSpriteFrame(frame);
  return frame != nullptr;
}

void NineSlice::setSpriteFrame(SpriteFrame* frame) {
  // Must be read before frame_ is replaced, or a first picture could not be told from a later one.
  // A null frame empties the node but keeps its size, and the next picture then counts as a first
  // one again.
  bool hadPicture = hasPicture();
  frame_ = frame;
  // A first picture gives the size; later ones keep the size the owner chose.
  if (frame && (!hadPicture || size_ == Size())) Node::setContentSize(frame->getOriginalSize());
  rebuild();
}

void NineSlice::setTexture(Texture* texture) {
  setSpriteFrame(
      texture ? SpriteFrame::create(texture, Rect(0, 0, float(texture->width()), float(texture->height())))
              : nullptr);
}

bool NineSlice::hasPicture() const { return frame_ && frame_->getTexture(); }

Size NineSlice::getPictureSize() const { return frame_ ? frame_->getOriginalSize() : Size(); }

void NineSlice::setSliced(bool on) {
  sliced_ = on;
  rebuild();
}

void NineSlice::setCapInsets(const Rect& insets) {
  insets_ = insets;
  rebuild();
}

void NineSlice::setFlipped(bool x, bool y) {
  flipX_ = x, flipY_ = y;
  rebuild();
}

void NineSlice::setContentSize(const Size& s) {
  Node::setContentSize(s);
  rebuild();
}

void NineSlice::updateDisplayedOpacity(uint8_t parentOpacity) { Node::updateDisplayedOpacity(parentOpacity); }

void NineSlice::updateDisplayedColor(const Color3B& parentColor) { Node::updateDisplayedColor(parentColor); }

namespace {

Sprite* piece(Texture* tex, const Rect& src, const Rect& dst) {
  Sprite* s = Sprite::createWithTexture(tex, src);
  s->setAnchorPoint(Vec2(0, 0));
  s->setPosition(dst.origin);
  // A source 10 wide on a destination 80 wide gets scale 8; an empty source gets 0 instead of a
  // division by zero.
  s->setScale(src.size.width > 0 ? dst.size.width / src.size.width : 0,
              src.size.height > 0 ? dst.size.height / src.size.height : 0);
  return s;
}

}  // namespace

void NineSlice::rebuild() {
  if (!pieces_) return;
  pieces_->removeAllChildren();
  if (!hasPicture()) return;
  Size pic = frame_->getOriginalSize();
  if (!sliced_ || frame_->getRect().size != pic) {
    // One stretched picture (trimmed frames are never sliced).
    Sprite* s = Sprite::createWithSpriteFrame(frame_.get());
    s->setPosition(size_.width / 2, size_.height / 2);
    s->setScale(pic.width > 0 ? size_.width / pic.width : 0, pic.height > 0 ? size_.height / pic.height : 0);
    s->setFlippedX(flipX_), s->setFlippedY(flipY_);
    pieces_->addChild(s);
    return;
  }
  Rect r = frame_->getRect();
  Rect c = insets_;
  if (c.size.width <= 0 || c.size.height <= 0)
    c = Rect(r.size.width / 3, r.size.height / 3, r.size.width / 3, r.size.height / 3);
  // Source columns and rows in texels (rows from the top), destination in points (rows from the bottom).
  float sx[4] = {0, c.minX(), c.maxX(), r.size.width};
  float sy[4] = {0, c.minY(), c.maxY(), r.size.height};
  // With a 30 by 30 picture and default insets all four borders are 10. At size 100 by 50, dx is
  // 0, 10, 90, 100 and dy is 50, 40, 10, 0. At width 10, fx is 10 / 20 = 0.5 and dx becomes 0, 5,
  // 5, 10, so the middle column has no width and is skipped below.
  float left = sx[1], right = sx[3] - sx[2], top = sy[1], bottom = sy[3] - sy[2];
  // When the size is smaller than the corners, the corners shrink together.
  float fx = std::min(1.f, left + right > 0 ? size_.width / (left + right) : 1.f);
  float fy = std::min(1.f, top + bottom > 0 ? size_.height / (top + bottom) : 1.f);
  float dx[4] = {0, left * fx, size_.width - right * fx, size_.width};
  float dy[4] = {size_.height, size_.height - top * fy, bottom * fy, 0};  // top edge of each row
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      Rect src(r.minX() + sx[col], r.minY() + sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]);
      Rect dst(dx[col], dy[row + 1], dx[col + 1] - dx[col], dy[row] - dy[row + 1]);
      if (src.size.width <= 0 || src.size.height <= 0 || dst.size.width <= 0 || dst.size.height <= 0)
        continue;
      pieces_->addChild(piece(frame_->getTexture(), src, dst));
    }
  }
}

}  // namespace eng
