// The vector span kernels for x86-64: AVX2 (8 pixels a step) and AVX-512 (16). Each set of lane
// operations below feeds the one kernel source, raster_lanes.inc. Only these functions are
// compiled for those instruction sets (per-function target), and they run only when the CPU
// reports them, so the library still runs on any x86-64; below them, and on every other
// target, the 128-bit kernels of raster_portable.cpp draw.
#include "raster/raster_pixels.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>

namespace eng::raster {
namespace {

namespace avx2 {
#define LANE_FN __attribute__((target("avx2"), always_inline)) inline
#define LANE_KERNEL __attribute__((target("avx2")))
using I = __m256i;
using M = __m256i;  // lanes all ones or all zeros
constexpr int N = 8;

LANE_FN I splat(uint32_t x) { return _mm256_set1_epi32(int(x)); }
LANE_FN I zero() { return _mm256_setzero_si256(); }
LANE_FN I laneIndex() { return _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7); }
LANE_FN I and_(I a, I b) { return _mm256_and_si256(a, b); }
LANE_FN I or_(I a, I b) { return _mm256_or_si256(a, b); }
LANE_FN I andnot(I a, I b) { return _mm256_andnot_si256(a, b); }  // ~a & b
LANE_FN I add16(I a, I b) { return _mm256_add_epi16(a, b); }
LANE_FN I sub16(I a, I b) { return _mm256_sub_epi16(a, b); }
LANE_FN I add32(I a, I b) { return _mm256_add_epi32(a, b); }
LANE_FN I sub32(I a, I b) { return _mm256_sub_epi32(a, b); }
LANE_FN I mullo16(I a, I b) { return _mm256_mullo_epi16(a, b); }
LANE_FN I addsu8(I a, I b) { return _mm256_adds_epu8(a, b); }
// The high half of each 16-bit field times 257: (t + (t >> 8)) >> 8 for t up to 65280.
LANE_FN I hi257(I t) { return _mm256_mulhi_epu16(t, _mm256_set1_epi32(0x01010101)); }
LANE_FN I mullo32(I a, I b) { return _mm256_mullo_epi32(a, b); }
LANE_FN I min32(I a, I b) { return _mm256_min_epi32(a, b); }
LANE_FN I max32(I a, I b) { return _mm256_max_epi32(a, b); }
template <int S>
LANE_FN I srli16(I a) {
  return _mm256_srli_epi16(a, S);
}
template <int S>
LANE_FN I slli16(I a) {
  return _mm256_slli_epi16(a, S);
}
template <int S>
LANE_FN I srli32(I a) {
  return _mm256_srli_epi32(a, S);
}
template <int S>
LANE_FN I slli32(I a) {
  return _mm256_slli_epi32(a, S);
}
template <int S>
LANE_FN I srai32(I a) {
  return _mm256_srai_epi32(a, S);
}
LANE_FN M cmpgt32(I a, I b) { return _mm256_cmpgt_epi32(a, b); }
LANE_FN M cmpeq32(I a, I b) { return _mm256_cmpeq_epi32(a, b); }
LANE_FN I select(M m, I a, I b) { return _mm256_blendv_epi8(a, b, m); }  // m ? b : a
LANE_FN M maskAnd(M a, M b) { return _mm256_and_si256(a, b); }
LANE_FN unsigned maskBits(M m) { return unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(m))); }
LANE_FN M allLanes() { return _mm256_set1_epi32(-1); }
LANE_FN M firstLanes(int n) { return _mm256_cmpgt_epi32(splat(uint32_t(n)), laneIndex()); }
LANE_FN bool isZero(I v) { return _mm256_testz_si256(v, v); }

