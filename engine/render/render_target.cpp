/*
 * Draws nodes straight into a texture's pixels, which the child sprite then shows. The drawing
 * context exists only from begin to end, and its presence is what marks drawing as under way: a
 * second begin keeps the open one, and drawNode opens one for itself when there is none. Saving
 * puts the picture into the texture cache first and then encodes it to disk.
 */
#include "render/render_target.h"

#include <algorithm>

#include "base/log.h"
#include "platform/file_utils.h"
#include "render/texture_cache.h"

namespace eng {

RenderTarget* RenderTarget::create(int width, int height) {
  return createAutoreleased<RenderTarget>(&RenderTarget::initWithSize, width, height);
}

bool RenderTarget::initWithSize(int width, int height) {
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384 || !Node::init()) return false;
  texture_ = Texture::createEmpty(width, height);
  if (!texture_) return false;
  sprite_ = Sprite::createWithTexture(texture_.get());
  if (!sprite_) return false;
  addChild(sprite_.get());
  setContentSize(Size(float(width), float(height)));
  return true;
}

RenderTarget::~RenderTarget() = default;

void RenderTarget::begin() {
  if (ctx_) return;
  ctx_ = std::make_unique<DrawContext>(texture_->mutableImage(),
                                       DrawContext::bottomLeftOrigin(pixelWidth(), pixelHeight()));
}

void RenderTarget::beginWithClear(float r, float g, float b, float a) {
  begin();
  clear(r, g, b, a);
}

void RenderTarget::clear(float r, float g, float b, float a) {
  // Fills the image itself, not through the context, so it covers the whole picture and works
  // outside begin and end too.
  Color4B c = Color4F(r, g, b, a).toBytes();
  texture_->mutableImage().clear(c.r, c.g, c.b, c.a);
}

void RenderTarget::drawNode(Node* node) { drawNode(node, Affine::identity()); }

void RenderTarget::drawNode(Node* node, const Affine& parentToWorld) {
  if (!node) return;
  // Remembers who opened the context: inside a caller's begin and end it stays open for the next
  // node.
  bool own = !ctx_;
  if (own) begin();
  node->visit(*ctx_, parentToWorld, true);
  // Visiting cached world transforms relative to this target; put the on-screen ones back.
  Node* parent = node->getParent();
  node->updateWorldTransforms(parent ? parent->getNodeToWorldTransform() : Affine::identity());
  if (own) end();
}

void RenderTarget::end() { ctx_.reset(); }

Image RenderTarget::newImage() const { return texture_->image(); }

bool RenderTarget::saveToFile(const std::string& path) const {
  std::string lower = path;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  // "Shot.JPG" counts as JPEG; any other ending, or none, gives PNG. The lower-cased copy serves
  // only this test.
  bool jpeg = lower.ends_with(".jpg") || lower.ends_with(".jpeg");
  return saveToFile(path, jpeg ? Image::Format::Jpeg : Image::Format::Png);
}

bool RenderTarget::saveToFile(const std::string& path, Image::Format format) const {
  if (path.empty()) return false;
  // The full path is also the cache key, so a relative name must be completed before both steps
  // below.
  std::string full = path[0] == '/' ? path : FileUtils::get().getWritablePath() + path;
  // Later screens show this picture from the cache even when the disk refuses the file.
  TextureCache::get().keepSaved(full, texture_->image());
  // The result speaks for the disk alone; after a false the cache may still hold the picture.
  return texture_->image().save(full, format);
}

}  // namespace eng
