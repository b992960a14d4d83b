#pragma once
// Picture-to-picture steps of the asset compiler. Each takes a canvas and returns the new one;
// none changes the canvas size unless its name says so (crop, fit, pad).
#include <cstdint>
#include <string>

#include "canvas.h"

namespace art {

struct Rgb {
  double r = 1, g = 1, b = 1;
};
// "ff8800" -> colour; throws on a malformed value.
Rgb parseColour(const std::string& hex);

// What a knife reveals: the flesh colour, a pattern and the pattern's colour. Styles: "plain"; "core"
// (a darker core with seeds: apple, pear, pepper); "citrus" (white pith and segments); "ring" (a
// pale centre ringed by seeds: kiwi, tomato, cucumber); "pit" (a stone: peach, mango, avocado);
// "dots" (small seeds over a pale centre: strawberry, banana); "rings" (growth rings: onion, carrot).
struct CutFace {
  bool on = false;
  Rgb flesh;
  std::string style = "plain";
  Rgb detail{0.35, 0.23, 0.18};
};
// "face:RRGGBB[:STYLE[:RRGGBB]]"; throws on a malformed value or an unknown style.
CutFace parseCutFace(const std::string& token);
bool isCutFace(const std::string& token);

// Keeps the part of the picture on one side of the straight line through (x0, y0) and (x1, y1),
// given as fractions of the canvas. The two sides of one line fit back together exactly. With a
// face, the piece shows its cut side along the line: flesh inside a thin rim of skin.
Canvas cutAlong(const Canvas& src, double x0, double y0, double x1, double y1, bool keepLeft,
                const CutFace& face = {});

// Cuts the picture's visible part into `count` parallel strips across the direction `angleDeg`
// (0: vertical cuts, strips from left to right) and keeps strip `index`; a face as for cutAlong,
// on each cut side of the strip.
Canvas sliceStrip(const Canvas& src, int count, int index, double angleDeg, const CutFace& face = {});

Canvas cropToContent(const Canvas& src, int margin);
Canvas fitInto(const Canvas& src, int w, int h);
Canvas padTo(const Canvas& src, int w, int h);

// Multiplies colours towards `c` with strength s (0 = unchanged, 1 = full multiply).
Canvas tint(const Canvas& src, Rgb c, double s);
// Repaints the picture in colour `c`, keeping its light and shade (juice colours).
Canvas colorize(const Canvas& src, Rgb c, double s);
// Browning for toasting and frying: level 0..4; speckles from a fixed seed.
Canvas cook(const Canvas& src, double level, uint32_t seed);
// The silhouette in one colour (stencils, masks, shadows).
Canvas silhouette(const Canvas& src, Rgb c);
// An outline of `px` pixels around the visible part, drawn under the picture.
Canvas outline(const Canvas& src, int px, Rgb c, bool onlyOutline);
Canvas withAlpha(const Canvas& src, double a);
Canvas flipped(const Canvas& src, bool horizontal);
Canvas rotated(const Canvas& src, double deg);
// A soft shadow below the picture, for props standing on a surface.
Canvas dropShadow(const Canvas& src, int dy, int blur, double opacity);
// Breaks the picture into a seeded scatter of small jittered pieces (crushed fruit).
Canvas crushed(const Canvas& src, int pieces, uint32_t seed);

}  // namespace art
