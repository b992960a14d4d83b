// zorvik_sheet: lays pictures out on one PNG, each scaled to one height and labelled under it.
//   zorvik_sheet --out FILE.png [--columns N] [--height PIXELS] LABEL=PICTURE.png ...
// A picture that cannot be read gets a red tile with its label, so a missing screen shows.
#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kPad = 12, kLabel = 22;

struct Entry {
  std::string label, path;
};

void drawLabel(cairo_t* cr, const std::string& text, double x, double y, double width) {
  cairo_save(cr);
  cairo_rectangle(cr, x, y, width, kLabel);
  cairo_clip(cr);
  cairo_set_source_rgb(cr, 0.15, 0.12, 0.1);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 13);
  cairo_move_to(cr, x + 2, y + 16);
  cairo_show_text(cr, text.c_str());
  cairo_restore(cr);
}

// The picture scaled into the cell (keeping its shape), or a red tile when it cannot be read.
void drawPicture(cairo_t* cr, const std::string& path, double x, double y, double w, double h) {
  cairo_surface_t* picture = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(picture) != CAIRO_STATUS_SUCCESS) {
    cairo_set_source_rgb(cr, 0.85, 0.2, 0.2);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
    cairo_surface_destroy(picture);
    return;
  }
  double pw = cairo_image_surface_get_width(picture), ph = cairo_image_surface_get_height(picture);
  double scale = std::min(w / pw, h / ph);
  cairo_save(cr);
  cairo_translate(cr, x + (w - pw * scale) / 2, y + (h - ph * scale) / 2);
  cairo_scale(cr, scale, scale);
  cairo_set_source_surface(cr, picture, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(picture);
}

}  // namespace

int main(int argc, char** argv) {
  std::string out;
  int columns = 6, cellH = 480;
  std::vector<Entry> entries;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else if (a == "--columns" && i + 1 < argc) {
      columns = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--height" && i + 1 < argc) {
      cellH = std::max(32, std::atoi(argv[++i]));
    } else if (auto eq = a.find('='); eq != std::string::npos) {
      entries.push_back({a.substr(0, eq), a.substr(eq + 1)});
    } else {
      std::fprintf(
          stderr,
          "usage: zorvik_sheet --out FILE.png [--columns N] [--height PIXELS] LABEL=PICTURE.png ...\n");
      return 2;
    }
  }
  if (out.empty() || entries.empty()) {
    std::fprintf(stderr, "zorvik_sheet: needs --out and at least one LABEL=PICTURE\n");
    return 2;
  }
  // Cells as wide as the widest shape the game has (a 4:3 landscape page) at the cell height.
  int cellW = cellH * 4 / 3;
  int rows = int((entries.size() + columns - 1) / columns);
  int width = kPad + columns * (cellW + kPad), height = kPad + rows * (cellH + kLabel + kPad);
  cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(sheet);
  cairo_set_source_rgb(cr, 0.96, 0.94, 0.9);
  cairo_paint(cr);
  for (size_t i = 0; i < entries.size(); ++i) {
    double x = kPad + double(i % columns) * (cellW + kPad);
    double y = kPad + double(i / columns) * (cellH + kLabel + kPad);
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);  // the frame's own edges show against the sheet
    cairo_rectangle(cr, x, y, cellW, cellH);
    cairo_fill(cr);
    drawPicture(cr, entries[i].path, x, y, cellW, cellH);
    drawLabel(cr, entries[i].label, x, y + cellH, cellW);
  }
  cairo_destroy(cr);
  cairo_status_t status = cairo_surface_write_to_png(sheet, out.c_str());
  cairo_surface_destroy(sheet);
  if (status != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "zorvik_sheet: cannot write %s\n", out.c_str());
    return 1;
  }
  std::printf("picture sheet: %s (%zu pictures)\n", out.c_str(), entries.size());
  return 0;
}
