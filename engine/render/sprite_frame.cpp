/*
 * Ties a texture to one of its rectangles, along with the offset and size needed to place it as
 * the untrimmed picture.
 */
#include "render/sprite_frame.h"

namespace eng {

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect) {
  // Untrimmed: equal sizes and a zero offset put the rectangle at the content box's corner.
  return create(texture, rect, Vec2(), rect.size);
}

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect, Vec2 offset, Size originalSize) {
  return createAutoreleased<SpriteFrame>(texture, rect, offset, originalSize);
}

bool SpriteFrame::init(Texture* texture, const Rect& rect, Vec2 offset, Size originalSize) {
  if (!texture) return false;
  texture_ = texture;
  rect_ = rect;
  offset_ = offset;
  originalSize_ = originalSize;
  return true;
}

SpriteFrame* SpriteFrame::clone() const { return create(texture_.get(), rect_, offset_, originalSize_); }

}  // namespace eng
