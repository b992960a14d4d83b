/*
 * Turns SVG text into pixels, or into its natural size, through librsvg. Both entry points get a
 * handle from parse, which throws on bad text, and nothing is kept between calls, so sizing and
 * then rendering the same text parses it twice.
 */
#include "svg_render.h"

#include <librsvg/rsvg.h>

#include <stdexcept>

namespace art {
namespace {

// The caller owns the returned handle and must g_object_unref it on every path, throws included.
RsvgHandle* parse(const std::string& svgText, const std::string& what) {
  GError* error = nullptr;
  RsvgHandle* h = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svgText.data()),
                                            gsize(svgText.size()), &error);
  if (!h) {
    std::string msg = what + ": SVG does not parse: " + (error ? error->message : "unknown error");
    if (error) g_error_free(error);
    throw std::runtime_error(msg);
  }
  return h;
}

}  // namespace

void svgSize(const std::string& svgText, const std::string& what, double& w, double& h) {
  RsvgHandle* handle = parse(svgText, what);
  gboolean ok = rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h);
  // Percentage sizes have no pixel value, so the viewBox stands in: "0 0 24 12" gives 24 x 12, and
  // without one the result is 100 x 100.
  if (!ok) {
    gboolean hw, hh, hv;
    RsvgLength lw, lh;
    RsvgRectangle vb;
    rsvg_handle_get_intrinsic_dimensions(handle, &hw, &lw, &hh, &lh, &hv, &vb);
    w = hv ? vb.width : 100;
    h = hv ? vb.height : 100;
  }
  g_object_unref(handle);
}

Canvas renderSvg(const std::string& svgText, int w, int h, const std::string& what) {
  if (w <= 0 || h <= 0) throw std::runtime_error(what + ": picture size must be positive");
  RsvgHandle* handle = parse(svgText, what);
  Canvas canvas(w, h);
  GError* error = nullptr;
  {
    // The inner block ends `on` before the canvas is returned.
    CairoOn on(canvas);
    RsvgRectangle viewport{0, 0, double(w), double(h)};
    if (!rsvg_handle_render_document(handle, on.cr(), &viewport, &error)) {
      std::string msg = what + ": SVG does not render: " + (error ? error->message : "unknown error");
      if (error) g_error_free(error);
      g_object_unref(handle);
      throw std::runtime_error(msg);
    }
  }
  g_object_unref(handle);
  return canvas;
}

}  // namespace art
