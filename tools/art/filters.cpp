/*
 * Holds the picture filters behind recipe steps; each takes a canvas and returns a new one,
 * leaving its input alone. Colour filters work on straight colour through mapColour() or unpack()
 * and pack(), while geometric ones paint through cairo. Cutting runs in two stages: clipped()
 * takes out the piece, then paintFace() paints flesh near the cut, using distances measured on the
 * whole fruit so that its pieces match. Random filters take a seed and draw from a generator of
 * their own, so changing the number or order of draws changes their pictures.
 */
#include "filters.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <stdexcept>

namespace art {
namespace {

struct Px {
  double a, r, g, b;  // premultiplied, 0..1
};

Px unpack(uint32_t p) {
  return {(p >> 24) / 255.0, ((p >> 16) & 255) / 255.0, ((p >> 8) & 255) / 255.0, (p & 255) / 255.0};
}

// Colour is limited to alpha, as premultiplied pixels require: red 0.7 at alpha 0.5 is stored as
// 0.5, that is 128. Rounding errors in the filters are caught here too.
uint32_t pack(Px p) {
  auto q = [](double v) { return uint32_t(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
  double a = std::clamp(p.a, 0.0, 1.0);
  return (q(a) << 24) | (q(std::min(p.r, a)) << 16) | (q(std::min(p.g, a)) << 8) | q(std::min(p.b, a));
}

// Applies f to the straight (un-premultiplied) colour of every visible pixel.
template <class F>
Canvas mapColour(const Canvas& src, F f) {
  Canvas out = src;
  for (auto& p : out.pixels) {
    Px v = unpack(p);
    // Clear pixels have no colour to recover, and the division below would be by zero.
    if (v.a <= 0) continue;
    Rgb c{v.r / v.a, v.g / v.a, v.b / v.a};
    c = f(c);
    p = pack({v.a, c.r * v.a, c.g * v.a, c.b * v.a});
  }
  return out;
}

// The weights add up to 1, so white has brightness 1.
double luma(Rgb c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; }

struct Box {
  int x0, y0, x1, y1;  // inclusive-exclusive
  bool empty() const { return x1 <= x0 || y1 <= y0; }
};

Box contentBox(const Canvas& c) {
  // Starts inside out, so a picture without content leaves a box for which empty() is true.
  Box b{c.width, c.height, 0, 0};
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x)
      if ((c.at(x, y) >> 24) > 8) {
        b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
        b.x1 = std::max(b.x1, x + 1), b.y1 = std::max(b.y1, y + 1);
      }
  return b;
}

// Paints src through a clip polygon given in pixels.
Canvas clipped(const Canvas& src, const double* xy, int points) {
  // The result keeps the source's size, so pixel positions stay comparable between a piece and the
  // whole.
  Canvas out(src.width, src.height);
  CairoOn on(out);
  cairo_t* cr = on.cr();
  cairo_move_to(cr, xy[0], xy[1]);
  for (int i = 1; i < points; ++i) cairo_line_to(cr, xy[2 * i], xy[2 * i + 1]);
  cairo_close_path(cr);
  cairo_clip(cr);
  cairo_surface_t* s = surfaceOf(src);
  cairo_set_source_surface(cr, s, 0, 0);
  cairo_paint(cr);
  cairo_surface_destroy(s);
  return out;
}

// Alpha of a separable box blur, repeated for a smooth result.
std::vector<double> blurredAlpha(const Canvas& c, int radius) {
  int w = c.width, h = c.height;
  std::vector<double> a(size_t(w) * h), t(a.size());
  for (size_t i = 0; i < a.size(); ++i) a[i] = (c.pixels[i] >> 24) / 255.0;
  if (radius <= 0) return a;
  // Each pass blurs rows from a into t and then columns from t back into a.
  for (int pass = 0; pass < 3; ++pass) {
    for (int y = 0; y < h; ++y) {
      double sum = 0;
      // Positions past the border repeat the edge pixel, so the window holds 2 * radius + 1 values
      // and an opaque picture stays opaque up to the canvas edge.
      for (int x = -radius; x <= radius; ++x) sum += a[size_t(y) * w + std::clamp(x, 0, w - 1)];
      for (int x = 0; x < w; ++x) {
        t[size_t(y) * w + x] = sum / (2 * radius + 1);
        // Slides the window instead of summing it again: with radius 2, going from x = 5 to 6 adds
        // pixel 8 and drops pixel 3. The cost does not grow with the radius.
        sum +=
            a[size_t(y) * w + std::min(x + radius + 1, w - 1)] - a[size_t(y) * w + std::max(x - radius, 0)];
      }
    }
    for (int x = 0; x < w; ++x) {
      double sum = 0;
      for (int y = -radius; y <= radius; ++y) sum += t[size_t(std::clamp(y, 0, h - 1)) * w + x];
      for (int y = 0; y < h; ++y) {
        a[size_t(y) * w + x] = sum / (2 * radius + 1);
        sum +=
            t[size_t(std::min(y + radius + 1, h - 1)) * w + x] - t[size_t(std::max(y - radius, 0)) * w + x];
      }
    }
  }
  return a;
}

// Chamfer distance (pixels) from every pixel to the nearest pixel where `source` is true.
std::vector<double> chamfer(const std::vector<bool>& source, int w, int h) {
  // A straight step costs 1 and a diagonal one about the root of 2. A pixel two across and one
  // down from a source gets 2.4142, where the true distance is 2.236. With no source at all the
  // values stay huge.
  const double big = 1e9, a = 1.0, d = 1.4142;
  std::vector<double> dist(size_t(w) * h);
  for (size_t i = 0; i < dist.size(); ++i) dist[i] = source[i] ? 0 : big;
  auto at = [&](int x, int y) { return x < 0 || y < 0 || x >= w || y >= h ? big : dist[size_t(y) * w + x]; };
  // This sweep carries distances from the left and above, the next one from the right and below.
  // Each relies on neighbours already updated in the same sweep, so the loop directions matter.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double& v = dist[size_t(y) * w + x];
      v = std::min({v, at(x - 1, y) + a, at(x, y - 1) + a, at(x - 1, y - 1) + d, at(x + 1, y - 1) + d});
    }
  for (int y = h - 1; y >= 0; --y)
    for (int x = w - 1; x >= 0; --x) {
      double& v = dist[size_t(y) * w + x];
      v = std::min({v, at(x + 1, y) + a, at(x, y + 1) + a, at(x + 1, y + 1) + d, at(x - 1, y + 1) + d});
    }
  return dist;
}

// Distance from every pixel to the nearest pixel outside the picture's silhouette (the canvas's
// border counts as outside).
std::vector<double> distanceInside(const Canvas& c) {
  int w = c.width, h = c.height;
  std::vector<bool> outside(size_t(w) * h);
  for (size_t i = 0; i < outside.size(); ++i) outside[i] = (c.pixels[i] >> 24) < 128;
  std::vector<double> dist = chamfer(outside, w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // A pixel in the outermost row or column is 1 away from the outside. Pixels that are outside
      // themselves keep 0, because the minimum is taken.
      double edge = std::min({x + 1, y + 1, w - x, h - y});
      dist[size_t(y) * w + x] = std::min(dist[size_t(y) * w + x], edge);
    }
  return dist;
}

// The body of the picture: its silhouette without parts thinner than 2 * `radius` (a leaf, a stem,
// a calyx), which a knife does not open. A morphological opening by `radius`.
std::vector<bool> bodyOf(const std::vector<double>& inside, int w, int h, double radius) {
  std::vector<bool> core(inside.size());
  // First shrink: a strip 10 pixels wide reaches a distance of 5 at most, so with radius 7 it
  // leaves no core.
  for (size_t i = 0; i < inside.size(); ++i) core[i] = inside[i] >= radius;
  std::vector<double> near = chamfer(core, w, h);
  std::vector<bool> body(inside.size());
  // Then grow back by the same radius, staying within the silhouette. Thin parts return only where
  // they are close to a core.
  for (size_t i = 0; i < inside.size(); ++i) body[i] = inside[i] > 0 && near[i] <= radius;
  return body;
}

Rgb mix(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// How much of the pattern covers a point at (dx, dy) from the fruit's centre, r its radius: 0..1.
double patternAt(const CutFace& f, double dx, double dy, double r, Rgb& colour) {
  // Sizes below are in units of the fruit's radius, so patterns scale with the picture. `colour`
  // is set by the styles that draw something; otherwise the result is 0 and the caller's mix
  // ignores it.
  double q = std::hypot(dx, dy) / r, ang = std::atan2(dy, dx);
  // 1 inside `edge` (radius units), 0 outside, anti-aliased over a pixel or two.
  auto soft = [r](double edge, double v) { return std::clamp((edge - v) * r / 1.5 + 0.5, 0.0, 1.0); };
  auto seedRing = [&](double radius, int n, double size) {
    double best = 1e9;
    for (int i = 0; i < n; ++i) {
      double t = 2 * M_PI * i / n + 0.3;
      // Shrinking the vertical distance to 0.7 makes seeds about 1.43 times as tall as they are
      // wide.
      best = std::min(best, std::hypot(dx / r - radius * std::cos(t), (dy / r - radius * std::sin(t)) * 0.7));
    }
    return soft(size, best);
  };
  if (f.style == "core") {
    double core = soft(0.26, q);
    colour = mix(f.flesh, f.detail, 0.18);
    double seeds = seedRing(0.13, 5, 0.06);
    // Seeds lie on top of the rest, so they replace the colour set above and return their own
    // cover.
    if (seeds > 0) return colour = f.detail, seeds;
    return core * 0.8;
  }
  if (f.style == "citrus") {
    colour = {1, 1, 0.96};
    // remainder() gives the signed angle to the nearest of ten spokes. Multiplying by the radius
    // in pixels turns it into a length, so spokes are equally wide near the centre and near the
    // rim.
    double spoke = std::fabs(std::remainder(ang, 2 * M_PI / 10)) * q * r;  // px from the nearest spoke
    double lines = q < 0.9 ? std::clamp(2.0 - spoke, 0.0, 1.0) * 0.7 : 0.0;
    // The outer pith starts at 0.9 of the radius and is full at about 0.983; the second term adds
    // the small disc in the middle.
    double pith = std::clamp((q - 0.9) * 12, 0.0, 1.0) + soft(0.08, q);
    return std::min(1.0, lines + pith);
  }
  if (f.style == "ring") {
    double centre = soft(0.2, q);
    double seeds = seedRing(0.34, 18, 0.035);
    if (seeds > 0) return colour = f.detail, seeds;
    colour = mix(f.flesh, {1, 1, 0.9}, 0.6);
    return centre;
  }
  if (f.style == "pit") {
    colour = f.detail;
    // The vertical factor makes an upright oval, 0.32 of the radius to the side and 0.4 up and
    // down.
    return soft(0.32, std::hypot(dx / r, dy / r * 0.8));
  }
  if (f.style == "dots") {
    double centre = soft(0.3, q) * 0.7;
    double seeds = std::max(seedRing(0.15, 6, 0.03), seedRing(0.55, 12, 0.03));
    if (seeds > 0) return colour = f.detail, seeds;
    colour = mix(f.flesh, {1, 1, 1}, 0.55);
    return centre;
  }
  if (f.style == "rings") {
    colour = f.detail;
    // Rings sit at multiples of a quarter radius. With r = 80 and q = 0.27 the distance is 1.6
    // pixels, which gives 0.6 * 0.6 = 0.36 cover. The test on q leaves out the ring that would
    // fall on the outline.
    double k = std::fabs(std::remainder(q, 0.25)) * r;  // px from the nearest ring
    return q < 0.95 ? std::clamp(2.2 - k, 0.0, 1.0) * 0.6 : 0.0;
  }
  return 0;
}

// Paints the cut side onto a piece: flesh where the piece is within `band` pixels of a cut (its
// distance given by `toCut`), inside a rim of skin along the whole fruit's outline, with the
// face's pattern centred on the whole fruit.
template <class ToCut>
Canvas paintFace(const Canvas& piece, const Canvas& whole, const CutFace& f, ToCut toCut) {
  if (!f.on) return piece;
  Box b = contentBox(whole);
  if (b.empty()) return piece;
  // Everything is measured on the whole fruit, not the piece, so all its slices share one centre
  // and one scale. Both canvases must have the same size, since they share pixel indexes.
  double size = std::min(b.x1 - b.x0, b.y1 - b.y0);
  double cx = (b.x0 + b.x1) / 2.0, cy = (b.y0 + b.y1) / 2.0, r = size / 2;
  // For a fruit 100 pixels across, flesh reaches 24 pixels from the cut and fades over the last 5,
  // and the skin rim is 3.5 wide. The lower limits keep rim and fade visible on tiny pictures.
  double band = 0.24 * size, rim = std::max(2.0, 0.035 * size), fade = std::max(2.0, 0.05 * size);
  std::vector<double> inside = distanceInside(whole);
  std::vector<bool> body = bodyOf(inside, whole.width, whole.height, 0.07 * size);
  Canvas out = piece;
  for (int y = 0; y < piece.height; ++y)
    for (int x = 0; x < piece.width; ++x) {
      uint32_t& p = out.at(x, y);
      Px v = unpack(p);
      if (v.a <= 0) continue;
      if (!body[size_t(y) * piece.width + x]) continue;
      // Measured at the pixel's centre, hence the half.
      double cut = toCut(x + 0.5, y + 0.5);
      double depth = inside[size_t(y) * piece.width + x];
      // Both conditions must hold, so they are multiplied. At size 100, a pixel 20 from the cut
      // and 4.5 deep gets 0.8 * 0.667 = 0.53 flesh over its skin.
      double t = std::clamp((band - cut) / fade, 0.0, 1.0) * std::clamp((depth - rim) / 1.5, 0.0, 1.0);
      if (t <= 0) continue;
      // Lighter towards the middle, a shade darker right at the knife's line.
      Rgb flesh = mix(f.flesh, {1, 1, 1}, 0.12 * std::clamp(depth / r, 0.0, 1.0));
      if (cut < 2.5) flesh = mix(flesh, f.detail, 0.18);
      Rgb detail;
      double cover = patternAt(f, x + 0.5 - cx, y + 0.5 - cy, r, detail);
      flesh = mix(flesh, detail, cover);
      Rgb skin{v.r / v.a, v.g / v.a, v.b / v.a};
      Rgb c = mix(skin, flesh, t);
      // Alpha is kept, so the smooth edge left by the clipping stays smooth.
      p = pack({v.a, c.r * v.a, c.g * v.a, c.b * v.a});
    }
  return out;
}

}  // namespace

bool isCutFace(const std::string& token) { return token.rfind("face:", 0) == 0; }

CutFace parseCutFace(const std::string& token) {
  if (!isCutFace(token)) throw std::runtime_error("want face:RRGGBB[:STYLE[:RRGGBB]], got \"" + token + "\"");
  std::vector<std::string> parts;
  // 5 is the length of "face:". "face:ffeecc:core:332211" yields flesh, style and detail; parts
  // left out keep CutFace's defaults.
  size_t from = 5;
  for (size_t colon; (colon = token.find(':', from)) != std::string::npos; from = colon + 1)
    parts.push_back(token.substr(from, colon - from));
  // Runs even when no colon was found, so parts[0] exists below.
  parts.push_back(token.substr(from));
  CutFace f;
  f.on = true;
  f.flesh = parseColour(parts[0]);
  if (parts.size() > 1) f.style = parts[1];
  static const char* const kStyles[] = {"plain", "core", "citrus", "ring", "pit", "dots", "rings"};
  if (std::find(std::begin(kStyles), std::end(kStyles), f.style) == std::end(kStyles))
    throw std::runtime_error("unknown cut face style \"" + f.style + "\"");
  if (parts.size() > 2) f.detail = parseColour(parts[2]);
  if (parts.size() > 3) throw std::runtime_error("too many parts in \"" + token + "\"");
  return f;
}

Rgb parseColour(const std::string& hex) {
  // For an empty string hex[0] is the terminating zero, so empty input gets as far as the length
  // check and is rejected there.
  std::string h = hex[0] == '#' ? hex.substr(1) : hex;
  if (h.size() != 6 || h.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
    throw std::runtime_error("bad colour \"" + hex + "\" (want RRGGBB)");
  // "ff8000" becomes 1, 128 / 255 = 0.502 and 0.
  unsigned v = std::stoul(h, nullptr, 16);
  return {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0};
}

Canvas cutAlong(const Canvas& src, double x0, double y0, double x1, double y1, bool keepLeft,
                const CutFace& face) {
  double w = src.width, h = src.height;
  // The line is given in fractions of the canvas: 0.5,0,0.5,1 runs down the middle whatever the
  // size.
  double ax = x0 * w, ay = y0 * h, bx = x1 * w, by = y1 * h;
  double dx = bx - ax, dy = by - ay, len = std::hypot(dx, dy);
  if (len == 0) throw std::runtime_error("cut line needs two different points");
  // Unit length is needed below, where the product with the normal is used as a distance in
  // pixels.
  dx /= len, dy /= len;
  double far = 4 * (w + h);
  // Normal pointing to the left of the direction (screen coordinates, y down).
  double nx = dy, ny = -dx;
  if (!keepLeft) nx = -nx, ny = -ny;
  double poly[8] = {ax - dx * far,
                    ay - dy * far,
                    ax + dx * far,
                    ay + dy * far,
                    ax + dx * far + nx * far,
                    ay + dy * far + ny * far,
                    ax - dx * far + nx * far,
                    ay - dy * far + ny * far};
  Canvas piece = clipped(src, poly, 4);
  return paintFace(piece, src, face,
                   [&](double x, double y) { return std::fabs((x - ax) * nx + (y - ay) * ny); });
}

Canvas sliceStrip(const Canvas& src, int count, int index, double angleDeg, const CutFace& face) {
  if (count < 1 || index < 0 || index >= count) throw std::runtime_error("slice index out of range");
  Box b = contentBox(src);
  if (b.empty()) return src;
  double rad = angleDeg * M_PI / 180.0;
  // Angle 0 puts the strips side by side with upright cuts.
  double ux = std::cos(rad), uy = std::sin(rad);  // across the strips
  double vx = -uy, vy = ux;                       // along a cut
  // Extent of the content box projected on the strip direction.
  double lo = 1e18, hi = -1e18;
  for (double x : {double(b.x0), double(b.x1)})
    for (double y : {double(b.y0), double(b.y1)}) {
      double p = x * ux + y * uy;
      lo = std::min(lo, p), hi = std::max(hi, p);
    }
  // Content from x = 20 to 110 in 3 slices gives a step of 30, so slice 1 covers 50 to 80.
  double step = (hi - lo) / count;
  // The outer slices run far past the content box, so faint pixels that contentBox() does not
  // count are kept.
  double p0 = index == 0 ? lo - 1e4 : lo + step * index;
  double p1 = index == count - 1 ? hi + 1e4 : lo + step * (index + 1);
  double far = 4.0 * (src.width + src.height);
  double poly[8] = {ux * p0 - vx * far, uy * p0 - vy * far, ux * p0 + vx * far, uy * p0 + vy * far,
                    ux * p1 + vx * far, uy * p1 + vy * far, ux * p1 - vx * far, uy * p1 - vy * far};
  Canvas piece = clipped(src, poly, 4);
  // Only the inner sides of the strip were cut; the outermost strips keep their skin on the outside.
  bool cutBefore = index > 0, cutAfter = index < count - 1;
  return paintFace(piece, src, face, [&](double x, double y) {
    // With a single slice neither side is a cut, and the huge distance keeps paintFace() from
    // painting anything.
    double p = x * ux + y * uy, d = 1e18;
    if (cutBefore) d = std::min(d, std::fabs(p - p0));
    if (cutAfter) d = std::min(d, std::fabs(p - p1));
    return d;
  });
}

// The margin stops at the source's border, so the canvas does not grow. A picture without content
// comes back unchanged.
Canvas cropToContent(const Canvas& src, int margin) {
  Box b = contentBox(src);
  if (b.empty()) return src;
  int x0 = std::max(0, b.x0 - margin), y0 = std::max(0, b.y0 - margin);
  int x1 = std::min(src.width, b.x1 + margin), y1 = std::min(src.height, b.y1 + margin);
  Canvas out(x1 - x0, y1 - y0);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) out.at(x - x0, y - y0) = src.at(x, y);
  return out;
}

Canvas fitInto(const Canvas& src, int w, int h) {
  Canvas out(w, h);
  // The smaller ratio keeps the proportions and may enlarge: 200 x 100 into 64 x 64 gives 0.32, so
  // 64 x 32 placed 16 pixels down.
  double s = std::min(double(w) / src.width, double(h) / src.height);
  double dw = src.width * s, dh = src.height * s;
  drawInto(out, src, (w - dw) / 2, (h - dh) / 2, dw, dh);
  return out;
}

Canvas padTo(const Canvas& src, int w, int h) {
  Canvas out(w, h);
  // Whole-pixel offsets keep the picture sharp. A source larger than the target gets a negative
  // offset and loses its edges.
  drawInto(out, src, std::floor((w - src.width) / 2.0), std::floor((h - src.height) / 2.0), src.width,
           src.height);
  return out;
}

Canvas tint(const Canvas& src, Rgb c, double s) {
  return mapColour(src, [&](Rgb p) {
    // Multiplies by the colour at strength s: a channel of 0.8 with colour 0.5 and s = 0.5 becomes
    // 0.8 * 0.75 = 0.6. White takes the full tint and black stays black.
    return Rgb{p.r * (1 - s + s * c.r), p.g * (1 - s + s * c.g), p.b * (1 - s + s * c.b)};
  });
}

Canvas colorize(const Canvas& src, Rgb c, double s) {
  // The lower limit keeps a very dark target colour from blowing up the ratio.
  double lc = std::max(0.05, luma(c));
  return mapColour(src, [&](Rgb p) {
    // A pixel as bright as the target colour gets k = 1 and takes that colour exactly; black gets
    // 0.15, so shadows keep some of it.
    double k = luma(p) / lc * 0.85 + 0.15;
    Rgb t{std::min(1.0, c.r * k), std::min(1.0, c.g * k), std::min(1.0, c.b * k)};
    return Rgb{p.r + (t.r - p.r) * s, p.g + (t.g - p.g) * s, p.b + (t.b - p.b) * s};
  });
}

Canvas cook(const Canvas& src, double level, uint32_t seed) {
  if (level <= 0) return src;
  // Level 4 and above is full strength, level 2 half.
  double s = std::min(1.0, level / 4.0);
  Rgb brown{0.80, 0.52, 0.24};
  // Edges brown first: use the blurred alpha as "distance from the rim".
  std::vector<double> inner = blurredAlpha(src, std::max(2, src.width / 40));
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> noise(0.0, 1.0);
  Canvas out = src;
  for (size_t i = 0; i < out.pixels.size(); ++i) {
    Px v = unpack(out.pixels[i]);
    if (v.a <= 0) {
      noise(rng);
      continue;
    }
    Rgb c{v.r / v.a, v.g / v.a, v.b / v.a};
    double rim = 1.0 - inner[i];
    // Well inside, the blurred alpha is 1 and half strength gives 0.375. At a straight edge it is
    // about 0.5, which gives 0.5 * 1.2 = 0.6, so rims come out browner.
    double k = std::min(1.0, s * (0.75 + 0.9 * rim));
    // At full strength about one visible pixel in fifty becomes a darker speck.
    double speck = noise(rng) < 0.02 * s ? 0.75 : 1.0;
    double grain = 0.94 + 0.06 * noise(rng);
    auto mix = [&](double ch, double b) { return ch * (1 - k + k * b) * speck * grain; };
    // The brown itself deepens with the level, blue fastest, so strong cooking looks darker and
    // warmer.
    c = {mix(c.r, brown.r * (1 - 0.25 * s)), mix(c.g, brown.g * (1 - 0.3 * s)),
         mix(c.b, brown.b * (1 - 0.35 * s))};
    out.pixels[i] = pack({v.a, c.r * v.a, c.g * v.a, c.b * v.a});
  }
  return out;
}

// Replaces the colour but keeps alpha, so soft edges survive.
Canvas silhouette(const Canvas& src, Rgb c) {
  Canvas out = src;
  for (auto& p : out.pixels) {
    double a = (p >> 24) / 255.0;
    p = pack({a, c.r * a, c.g * a, c.b * a});
  }
  return out;
}

Canvas outline(const Canvas& src, int px, Rgb c, bool onlyOutline) {
  int w = src.width, h = src.height;
  // The outline stays within the canvas, so a picture close to the border needs padding first.
  std::vector<double> grown(size_t(w) * h, 0.0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double a = (src.at(x, y) >> 24) / 255.0;
      if (a <= 0) continue;
      for (int dy = -px; dy <= px; ++dy)
        for (int dx = -px; dx <= px; ++dx) {
          int xx = x + dx, yy = y + dy;
          if (xx < 0 || yy < 0 || xx >= w || yy >= h) continue;
          double d = std::hypot(dx, dy);
          // With px = 3 the cover is full up to 2.5 pixels away, half at 3 and none from 3.5 on,
          // which smooths the outer edge.
          double cover = std::clamp(px + 0.5 - d, 0.0, 1.0) * a;
          double& g = grown[size_t(yy) * w + xx];
          // The largest cover counts, not the sum, as neighbouring pixels overlap heavily and a
          // sum would harden the edge.
          g = std::max(g, cover);
        }
    }
  Canvas out(w, h);
  for (size_t i = 0; i < out.pixels.size(); ++i)
    out.pixels[i] = pack({grown[i], c.r * grown[i], c.g * grown[i], c.b * grown[i]});
  if (onlyOutline) {
    for (size_t i = 0; i < out.pixels.size(); ++i) {
      double a = (src.pixels[i] >> 24) / 255.0;
      Px o = unpack(out.pixels[i]);
      // Fades the outline by what the source covers, which leaves a hollow where the picture was.
      out.pixels[i] = pack({o.a * (1 - a), o.r * (1 - a), o.g * (1 - a), o.b * (1 - a)});
    }
    return out;
  }
  drawInto(out, src, 0, 0, w, h);
  return out;
}

Canvas withAlpha(const Canvas& src, double a) {
  Canvas out = src;
  for (auto& p : out.pixels) {
    Px v = unpack(p);
    // Premultiplied colour has to shrink together with alpha.
    p = pack({v.a * a, v.r * a, v.g * a, v.b * a});
  }
  return out;
}

Canvas flipped(const Canvas& src, bool horizontal) {
  Canvas out(src.width, src.height);
  for (int y = 0; y < src.height; ++y)
    for (int x = 0; x < src.width; ++x)
      out.at(x, y) = horizontal ? src.at(src.width - 1 - x, y) : src.at(x, src.height - 1 - y);
  return out;
}

Canvas rotated(const Canvas& src, double deg) {
  Canvas out(src.width, src.height);
  CairoOn on(out);
  cairo_t* cr = on.cr();
  // Cairo applies these to the picture in reverse: centre to the origin, turn, then back. Positive
  // angles turn clockwise as y points down, and corners leaving the canvas are lost.
  cairo_translate(cr, src.width / 2.0, src.height / 2.0);
  cairo_rotate(cr, deg * M_PI / 180.0);
  cairo_translate(cr, -src.width / 2.0, -src.height / 2.0);
  cairo_surface_t* s = surfaceOf(src);
  cairo_set_source_surface(cr, s, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_surface_destroy(s);
  return out;
}

Canvas dropShadow(const Canvas& src, int dy, int blur, double opacity) {
  std::vector<double> a = blurredAlpha(src, blur);
  Canvas out(src.width, src.height);
  Rgb shade{0.35, 0.22, 0.15};
  for (int y = 0; y < src.height; ++y)
    for (int x = 0; x < src.width; ++x) {
      // Reads from dy rows above, which moves the shadow down. Rows that would come from beyond
      // the canvas have no shadow.
      int sy = y - dy;
      double v = sy >= 0 && sy < src.height ? a[size_t(sy) * src.width + x] * opacity : 0.0;
      out.at(x, y) = pack({v, shade.r * v, shade.g * v, shade.b * v});
    }
  drawInto(out, src, 0, 0, src.width, src.height);
  return out;
}

Canvas crushed(const Canvas& src, int pieces, uint32_t seed) {
  Box b = contentBox(src);
  if (b.empty() || pieces < 1) return src;
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  Canvas out(src.width, src.height);
  double cw = b.x1 - b.x0, ch = b.y1 - b.y0;
  // The side of a square holding one piece's share of the box: 120 x 80 in 24 pieces gives 20, and
  // so radii from 9 to 16.
  double piece = std::sqrt(cw * ch / pieces);
  // Pieces are cut from random spots and dropped in a flattened heap around the centre.
  for (int i = 0; i < pieces; ++i) {
    double sx = b.x0 + u(rng) * cw, sy = b.y0 + u(rng) * ch;
    double r = piece * (0.45 + 0.35 * u(rng));
    Canvas bit(src.width, src.height);
    {
      // This scope must end before `bit` is painted below, as closing it flushes the drawing into
      // its pixels.
      CairoOn on(bit);
      cairo_t* cr = on.cr();
      int corners = 5 + int(u(rng) * 3);
      for (int k = 0; k < corners; ++k) {
        // The shift is at most 0.5 radians, less than the 0.9 between corners of a heptagon, so
        // corners stay in order round the piece.
        double ang = 2 * M_PI * k / corners + u(rng) * 0.5;
        double rr = r * (0.7 + 0.3 * u(rng));
        if (k == 0)
          cairo_move_to(cr, sx + rr * std::cos(ang), sy + rr * std::sin(ang));
        else
          cairo_line_to(cr, sx + rr * std::cos(ang), sy + rr * std::sin(ang));
      }
      cairo_close_path(cr);
      cairo_clip(cr);
      cairo_surface_t* s = surfaceOf(src);
      cairo_set_source_surface(cr, s, 0, 0);
      cairo_paint(cr);
      cairo_surface_destroy(s);
    }
    // Spreads pieces over 0.8 of the content's width but only 0.45 of its height, mostly below the
    // centre, which gives the flat heap.
    double tx = src.width / 2.0 + (u(rng) - 0.5) * cw * 0.8,
           ty = src.height / 2.0 + (u(rng) - 0.3) * ch * 0.45;
    CairoOn on(out);
    cairo_t* cr = on.cr();
    // Moves the piece's own centre onto (tx, ty) and turns it there by up to one radian either
    // way.
    cairo_translate(cr, tx, ty);
    cairo_rotate(cr, (u(rng) - 0.5) * 2.0);
    cairo_translate(cr, -sx, -sy);
    cairo_surface_t* s = surfaceOf(bit);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_paint(cr);
    cairo_surface_destroy(s);
  }
  return out;
}

}  // namespace art