template <bool kPartial>
LANE_FN I loadPixels(const uint8_t* p, M lanes) {
  if constexpr (kPartial) return _mm256_maskload_epi32(reinterpret_cast<const int*>(p), lanes);
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

template <bool kPartial>
LANE_FN void storePixels(uint8_t* p, M lanes, I v) {
  if constexpr (kPartial)
    _mm256_maskstore_epi32(reinterpret_cast<int*>(p), lanes, v);
  else
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

// The stencil bytes of the lanes, one per lane; a partial step reads no byte past the row.
template <bool kPartial>
LANE_FN I loadStencil(const uint8_t* s, int n) {
  uint64_t v = 0;
  std::memcpy(&v, s, kPartial ? size_t(n) : 8);
  return _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(int64_t(v)));
}

template <bool kPartial>
LANE_FN void storeStencil(uint8_t* s, int n, M mark, uint8_t value) {
  __m128i w = _mm_packs_epi32(_mm256_castsi256_si128(mark), _mm256_extracti128_si256(mark, 1));
  uint64_t old = 0;
  std::memcpy(&old, s, kPartial ? size_t(n) : 8);
  __m128i bytes =
      _mm_blendv_epi8(_mm_cvtsi64_si128(int64_t(old)), _mm_set1_epi8(char(value)), _mm_packs_epi16(w, w));
  uint64_t out = uint64_t(_mm_cvtsi128_si64(bytes));
  std::memcpy(s, &out, kPartial ? size_t(n) : 8);
}

// The texel pairs at byte offsets a (low half) and b (high half).
LANE_FN __m128i pair2(const uint8_t* row, int a, int b) {
  return _mm_unpacklo_epi64(_mm_loadu_si64(row + a), _mm_loadu_si64(row + b));  // any alignment
}

// The texel pairs at byte offsets a, b (low half) and c, d (high half).
LANE_FN __m256 pairs4(const uint8_t* row, int a, int b, int c, int d) {
  return _mm256_castsi256_ps(
      _mm256_inserti128_si256(_mm256_castsi128_si256(pair2(row, a, b)), pair2(row, c, d), 1));
}

// Both taps of a row at each lane's byte offset (they are neighbours: one 64-bit load each).
// Pixels 0 1 4 5 and 2 3 6 7 loaded apart come back in order from the shuffles.
LANE_FN void tapPairs(const uint8_t* row, I off, I& left, I& right) {
  alignas(32) int o[8];
  _mm256_store_si256(reinterpret_cast<__m256i*>(o), off);
  __m256 a = pairs4(row, o[0], o[1], o[4], o[5]), b = pairs4(row, o[2], o[3], o[6], o[7]);
  left = _mm256_castps_si256(_mm256_shuffle_ps(a, b, 0x88));
  right = _mm256_castps_si256(_mm256_shuffle_ps(a, b, 0xDD));
}

#include "raster/raster_lanes.inc"
#undef LANE_FN
#undef LANE_KERNEL
}  // namespace avx2

namespace avx512 {
#define LANE_FN __attribute__((target("avx512f,avx512bw,avx512vl,avx512dq"), always_inline)) inline
#define LANE_KERNEL __attribute__((target("avx512f,avx512bw,avx512vl,avx512dq")))
using I = __m512i;
using M = __mmask16;
constexpr int N = 16;

LANE_FN I splat(uint32_t x) { return _mm512_set1_epi32(int(x)); }
LANE_FN I zero() { return _mm512_setzero_si512(); }
LANE_FN I laneIndex() { return _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15); }
LANE_FN I and_(I a, I b) { return _mm512_and_si512(a, b); }
LANE_FN I or_(I a, I b) { return _mm512_or_si512(a, b); }
LANE_FN I andnot(I a, I b) { return _mm512_andnot_si512(a, b); }  // ~a & b
LANE_FN I add16(I a, I b) { return _mm512_add_epi16(a, b); }
LANE_FN I sub16(I a, I b) { return _mm512_sub_epi16(a, b); }
LANE_FN I add32(I a, I b) { return _mm512_add_epi32(a, b); }
LANE_FN I sub32(I a, I b) { return _mm512_sub_epi32(a, b); }
LANE_FN I mullo16(I a, I b) { return _mm512_mullo_epi16(a, b); }
LANE_FN I addsu8(I a, I b) { return _mm512_adds_epu8(a, b); }
LANE_FN I hi257(I t) { return _mm512_mulhi_epu16(t, _mm512_set1_epi32(0x01010101)); }
LANE_FN I mullo32(I a, I b) { return _mm512_mullo_epi32(a, b); }
LANE_FN I min32(I a, I b) { return _mm512_min_epi32(a, b); }
LANE_FN I max32(I a, I b) { return _mm512_max_epi32(a, b); }
template <int S>
LANE_FN I srli16(I a) {
  return _mm512_srli_epi16(a, S);
}
template <int S>
LANE_FN I slli16(I a) {
  return _mm512_slli_epi16(a, S);
}
template <int S>
LANE_FN I srli32(I a) {
  return _mm512_srli_epi32(a, S);
}
template <int S>
LANE_FN I slli32(I a) {
  return _mm512_slli_epi32(a, S);
}
template <int S>
LANE_FN I srai32(I a) {
  return _mm512_srai_epi32(a, S);
}
LANE_FN M cmpgt32(I a, I b) { return _mm512_cmpgt_epi32_mask(a, b); }
LANE_FN M cmpeq32(I a, I b) { return _mm512_cmpeq_epi32_mask(a, b); }
LANE_FN I select(M m, I a, I b) { return _mm512_mask_blend_epi32(m, a, b); }  // m ? b : a
LANE_FN M maskAnd(M a, M b) { return M(a & b); }
LANE_FN unsigned maskBits(M m) { return unsigned(m); }
LANE_FN M allLanes() { return M(0xFFFF); }
LANE_FN M firstLanes(int n) { return M((1u << n) - 1); }  // n < 16
LANE_FN bool isZero(I v) { return _mm512_test_epi32_mask(v, v) == 0; }

