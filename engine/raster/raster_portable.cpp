// The vector span kernels at 128 bits (4 pixels a step), for processors without AVX2 and for
// every 128-bit target (WebAssembly SIMD, ARM NEON): the lane operations are the compiler's
// portable vector types, so the one kernel source, raster_lanes.inc, serves them all. The
// operations the portable form would spell slowly (lane by lane, or through a call) use the SSE2
// or WebAssembly instruction where there is one.
#include "raster/raster_pixels.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace eng::raster {
namespace {

namespace v128 {
#define LANE_FN __attribute__((always_inline)) inline
#define LANE_KERNEL
typedef uint32_t I __attribute__((vector_size(16)));
typedef I M;  // lanes all ones or all zeros
typedef int32_t S32 __attribute__((vector_size(16)));
typedef uint16_t U16 __attribute__((vector_size(16)));
typedef uint8_t U8 __attribute__((vector_size(16)));
typedef int8_t S8 __attribute__((vector_size(16)));
typedef uint64_t U64 __attribute__((vector_size(16)));
constexpr int N = 4;

LANE_FN I splat(uint32_t x) { return I{x, x, x, x}; }
LANE_FN I zero() { return I{0, 0, 0, 0}; }
LANE_FN I laneIndex() { return I{0, 1, 2, 3}; }
LANE_FN I and_(I a, I b) { return a & b; }
LANE_FN I or_(I a, I b) { return a | b; }
LANE_FN I andnot(I a, I b) { return ~a & b; }
LANE_FN I add16(I a, I b) { return I(U16(a) + U16(b)); }
LANE_FN I sub16(I a, I b) { return I(U16(a) - U16(b)); }
LANE_FN I add32(I a, I b) { return a + b; }
LANE_FN I sub32(I a, I b) { return a - b; }
LANE_FN I mullo16(I a, I b) { return I(U16(a) * U16(b)); }
LANE_FN I mullo32(I a, I b) { return a * b; }

// Saturating byte add.
LANE_FN I addsu8(I a, I b) {
#if defined(__SSE2__)
  return I(_mm_adds_epu8(__m128i(a), __m128i(b)));
#elif defined(__wasm_simd128__)
  return I(wasm_u8x16_add_sat(v128_t(a), v128_t(b)));
#else
  U8 s = U8(a) + U8(b);
  return I(s | U8(s < U8(a)));  // a carry out sets the byte to 255
#endif
}

// The high half of each 16-bit field times 257: (t + (t >> 8)) >> 8 for t up to 65280.
LANE_FN I hi257(I t) {
#if defined(__SSE2__)
  return I(_mm_mulhi_epu16(__m128i(t), _mm_set1_epi16(257)));
#else
  return I((U16(t) + (U16(t) >> 8)) >> 8);  // no 16-bit high multiply here: three plain steps
#endif
}

LANE_FN I select(M m, I a, I b) {  // m ? b : a
#if defined(__wasm_simd128__)
  return I(wasm_v128_bitselect(v128_t(b), v128_t(a), v128_t(m)));
#else
  return (b & m) | (a & ~m);
#endif
}
LANE_FN M cmpgt32(I a, I b) { return M(S32(a) > S32(b)); }
LANE_FN M cmpeq32(I a, I b) { return M(a == b); }
#if defined(__wasm_simd128__)
LANE_FN I min32(I a, I b) { return I(wasm_i32x4_min(v128_t(a), v128_t(b))); }
LANE_FN I max32(I a, I b) { return I(wasm_i32x4_max(v128_t(a), v128_t(b))); }
#else
LANE_FN I min32(I a, I b) { return select(cmpgt32(a, b), a, b); }
LANE_FN I max32(I a, I b) { return select(cmpgt32(a, b), b, a); }
#endif
template <int S>
LANE_FN I srli16(I a) {
  return I(U16(a) >> S);
}
template <int S>
LANE_FN I slli16(I a) {
  return I(U16(a) << S);
}
template <int S>
LANE_FN I srli32(I a) {
  return a >> S;
}
template <int S>
LANE_FN I slli32(I a) {
  return a << S;
}
template <int S>
LANE_FN I srai32(I a) {
  return I(S32(a) >> S);
}
LANE_FN M maskAnd(M a, M b) { return a & b; }
LANE_FN unsigned maskBits(M m) {
#if defined(__SSE2__)
  return unsigned(_mm_movemask_ps(_mm_castsi128_ps(__m128i(m))));
#elif defined(__wasm_simd128__)
  return unsigned(wasm_i32x4_bitmask(v128_t(m)));
#else
  return (m[0] >> 31) | (m[1] >> 31) << 1 | (m[2] >> 31) << 2 | (m[3] >> 31) << 3;
#endif
}
LANE_FN M allLanes() { return splat(0xffffffffu); }
LANE_FN M firstLanes(int n) { return M(S32{0, 1, 2, 3} < S32{n, n, n, n}); }
LANE_FN bool isZero(I v) {
#if defined(__wasm_simd128__)
  return !wasm_v128_any_true(v128_t(v));
#else
  U64 w = U64(v);
  return (w[0] | w[1]) == 0;
#endif
}

// Partial steps touch only the first lanes (`lanes` always holds the first n).
LANE_FN int laneCount(M lanes) { return __builtin_popcount(maskBits(lanes)); }

#if defined(__wasm_simd128__)
// A memcpy of a length known only at run time is a call here: partial steps load and store their
// one, two or three pixels as lanes instead.
template <bool kPartial>
LANE_FN I loadPixels(const uint8_t* p, M lanes) {
  if constexpr (!kPartial) return I(wasm_v128_load(p));
  int n = laneCount(lanes);
  if (n == 1) return I(wasm_v128_load32_zero(p));
  v128_t v = wasm_v128_load64_zero(p);
  return I(n == 2 ? v : wasm_v128_load32_lane(p + 8, v, 2));
}

template <bool kPartial>
LANE_FN void storePixels(uint8_t* p, M lanes, I v) {
  if constexpr (!kPartial) return wasm_v128_store(p, v128_t(v));
  int n = laneCount(lanes);
  if (n == 1) return wasm_v128_store32_lane(p, v128_t(v), 0);
  wasm_v128_store64_lane(p, v128_t(v), 0);
  if (n == 3) wasm_v128_store32_lane(p + 8, v128_t(v), 2);
}
#else
template <bool kPartial>
LANE_FN I loadPixels(const uint8_t* p, M lanes) {
  I v = zero();
  std::memcpy(&v, p, kPartial ? size_t(laneCount(lanes)) * 4 : 16);
  return v;
}

template <bool kPartial>
LANE_FN void storePixels(uint8_t* p, M lanes, I v) {
  std::memcpy(p, &v, kPartial ? size_t(laneCount(lanes)) * 4 : 16);
}
#endif

template <bool kPartial>
LANE_FN I loadStencil(const uint8_t* s, int n) {
  uint32_t b = 0;
  if constexpr (kPartial)
    for (int i = 0; i < n; ++i) b |= uint32_t(s[i]) << (8 * i);
  else
    std::memcpy(&b, s, 4);
#if defined(__wasm_simd128__)
  return I(wasm_u32x4_extend_low_u16x8(wasm_u16x8_extend_low_u8x16(wasm_u32x4_make(b, 0, 0, 0))));
#else
  return I{b & 0xff, b >> 8 & 0xff, b >> 16 & 0xff, b >> 24};
#endif
}

template <bool kPartial>
LANE_FN void storeStencil(uint8_t* s, int n, M mark, uint8_t value) {
  int count = kPartial ? n : 4;
  for (int i = 0; i < count; ++i)
    if (mark[i]) s[i] = value;
}

// Both taps of a row at each lane's byte offset (neighbours: one 64-bit load each), pulled
// apart into the left and right texels in lane order.
LANE_FN void tapPairs(const uint8_t* row, I off, I& left, I& right) {
#if defined(__wasm_simd128__)
  I lo = I(wasm_v128_load64_lane(row + off[1], wasm_v128_load64_zero(row + off[0]), 1));
  I hi = I(wasm_v128_load64_lane(row + off[3], wasm_v128_load64_zero(row + off[2]), 1));
#else
  uint64_t q[4];
  for (int i = 0; i < 4; ++i) std::memcpy(&q[i], row + off[i], 8);
  I lo = I(U64{q[0], q[1]}), hi = I(U64{q[2], q[3]});
#endif
  left = __builtin_shufflevector(lo, hi, 0, 2, 4, 6);
  right = __builtin_shufflevector(lo, hi, 1, 3, 5, 7);
}

#include "raster/raster_lanes.inc"

#if defined(__wasm_simd128__)
// The browser's copies of upright pictures (no tint, no stencil, drawn over), 16 pixels a step:
// with only 128-bit lanes, testing and branching every 4 pixels is what a copy costs there. A step
// of opaque texels is stored as it is, one of clear texels (every byte zero, which the blend leaves
// as it was) is skipped, and any other goes through the shared kernel's 4-pixel steps.
LANE_KERNEL int copyOverWide(SpanJob& j) {
  const Mapping& m = j.m;
  int64_t iu = (m.u0 + m.dudx * j.x0 + m.dudy * j.y) >> 16;
  int64_t iv = (m.v0 + m.dvdx * j.x0 + m.dvdy * j.y) >> 16;
  if (iu < m.cx0 || iu > m.cx1) return j.x0;  // the scalar loop clamps
  int end = int(std::min<int64_t>(j.x1, j.x0 + (m.cx1 - iu + 1)));
  SpanWalk<kCopy, false, kOff, kNormalBlend> w(j);
  w.copyAt = m.base + size_t(std::clamp<int64_t>(iv, m.cy0, m.cy1)) * size_t(m.stride) + size_t(iu) * 4;
  const v128_t alpha = wasm_i32x4_splat(int32_t(0xff000000));
  int x = j.x0;
  for (; x + 4 * N <= end; x += 4 * N) {
    const uint8_t* s = w.copyAt + size_t(x - j.x0) * 4;
    v128_t p[4];
    for (int k = 0; k < 4; ++k) p[k] = wasm_v128_load(s + 16 * k);
    v128_t all = wasm_v128_and(wasm_v128_and(p[0], p[1]), wasm_v128_and(p[2], p[3]));
    if (wasm_i32x4_all_true(wasm_i32x4_eq(wasm_v128_and(all, alpha), alpha))) {
      uint8_t* o = j.dst + size_t(x) * 4;
      for (int k = 0; k < 4; ++k) wasm_v128_store(o + 16 * k, p[k]);
      continue;
    }
    if (!wasm_v128_any_true(wasm_v128_or(wasm_v128_or(p[0], p[1]), wasm_v128_or(p[2], p[3])))) continue;
    for (int k = 0; k < 4; ++k) w.template step<false>(x + k * N, N);
  }
  for (; x + N <= end; x += N) w.template step<false>(x, N);
  if (x < end) w.template step<true>(x, end - x);
  return end;
}

VectorKernels browserTable() {
  VectorKernels k = makeTable();
  k.spans[kNormalBlend][kCopy][0][kOff] = copyOverWide;
  return k;
}
#endif
#undef LANE_FN
#undef LANE_KERNEL
}  // namespace v128

}  // namespace

const VectorKernels* portableKernels() {
#if defined(__wasm_simd128__)
  static const VectorKernels table = v128::browserTable();
#else
  static const VectorKernels table = v128::makeTable();
#endif
  return &table;
}

}  // namespace eng::raster
