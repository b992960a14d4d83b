#pragma once
// Inside the rasterizer (not for nodes): the per-pixel integer maths and the span description
// shared by the scalar loops (rasterizer.cpp) and the vector kernels (raster_lanes.inc). The
// vector kernels must give the very bytes these scalar functions give.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "raster/rasterizer.h"

namespace eng::raster {

constexpr uint32_t kRB = 0x00FF00FF;

inline uint32_t load(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline void store(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }
inline uint32_t div255(uint32_t x) { return (x + 128 + ((x + 128) >> 8)) >> 8; }

// Linear mix of two packed pixels, weight f (0..256) on b. Each channel sum stays below 2^16.
__attribute__((always_inline)) inline uint32_t mix(uint32_t a, uint32_t b, uint32_t f) {
  uint32_t g = 256 - f;
  uint32_t rb = (((a & kRB) * g + (b & kRB) * f) >> 8) & kRB;
  uint32_t ag = (((a >> 8) & kRB) * g + ((b >> 8) & kRB) * f) & ~kRB;
  return rb | ag;
}

// src + dst * (1 - src alpha), exact rounding per channel.
__attribute__((always_inline)) inline uint32_t over(uint32_t s, uint32_t d) {
  uint32_t ia = 255 - (s >> 24);
  uint32_t rb = (d & kRB) * ia + 0x00800080;
  rb = ((rb + ((rb >> 8) & kRB)) >> 8) & kRB;
  uint32_t ag = ((d >> 8) & kRB) * ia + 0x00800080;
  ag = (ag + ((ag >> 8) & kRB)) & ~kRB;
  return s + (rb | ag);
}

struct Tint {
  uint32_t r, g, b, a;  // 0..256 multipliers
  bool white;
  bool uniform;  // all four equal: one packed multiply pair
};

__attribute__((always_inline)) inline uint32_t applyTint(uint32_t p, const Tint& t) {
  if (t.uniform) {
    uint32_t rb = (((p & kRB) * t.a) >> 8) & kRB;
    uint32_t ag = (((p >> 8) & kRB) * t.a) & ~kRB;
    return rb | ag;
  }
  uint32_t r = ((p & 0xff) * t.r) >> 8, g = (((p >> 8) & 0xff) * t.g) >> 8;
  uint32_t b = (((p >> 16) & 0xff) * t.b) >> 8, a = ((p >> 24) * t.a) >> 8;
  return r | g << 8 | b << 16 | a << 24;
}

// The texture mapping in 16.16 fixed point; (U, V) at a pixel centre, already shifted by half
// a texel so that the integer part is the upper-left of the four bilinear taps.
struct Mapping {
  int64_t u0, v0, dudx, dudy, dvdx, dvdy;
  const uint8_t* base;
  int stride;               // bytes per row
  int cx0, cy0, cx1, cy1;   // inclusive texel clamp
  double invDudx, invDvdx;  // 1 / dudx and 1 / dvdx (0 for 0), for the vector kernels' set-up
};

enum class Sampler { Solid, Bilinear, Row, Copy };

// Nearest-texel marking of an upright picture: per frame column in [x0, x1) its texel's byte
// offset in a row, and whether that texel passes the threshold in texel row passRow.
struct NearestColumns {
  std::vector<int32_t> off;
  std::vector<uint8_t> pass;
  int x0 = 0, x1 = 0, passRow = -1;
};

// One run of pixels [x0, x1) on row y.
struct SpanJob {
  uint8_t* dst;
  uint8_t* sten;
  int x0, x1, y;
  Mapping m;
  uint32_t solid;
  Tint tint;
  BlendFunc blend;
  StencilState* st;
  int (*vector)(SpanJob&);  // the vector kernel for this span kind, or null
  NearestColumns* cols;     // nearest-texel masks of upright pictures, or null
};

// Nearest-texel marking: the tinted alpha (a * ta) >> 8 of a texel is above the threshold
// exactly when a >= this (0: every texel, 256: none).
inline int nearestLeast(const SpanJob& j) {
  const int ta = j.tint.white ? 256 : int(j.tint.a), threshold = j.st->alphaThreshold;
  if (threshold < 0) return 0;
  return ta == 0 ? 256 : std::min(256, ((threshold + 1) * 256 + ta - 1) / ta);
}

// Vector kernels. Each handles pixels from j.x0 on and returns the first x it left for the
// scalar loop (j.x0 when it handled nothing, e.g. a mapping outside its range). Stencil-write
// kernels mark instead of drawing.
struct VectorKernels {
  using Fn = int (*)(SpanJob&);
  // [blend: normal, one + one, src alpha + one, src alpha + one minus src alpha]
  // [sampler: solid, bilinear, copy][tint][stencil: off, test, write]
  Fn spans[4][3][2][3];
  // One row of compositeImage: src over dst, `count` pixels, opacity multiplier k (0..256).
  int (*compositeRow)(uint8_t* dst, const uint8_t* src, int count, uint32_t k);
  // Upright scaling, one source row across: out[i] = mix(texel at byte off[i], its right
  // neighbour, weight w[i] (in both 16-bit halves)).
  int (*scaleRow)(const uint8_t* row, const int32_t* off, const uint32_t* w, int count, uint32_t* out);
  // out[i] = mix(a[i], b[i], f) (f in both 16-bit halves).
  int (*mixRows)(const uint32_t* a, const uint32_t* b, uint32_t f, int count, uint32_t* out);
  // A stencil Write span through the nearest texel (markNearest in rasterizer.cpp).
  Fn markNearest;
};

// The kernels in use (the widest this CPU has, up to the limit set), or null: scalar only.
const VectorKernels* vectorKernels();
// The widest kernels of at most `lanes` pixels a step this CPU runs (raster_vector.cpp).
const VectorKernels* kernelsUpTo(int lanes);
// The 128-bit kernels, 4 pixels a step, written with portable vector types (raster_portable.cpp).
const VectorKernels* portableKernels();

}  // namespace eng::raster
