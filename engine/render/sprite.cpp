/*
 * Shows a rectangle of a texture inside a content box that may be larger, as with a trimmed frame.
 * The setters keep texture, rectangle, frame, offset and content size in step: choosing a texture
 * or rectangle forgets the frame, and choosing a frame replaces them all. Drawing uses only the
 * rectangle and the offset, so the frame object matters just to those who ask for it.
 */
#include "render/sprite.h"

#include "render/draw_context.h"
#include "render/sprite_frame_cache.h"
#include "render/texture_cache.h"

namespace eng {

Sprite* Sprite::create() { return createAutoreleased<Sprite>(); }

Sprite* Sprite::create(const std::string& path) {
  return createAutoreleased<Sprite>(&Sprite::initWithFile, path);
}

Sprite* Sprite::createWithTexture(Texture* texture) {
  if (!texture) return nullptr;
  return createWithTexture(texture, Rect(Vec2(), texture->size()));
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect) {
  return createAutoreleased<Sprite>(&Sprite::initWithTexture, texture, rect);
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
  return createAutoreleased<Sprite>(&Sprite::initWithSpriteFrame, frame);
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
  // An unknown name arrives as a null frame, which initWithSpriteFrame refuses.
  return createWithSpriteFrame(SpriteFrameCache::get().find(name));
}

Sprite::~Sprite() = default;

bool Sprite::init() {
  if (!Node::init()) return false;
  setAnchorPoint(Vec2(0.5f, 0.5f));
  return true;
}

bool Sprite::initWithFile(const std::string& path) {
  Texture* t = TextureCache::get().load(path);
  return t && initWithTexture(t, Rect(Vec2(), t->size()));
}

bool Sprite::initWithTexture(Texture* texture, const Rect& rect) {
  if (!texture || !init()) return false;
  texture_ = texture;
  setTextureRect(rect);
  return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
  if (!frame || !init()) return false;
  setSpriteFrame(frame);
  return true;
}

void Sprite::setTexture(Texture* texture) {
  texture_ = texture;
  // A frame left here would describe the old texture, and getSpriteFrame would go on returning it.
  frame_.reset();
  frameOffset_ = Vec2();
  rect_ = texture ? Rect(Vec2(), texture->size()) : Rect();
  setContentSize(rect_.size);
}

bool Sprite::setTexture(const std::string& path) {
  Texture* t = TextureCache::get().load(path);
  // A failed load leaves the sprite as it was, unlike a null texture, which empties it.
  if (!t) return false;
  setTexture(t);
  return true;
}

void Sprite::setTextureRect(const Rect& rect) {
  rect_ = rect;
  frame_.reset();
  // The rectangle now fills the content box, so a trimmed frame's margin must not shift it.
  frameOffset_ = Vec2();
  setContentSize(rect.size);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
  if (!frame) return;
  texture_ = frame->getTexture();
  rect_ = frame->getRect();
  Size original = frame->getOriginalSize();
  // From the centre-based offset to the rectangle's lower-left corner in the box. Original 100 x
  // 80, rectangle 60 x 40, offset (5, -10): x = 20 + 5 = 25, y = 20 - 10 = 10.
  frameOffset_ = Vec2((original.width - rect_.size.width) * 0.5f + frame->getOffset().x,
                      (original.height - rect_.size.height) * 0.5f + frame->getOffset().y);
  setContentSize(original);
  frame_ = frame;
}

bool Sprite::setSpriteFrame(const std::string& frameName) {
  SpriteFrame* f = SpriteFrameCache::get().find(frameName);
  if (!f) return false;
  setSpriteFrame(f);
  return true;
}

SpriteFrame* Sprite::getSpriteFrame() const {
  // Made on first request and kept until the texture or rectangle changes; without a texture the
  // result is null.
  if (!frame_ && texture_) frame_ = SpriteFrame::create(texture_.get(), rect_);
  return frame_.get();
}

void Sprite::draw(DrawContext& ctx, const Affine& nodeToWorld) {
  if (!texture_) return;
  DrawStyle style;
  style.color = getDisplayedColor();
  style.opacity = getDisplayedOpacity();
  style.blend = blend_;
  style.flipX = flipX_, style.flipY = flipY_;
  Rect local(frameOffset_, rect_.size);
  // The style's flip mirrors the texels; the trimmed margin has to change sides as well. Width
  // 100, offset 25 and rectangle 60 give 100 - 25 - 60 = 15. An untrimmed sprite stays at 0.
  if (flipX_) local.origin.x = size_.width - frameOffset_.x - rect_.size.width;
  if (flipY_) local.origin.y = size_.height - frameOffset_.y - rect_.size.height;
  ctx.drawTexture(texture_.get(), rect_, nodeToWorld, local, style);
}

}  // namespace eng
