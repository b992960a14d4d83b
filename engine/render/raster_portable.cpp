// The vector span kernels at 128 bits (4 pixels a step), for processors without AVX2 and for
// every 128-bit target (WebAssembly SIMD, ARM NEON): the lane operations are the compiler's
// portable vector types, so the one kernel source, raster_lanes.inc, serves them all. A few
// operations the portable form would spell slowly use the instruction where there is one.
#include "render/raster_pixels.h"

#if defined(__SSE2__)
#include <emmintrin.h>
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
#else
  U8 s = U8(a) + U8(b);
  return I(s | U8(s < U8(a)));  // a carry out sets the byte to 255
#endif
}

// High half of each 16-bit product.
LANE_FN I mulhiu16(I a, I b) {
#if defined(__SSE2__)
  return I(_mm_mulhi_epu16(__m128i(a), __m128i(b)));
#else
  typedef uint32_t U32x8 __attribute__((vector_size(32)));
  U32x8 p = __builtin_convertvector(U16(a), U32x8) * __builtin_convertvector(U16(b), U32x8);
  return I(__builtin_convertvector(p >> 16, U16));
#endif
}

LANE_FN I select(M m, I a, I b) { return (b & m) | (a & ~m); }  // m ? b : a
LANE_FN M cmpgt32(I a, I b) { return M(S32(a) > S32(b)); }
LANE_FN M cmpeq32(I a, I b) { return M(a == b); }
LANE_FN I min32(I a, I b) { return select(cmpgt32(a, b), a, b); }
LANE_FN I max32(I a, I b) { return select(cmpgt32(a, b), b, a); }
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
#else
  return (m[0] >> 31) | (m[1] >> 31) << 1 | (m[2] >> 31) << 2 | (m[3] >> 31) << 3;
#endif
}
LANE_FN M allLanes() { return splat(0xffffffffu); }
LANE_FN M firstLanes(int n) { return M(S32{0, 1, 2, 3} < S32{n, n, n, n}); }
LANE_FN bool isZero(I v) {
  U64 w = U64(v);
  return (w[0] | w[1]) == 0;
}

// Partial steps touch only the first lanes (`lanes` always holds the first n).
LANE_FN int laneCount(M lanes) { return __builtin_popcount(maskBits(lanes)); }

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

template <bool kPartial>
LANE_FN I loadStencil(const uint8_t* s, int n) {
  uint32_t b = 0;
  std::memcpy(&b, s, kPartial ? size_t(n) : 4);
  return I{b & 0xff, b >> 8 & 0xff, b >> 16 & 0xff, b >> 24};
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
  uint64_t q[4];
  for (int i = 0; i < 4; ++i) std::memcpy(&q[i], row + off[i], 8);
  I lo = I(U64{q[0], q[1]}), hi = I(U64{q[2], q[3]});
  left = __builtin_shufflevector(lo, hi, 0, 2, 4, 6);
  right = __builtin_shufflevector(lo, hi, 1, 3, 5, 7);
}

#include "render/raster_lanes.inc"
#undef LANE_FN
#undef LANE_KERNEL
}  // namespace v128

}  // namespace

const VectorKernels* portableKernels() {
  static const VectorKernels table = v128::makeTable();
  return &table;
}

}  // namespace eng::raster
