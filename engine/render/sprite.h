#pragma once
// A node that shows a texture rectangle (a whole picture or a sprite frame), tinted and flipped.
// A sprite without a texture draws nothing.
#include <string>

#include "base/ptr.h"
#include "core/node.h"
#include "raster/blend.h"
#include "render/sprite_frame.h"
#include "render/texture.h"

namespace eng {

class Sprite : public Node {
 public:
  static Sprite* create();                         // empty: no texture
  static Sprite* create(const std::string& path);  // null when the picture cannot be loaded
  static Sprite* createWithTexture(Texture* texture);
  static Sprite* createWithTexture(Texture* texture, const Rect& rect);
  static Sprite* createWithSpriteFrame(SpriteFrame* frame);
  static Sprite* createWithSpriteFrameName(const std::string& name);  // null when unknown

  bool init() override;
  bool initWithFile(const std::string& path);
  bool initWithTexture(Texture* texture, const Rect& rect);
  bool initWithSpriteFrame(SpriteFrame* frame);
  ~Sprite() override;

  // The whole texture becomes the picture (content size = texture size). Null clears it.
  void setTexture(Texture* texture);
  bool setTexture(const std::string& path);
  Texture* getTexture() const { return texture_.get(); }
  // Texel rectangle (origin top-left); the content size follows it.
  void setTextureRect(const Rect& rect);
  const Rect& getTextureRect() const { return rect_; }
  void setSpriteFrame(SpriteFrame* frame);
  bool setSpriteFrame(const std::string& frameName);
  // The frame the sprite shows (made from its texture and rectangle when it was given no frame).
  SpriteFrame* getSpriteFrame() const;

  void setFlippedX(bool f) { flipX_ = f; }
  void setFlippedY(bool f) { flipY_ = f; }
  bool isFlippedX() const { return flipX_; }
  bool isFlippedY() const { return flipY_; }
  void setBlendFunc(BlendFunc b) { blend_ = b; }
  BlendFunc getBlendFunc() const { return blend_; }

  void draw(DrawContext& ctx, const Affine& nodeToWorld) override;

 protected:
  template <class T, class... Args>
  friend T* createAutoreleased(Args&&... args);
  Sprite() = default;
  Ptr<Texture> texture_;
  mutable Ptr<SpriteFrame> frame_;
  Rect rect_;
  Vec2 frameOffset_;  // trimmed rectangle's offset inside the content box (points)
  bool flipX_ = false, flipY_ = false;
  BlendFunc blend_ = BlendFunc::normal();
};

}  // namespace eng
