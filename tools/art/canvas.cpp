/*
 * Lets cairo draw straight into a Canvas's pixel vector, without a copy. A surface therefore
 * borrows that memory: the canvas must outlive it and its vector must not be resized meanwhile.
 * drawInto() does the scaled painting, and resized() is the same call on a fresh transparent
 * canvas.
 */
#include "canvas.h"

namespace art {

bool Canvas::fullyTransparent() const {
  for (uint32_t p : pixels)
    if ((p >> 24) != 0) return false;
  return true;
}

CairoOn::CairoOn(Canvas& canvas) {
  surface_ =
      cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(canvas.pixels.data()),
                                          CAIRO_FORMAT_ARGB32, canvas.width, canvas.height, canvas.width * 4);
  cr_ = cairo_create(surface_);
}

CairoOn::~CairoOn() {
  // The context goes first, then the flush makes sure pending drawing has reached the pixels.
  cairo_destroy(cr_);
  cairo_surface_flush(surface_);
  cairo_surface_destroy(surface_);
}

cairo_surface_t* surfaceOf(const Canvas& canvas) {
  // Cairo has no read-only variant, so callers must only paint from this surface, and destroy it
  // afterwards.
  auto* data = const_cast<unsigned char*>(reinterpret_cast<const unsigned char*>(canvas.pixels.data()));
  return cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, canvas.width, canvas.height,
                                             canvas.width * 4);
}

void drawInto(Canvas& dst, const Canvas& src, double x, double y, double w, double h, double alpha) {
  // Also keeps the divisions by the source size below from dividing by zero.
  if (src.empty() || w <= 0 || h <= 0) return;
  CairoOn on(dst);
  cairo_t* cr = on.cr();
  cairo_surface_t* s = surfaceOf(src);
  cairo_translate(cr, x, y);
  cairo_scale(cr, w / src.width, h / src.height);
  cairo_set_source_surface(cr, s, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint_with_alpha(cr, alpha);
  cairo_surface_destroy(s);
}

Canvas resized(const Canvas& src, int w, int h) {
  Canvas out(w, h);
  drawInto(out, src, 0, 0, w, h);
  return out;
}

}  // namespace art
