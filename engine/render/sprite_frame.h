#pragma once
// A rectangle of a texture shown as one picture, with the untrimmed size it stands for.
#include "base/math.h"
#include "base/ptr.h"
#include "base/ref.h"
#include "render/texture.h"

namespace eng {

class SpriteFrame : public Ref {
 public:
  // rect: texels, origin top-left of the texture. originalSize: the picture before trimming;
  // offset: how far the trimmed rectangle's centre sits from the original's centre (x right, y up).
  static SpriteFrame* create(Texture* texture, const Rect& rect);
  static SpriteFrame* create(Texture* texture, const Rect& rect, Vec2 offset, Size originalSize);
  bool init(Texture* texture, const Rect& rect, Vec2 offset, Size originalSize);

  Texture* getTexture() const { return texture_.get(); }
  const Rect& getRect() const { return rect_; }
  Vec2 getOffset() const { return offset_; }
  Size getOriginalSize() const { return originalSize_; }
  SpriteFrame* clone() const;

 protected:
  template <class T, class... Args>
  friend T* createAutoreleased(Args&&... args);
  SpriteFrame() = default;
  Ptr<Texture> texture_;
  Rect rect_;
  Vec2 offset_;
  Size originalSize_;
};

}  // namespace eng
