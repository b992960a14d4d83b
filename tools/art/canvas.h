#pragma once
// A picture being built: premultiplied ARGB32 in the layout cairo draws into, so every
// step can use cairo directly on it.
#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace art {

struct Canvas {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // premultiplied 0xAARRGGBB, rows top-down

  Canvas() = default;
  Canvas(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h), 0u) {}

  bool empty() const { return width == 0 || height == 0; }
  bool fullyTransparent() const;
  uint32_t& at(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
  uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// Owns a cairo surface and context drawing into a canvas's pixels.
class CairoOn {
 public:
  explicit CairoOn(Canvas& canvas);
  ~CairoOn();
  CairoOn(const CairoOn&) = delete;
  CairoOn& operator=(const CairoOn&) = delete;
  cairo_t* cr() const { return cr_; }

 private:
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

// A read-only cairo surface over a canvas, for painting it somewhere else.
cairo_surface_t* surfaceOf(const Canvas& canvas);

// Paints `src` scaled into the rectangle (x, y, w, h) of `dst`.
void drawInto(Canvas& dst, const Canvas& src, double x, double y, double w, double h, double alpha = 1.0);

// The picture resampled to w x h (smooth filter).
Canvas resized(const Canvas& src, int w, int h);

}  // namespace art
