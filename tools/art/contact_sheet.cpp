/*
 * Lays pictures out in a grid, row by row, on one cream-coloured sheet. For each path it paints a
 * checkerboard tile, reads the PNG, centres it on the tile and writes the path below. Everything
 * goes through one cairo context, so temporary transforms and clips are saved and restored around
 * their use.
 */
#include "contact_sheet.h"

#include <algorithm>
#include <cmath>

#include "png_io.h"

namespace art {
namespace {

constexpr int kTile = 180, kLabel = 34, kPad = 8;

void checkerboard(cairo_t* cr, double x, double y, double w, double h) {
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  // Squares are 12 pixels wide and would stick out of an area that is no multiple of 12; the clip
  // trims them.
  cairo_clip(cr);
  for (int j = 0; j * 12 < h; ++j)
    for (int i = 0; i * 12 < w; ++i) {
      double v = (i + j) % 2 ? 0.93 : 0.86;
      cairo_set_source_rgb(cr, v, v, v);
      cairo_rectangle(cr, x + i * 12, y + j * 12, 12, 12);
      cairo_fill(cr);
    }
  cairo_restore(cr);
}

// The path on up to two lines, split at a '/' when it is too wide for the tile.
void label(cairo_t* cr, const std::string& text, double x, double y) {
  cairo_set_source_rgb(cr, 0.2, 0.15, 0.1);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 10);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, text.c_str(), &ext);
  std::string a = text, b;
  if (ext.width > kTile) {
    // Looks backwards from a little past the middle, which keeps the two lines similar in length.
    // Without a usable slash the text is split in the middle.
    size_t cut = text.rfind('/', text.size() / 2 + 8);
    if (cut == std::string::npos || cut == 0) cut = text.size() / 2;
    a = text.substr(0, cut + 1), b = text.substr(cut + 1);
  }
  cairo_move_to(cr, x, y + 12);
  cairo_show_text(cr, a.c_str());
  if (!b.empty()) {
    cairo_move_to(cr, x, y + 25);
    cairo_show_text(cr, b.c_str());
  }
}

}  // namespace

Canvas makeContactSheet(const std::string& root, const std::vector<std::string>& paths, int columns) {
  int n = int(paths.size());
  // Rounds up: 7 pictures in 3 columns give (7 + 2) / 3 = 3 rows. No pictures still give one row;
  // `columns` must be at least 1.
  int rows = std::max(1, (n + columns - 1) / columns);
  int cellW = kTile + kPad, cellH = kTile + kLabel + kPad;
  Canvas sheet(columns * cellW + kPad, rows * cellH + kPad);
  CairoOn on(sheet);
  cairo_t* cr = on.cr();
  cairo_set_source_rgb(cr, 1.0, 0.97, 0.9);
  cairo_paint(cr);
  for (int i = 0; i < n; ++i) {
    double x = kPad + (i % columns) * cellW, y = kPad + (i / columns) * cellH;
    checkerboard(cr, x, y, kTile, kTile);
    Canvas pic = readPng(root + "/" + paths[i]);
    // The 1.0 keeps small pictures at their own size. A 360 x 90 picture gets 0.5 and becomes 180
    // x 45, 67.5 pixels below the tile's top.
    double s = std::min({1.0, double(kTile) / pic.width, double(kTile) / pic.height});
    double w = pic.width * s, h = pic.height * s;
    cairo_surface_t* surf = surfaceOf(pic);
    cairo_save(cr);
    cairo_translate(cr, x + (kTile - w) / 2, y + (kTile - h) / 2);
    cairo_scale(cr, s, s);
    cairo_set_source_surface(cr, surf, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(surf);
    label(cr, paths[i], x, y + kTile);
  }
  return sheet;
}

}  // namespace art
