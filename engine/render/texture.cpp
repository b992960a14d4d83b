/*
 * Wraps an image in a texture that takes over its pixels, and gives null when the image is empty.
 */
#include "render/texture.h"

namespace eng {

Texture* Texture::create(Image image) {
  if (image.empty()) return nullptr;
  return createAutoreleased<Texture>(std::move(image));
}

Texture* Texture::createEmpty(int width, int height) { return create(Image(width, height)); }

bool Texture::init(Image image) {
  image_ = std::move(image);
  return !image_.empty();
}

}  // namespace eng
