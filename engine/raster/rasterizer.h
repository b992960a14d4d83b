#pragma once
// The CPU rasterizer: convex polygons (triangles, quads) in pixel space into an Image, with
// bilinear texturing, tint, blend functions and an 8-bit stencil. Everything after the vertex
// positions and the texture mapping are rounded to fixed point is integer maths, so a picture is
// byte-identical on every machine.
#include <cstdint>

#include "base/math.h"
#include "raster/blend.h"
#include "raster/image.h"

namespace eng {

// Pixel space: x to the right, y down, pixel (i, j) covers [i, i+1) x [j, j+1).
struct PixelPoint {
  float x = 0, y = 0;
};

// Where pixels land and which stencil rule they obey.
struct Surface {
  Image* color = nullptr;
  uint8_t* stencil = nullptr;  // width * height bytes, or null when no clipping is used
  // Pixels outside [clipX0, clipX1) x [clipY0, clipY1) are never touched.
  int clipX0 = 0, clipY0 = 0, clipX1 = 0, clipY1 = 0;
  // The stencil may cover only a rectangle from (stencilX0, stencilY0), `stencilStride` bytes a
  // row (0: the whole target, width bytes a row); drawing must then stay inside it (clip).
  int stencilX0 = 0, stencilY0 = 0, stencilStride = 0;
  // The colour picture may likewise hold only the rectangle from (colorX0, colorY0), its size.
  int colorX0 = 0, colorY0 = 0;
};

enum class StencilMode : uint8_t {
  Off,    // colour written, stencil ignored
  Test,   // colour written where stencil == ref
  Write,  // no colour; stencil set to `writeValue` where stencil == ref and source alpha > threshold
};

struct StencilState {
  StencilMode mode = StencilMode::Off;
  uint8_t ref = 0;
  uint8_t writeValue = 0;
  int alphaThreshold =
      0;  // 0..255; Write marks pixels whose alpha is above it; < 0 marks every covered pixel
  // Grows to cover every pixel written in Write mode (so it can be undone cheaply).
  int dirtyX0 = 1 << 30, dirtyY0 = 1 << 30, dirtyX1 = -1, dirtyY1 = -1;
};

// What fills the polygon. Texture coordinates are in texels of `texture`; sampling is bilinear and
// clamped to the texel rectangle [clampX0, clampX1) x [clampY0, clampY1) (a sprite frame's rectangle).
struct Paint {
  const Image* texture = nullptr;  // null: solid colour
  // Maps a pixel-space point to texel coordinates: u = ua*x + ub*y + uc, v = va*x + vb*y + vc.
  double ua = 0, ub = 0, uc = 0, va = 0, vb = 0, vc = 0;
  int clampX0 = 0, clampY0 = 0, clampX1 = 0, clampY1 = 0;
  // Premultiplied multiplier: texel * tint / 255 per channel (solid: the colour itself).
  uint8_t tintR = 255, tintG = 255, tintB = 255, tintA = 255;
  BlendFunc blend = BlendFunc::normal();

  // Sets the mapping so that the pixel-space triangle p0 p1 p2 shows texels t0 t1 t2.
  bool mapTriangle(PixelPoint p0, PixelPoint p1, PixelPoint p2, Vec2 t0, Vec2 t1, Vec2 t2);
  // Straight colour and opacity into the premultiplied tint.
  void setTint(Color3B color, uint8_t opacity);
  bool operator==(const Paint&) const = default;
};

// Fills a convex polygon (up to 8 points, any winding). Degenerate polygons draw nothing.
void fillConvex(Surface& surface, StencilState& stencil, const PixelPoint* points, int count,
                const Paint& paint);
inline void fillTriangle(Surface& s, StencilState& st, PixelPoint a, PixelPoint b, PixelPoint c,
                         const Paint& p) {
  PixelPoint pts[3] = {a, b, c};
  fillConvex(s, st, pts, 3, p);
}

// An upright scaled picture (an axis-aligned rectangle whose mapping neither turns nor copies
// 1:1) as fillConvex samples it, before tint and blending: frame columns [x0, x1) of rows
// [y0, y1) into rows y0 - outY0 .. of `out` (x1 - x0 wide). Drawing `out` 1:1 over the same
// polygon with the same tint and blend gives the bytes of drawing the picture. False, and
// nothing written, for any other paint.
bool sampleUpright(const Paint& paint, const PixelPoint* points, int count, int x0, int y0, int x1, int y1,
                   Image& out, int outY0);
bool isUprightScaled(const Paint& paint, const PixelPoint* points, int count);
// Whether the paint samples a picture other than 1:1 (scaled, turned: work worth keeping).
bool resamples(const Paint& paint);

// Restores stencil value `from` to `to` inside the rectangle (the undo of a Write pass).
void replaceStencil(Surface& surface, int x0, int y0, int x1, int y1, uint8_t from, uint8_t to);

// Blends a whole picture onto the surface at an integer offset, 1:1, normal blending (the
// composition fast path, also used by the benchmark against memcpy).
void compositeImage(Surface& surface, const Image& src, int dx, int dy, uint8_t opacity = 255);

// Vector kernels draw the common spans 16 (AVX-512), 8 (AVX2) or 4 (128 bits: SSE2, WebAssembly
// SIMD, NEON) pixels a step, the widest the CPU has, and give exactly the bytes of the scalar
// loops. vectorLanesAvailable() is that width (1: scalar only). setVectorLaneLimit(n) uses nothing
// wider than n pixels a step (1: scalar; tests compare every width) and returns the previous
// limit; it applies to every surface and must not change while a frame is drawn.
int vectorLanesAvailable();
int setVectorLaneLimit(int lanes);

// How a stencil Write pass reads its picture. A mask only asks "is alpha above the threshold?",
// so by default it tests the nearest texel's alpha (integer maths, one load a pixel) instead of
// filtering four. Bilinear marks as the picture is drawn. Returns the previous choice; process-
// wide, and must not change while a frame is drawn.
enum class MaskSampling : uint8_t { Nearest, Bilinear };
MaskSampling setMaskSampling(MaskSampling sampling);

}  // namespace eng
