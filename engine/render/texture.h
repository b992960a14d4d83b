#pragma once
// A picture that sprites can show. Render targets write into theirs directly.
#include <string>

#include "base/math.h"
#include "base/ref.h"
#include "raster/image.h"

namespace eng {

class Texture : public Ref {
 public:
  static Texture* create(Image image);  // autoreleased; null for an empty image
  static Texture* createEmpty(int width, int height);

  int width() const { return image_.width(); }
  int height() const { return image_.height(); }
  Size size() const { return Size(float(width()), float(height())); }
  const Image& image() const { return image_; }
  Image& mutableImage() { return image_; }

  // Premultiplied pictures are the norm; false only for pictures made by hand in tests.
  bool init(Image image);

 protected:
  template <class T, class... Args>
  friend T* createAutoreleased(Args&&... args);
  Texture() = default;
  Image image_;
};

}  // namespace eng