template <bool kPartial>
LANE_FN I loadPixels(const uint8_t* p, M lanes) {
  if constexpr (kPartial) return _mm512_maskz_loadu_epi32(lanes, p);
  return _mm512_loadu_si512(p);
}

template <bool kPartial>
LANE_FN void storePixels(uint8_t* p, M lanes, I v) {
  if constexpr (kPartial)
    _mm512_mask_storeu_epi32(p, lanes, v);
  else
    _mm512_storeu_si512(p, v);
}

template <bool kPartial>
LANE_FN I loadStencil(const uint8_t* s, int n) {
  __m128i bytes = kPartial ? _mm_maskz_loadu_epi8(__mmask16((1u << n) - 1), s)
                           : _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
  return _mm512_cvtepu8_epi32(bytes);
}

template <bool kPartial>
LANE_FN void storeStencil(uint8_t* s, int, M mark, uint8_t value) {
  _mm_mask_storeu_epi8(s, mark, _mm_set1_epi8(char(value)));  // marks never cover lanes past the span
}

LANE_FN __m128i pair2(const uint8_t* row, int a, int b) {
  return _mm_unpacklo_epi64(_mm_loadu_si64(row + a), _mm_loadu_si64(row + b));  // any alignment
}

// Eight pairs (pixels i .. i+7 of the offsets) in one register.
LANE_FN __m512i pairs8(const uint8_t* row, const int* o) {
  __m512i v = _mm512_castsi128_si512(pair2(row, o[0], o[1]));
  v = _mm512_inserti64x2(v, pair2(row, o[2], o[3]), 1);
  v = _mm512_inserti64x2(v, pair2(row, o[4], o[5]), 2);
  return _mm512_inserti64x2(v, pair2(row, o[6], o[7]), 3);
}

// Both taps of a row at each lane's byte offset (neighbours: one 64-bit load each), then the
// left and right texels of the sixteen pairs pulled apart in lane order.
LANE_FN void tapPairs(const uint8_t* row, I off, I& left, I& right) {
  alignas(64) int o[16];
  _mm512_store_si512(o, off);
  __m512i a = pairs8(row, o), b = pairs8(row, o + 8);
  const __m512i even = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
  const __m512i odd = _mm512_setr_epi32(1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31);
  left = _mm512_permutex2var_epi32(a, even, b);
  right = _mm512_permutex2var_epi32(a, odd, b);
}

#include "raster/raster_lanes.inc"
#undef LANE_FN
#undef LANE_KERNEL
}  // namespace avx512

}  // namespace

const VectorKernels* kernelsUpTo(int lanes) {
  static const VectorKernels table8 = avx2::makeTable(), table16 = avx512::makeTable();
  static const bool has8 = __builtin_cpu_supports("avx2");
  static const bool has16 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                            __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq");
  if (lanes >= 16 && has16) return &table16;
  if (lanes >= 8 && has8) return &table8;
  return lanes >= 4 ? portableKernels() : nullptr;
}

}  // namespace eng::raster

#else

namespace eng::raster {
const VectorKernels* kernelsUpTo(int lanes) { return lanes >= 4 ? portableKernels() : nullptr; }
}  // namespace eng::raster

#endif
