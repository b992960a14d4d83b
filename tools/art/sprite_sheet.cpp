/*
 * Lays pictures out in rows on one canvas and describes their positions as property-list XML.
 * packSheet first picks a sheet width from the total area, then fixes every position, and only
 * then knows the height and can create the canvas. The pixel copy and the XML both read the same
 * list of places, which runs parallel to the frames.
 */
#include "sprite_sheet.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace art {
namespace {

struct Place {
  int x, y;
};

// Covers text between tags, the only place it is used; quotes would need escaping too inside an
// attribute.
std::string escapeXml(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else
      out += c;
  }
  return out;
}

}  // namespace

SheetResult packSheet(const std::vector<SheetFrame>& frames, const std::string& pictureName) {
  const int gap = 2;
  long area = 0;
  int widest = 0;
  for (const auto& f : frames) {
    area += long(f.picture->width + gap) * (f.picture->height + gap);
    widest = std::max(widest, f.picture->width + gap);
  }
  // Aims slightly wider than a square, but never narrower than the widest picture, so each one
  // fits a row. Four 30x30 pictures count as 32x32 each: area 4096, root 64, width 74.
  int sheetW = std::max(widest, int(std::ceil(std::sqrt(double(area)) * 1.15)));
  std::vector<Place> places;
  int x = 0, y = 0, rowH = 0;
  for (const auto& f : frames) {
    // In that example the third picture would end at 64 + 30 = 94, past 74, so it starts a row at
    // y = 32 and the sheet becomes 62 high.
    if (x + f.picture->width > sheetW) x = 0, y += rowH + gap, rowH = 0;
    places.push_back({x, y});
    x += f.picture->width + gap;
    rowH = std::max(rowH, f.picture->height);
  }
  SheetResult r;
  r.picture = Canvas(sheetW, y + rowH);
  for (size_t i = 0; i < frames.size(); ++i) {
    const Canvas& p = *frames[i].picture;
    // Copied row by row because picture and sheet differ in width.
    for (int yy = 0; yy < p.height; ++yy)
      std::copy_n(&p.pixels[size_t(yy) * p.width], p.width, &r.picture.at(places[i].x, places[i].y + yy));
  }
  // Keys as the renderer reads them (docs/sprite-sheets.md); the texture is named relative to
  // the plist's own folder.
  std::string texture = pictureName.substr(pictureName.rfind('/') + 1);
  std::ostringstream s;
  s << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
    << "  <key>texture</key><string>" << escapeXml(texture) << "</string>\n  <key>frames</key>\n  <dict>\n";
  for (size_t i = 0; i < frames.size(); ++i) {
    const Canvas& p = *frames[i].picture;
    s << "    <key>" << escapeXml(frames[i].name) << "</key>\n    <dict>\n"
      << "      <key>x</key><integer>" << places[i].x << "</integer>"
      << "<key>y</key><integer>" << places[i].y << "</integer>\n"
      << "      <key>w</key><integer>" << p.width << "</integer>"
      << "<key>h</key><integer>" << p.height << "</integer>\n"
      << "    </dict>\n";
  }
  s << "  </dict>\n</dict>\n</plist>\n";
  r.plist = s.str();
  return r;
}

}  // namespace art
