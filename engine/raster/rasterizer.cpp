#include "raster/rasterizer.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "raster/raster_pixels.h"

namespace eng {
static_assert(std::endian::native == std::endian::little, "pixels are packed little-endian");

namespace {

using namespace raster;

constexpr int kSub = 256;  // sub-pixel steps per pixel for vertex positions

std::atomic<int> gLaneLimit{64};  // no limit below the widest kernels
std::atomic<MaskSampling> gMaskSampling{MaskSampling::Nearest};

uint32_t factor(BlendFactor f, uint32_t s, uint32_t d, int channel) {
  uint32_t sc = (s >> (channel * 8)) & 0xff, dc = (d >> (channel * 8)) & 0xff;
  switch (f) {
    case BlendFactor::Zero:
      return 0;
    case BlendFactor::One:
      return 255;
    case BlendFactor::SrcColor:
      return sc;
    case BlendFactor::OneMinusSrcColor:
      return 255 - sc;
    case BlendFactor::SrcAlpha:
      return s >> 24;
    case BlendFactor::OneMinusSrcAlpha:
      return 255 - (s >> 24);
    case BlendFactor::DstAlpha:
      return d >> 24;
    case BlendFactor::OneMinusDstAlpha:
      return 255 - (d >> 24);
    case BlendFactor::DstColor:
      return dc;
    case BlendFactor::OneMinusDstColor:
      return 255 - dc;
  }
  return 0;
}

uint32_t blendGeneric(uint32_t s, uint32_t d, BlendFunc b) {
  uint32_t out = 0;
  for (int c = 0; c < 4; ++c) {
    uint32_t sc = (s >> (c * 8)) & 0xff, dc = (d >> (c * 8)) & 0xff;
    uint32_t v = div255(sc * factor(b.src, s, d, c) + dc * factor(b.dst, s, d, c));
    out |= std::min<uint32_t>(v, 255) << (c * 8);
  }
  return out;
}

inline int64_t toFixed(double v) { return int64_t(std::llround(v * 65536.0)); }

Mapping makeMapping(const Paint& p) {
  Mapping m;
  m.dudx = toFixed(p.ua), m.dudy = toFixed(p.ub), m.dvdx = toFixed(p.va), m.dvdy = toFixed(p.vb);
  m.u0 = toFixed(p.ua * 0.5 + p.ub * 0.5 + p.uc - 0.5);
  m.v0 = toFixed(p.va * 0.5 + p.vb * 0.5 + p.vc - 0.5);
  // Texel-exact placement: snap tiny rounding residue so 1:1 pictures copy without blur.
  auto snap = [](int64_t& v) {
    int64_t r = v & 0xffff;
    if (r <= 4)
      v -= r;
    else if (r >= 0x10000 - 4)
      v += 0x10000 - r;
  };
  if (m.dudx == 65536 && m.dudy == 0) snap(m.u0);
  if (m.dvdy == 65536 && m.dvdx == 0) snap(m.v0);
  const Image& t = *p.texture;
  m.base = t.data();
  m.stride = t.width() * 4;
  m.cx0 = std::clamp(p.clampX0, 0, t.width() - 1);
  m.cx1 = std::clamp(p.clampX1 - 1, m.cx0, t.width() - 1);
  m.cy0 = std::clamp(p.clampY0, 0, t.height() - 1);
  m.cy1 = std::clamp(p.clampY1 - 1, m.cy0, t.height() - 1);
  m.invDudx = m.dudx ? 1.0 / double(m.dudx) : 0.0;
  m.invDvdx = m.dvdx ? 1.0 / double(m.dvdx) : 0.0;
  return m;
}

__attribute__((always_inline)) inline uint32_t sampleBilinear(const Mapping& m, int64_t u, int64_t v) {
  int iu = int(u >> 16), iv = int(v >> 16);
  uint32_t fu = uint32_t(u >> 8) & 0xff, fv = uint32_t(v >> 8) & 0xff;
  int x0, x1, y0, y1;
  if (iu >= m.cx0 && iu < m.cx1) {
    x0 = iu, x1 = iu + 1;
  } else {
    x0 = std::clamp(iu, m.cx0, m.cx1), x1 = std::clamp(iu + 1, m.cx0, m.cx1);
  }
  if (iv >= m.cy0 && iv < m.cy1) {
    y0 = iv, y1 = iv + 1;
  } else {
    y0 = std::clamp(iv, m.cy0, m.cy1), y1 = std::clamp(iv + 1, m.cy0, m.cy1);
  }
  const uint8_t* r0 = m.base + size_t(y0) * m.stride;
  const uint8_t* r1 = m.base + size_t(y1) * m.stride;
  uint32_t p00 = load(r0 + x0 * 4), p01 = load(r0 + x1 * 4);
  uint32_t p10 = load(r1 + x0 * 4), p11 = load(r1 + x1 * 4);
  if ((p00 | p01 | p10 | p11) == 0) return 0;  // fully transparent: nothing to mix
  if (p00 == p01 && p10 == p11 && p00 == p10) return p00;
  return mix(mix(p00, p01, fu), mix(p10, p11, fu), fv);
}

template <Sampler S>
__attribute__((always_inline)) inline uint32_t fetch(const SpanJob& j, int64_t u, int64_t v,
                                                     const uint8_t* row, uint32_t fv) {
  if constexpr (S == Sampler::Solid) {
    return j.solid;
  } else if constexpr (S == Sampler::Bilinear) {
    return sampleBilinear(j.m, u, v);
  } else if constexpr (S == Sampler::Copy) {
    int iu = std::clamp(int(u >> 16), j.m.cx0, j.m.cx1);
    return load(row + iu * 4);
  } else {
    // Row: v is constant along the span; `row` is the upper tap row and row + stride the lower.
    int iu = int(u >> 16);
    uint32_t fu = uint32_t(u >> 8) & 0xff;
    int x0, x1;
    if (iu >= j.m.cx0 && iu < j.m.cx1) {
      x0 = iu, x1 = iu + 1;
    } else {
      x0 = std::clamp(iu, j.m.cx0, j.m.cx1), x1 = std::clamp(iu + 1, j.m.cx0, j.m.cx1);
    }
    const uint8_t* r1 = row + j.m.stride;  // stride is 0 when both taps share a row
    uint32_t p00 = load(row + x0 * 4), p01 = load(row + x1 * 4);
    uint32_t p10 = load(r1 + x0 * 4), p11 = load(r1 + x1 * 4);
    if ((p00 | p01 | p10 | p11) == 0) return 0;
    if (p00 == p01 && p10 == p11 && p00 == p10) return p00;
    return mix(mix(p00, p01, fu), mix(p10, p11, fu), fv);
  }
}

template <Sampler S, bool kTint, bool kNormal, StencilMode kSt>
void runSpan(SpanJob& j) {
  if (j.vector) j.x0 = j.vector(j);  // whole groups; the loop below finishes the span
  int64_t u = 0, v = 0;
  const uint8_t* row = nullptr;
  uint32_t fv = 0;
  if constexpr (S != Sampler::Solid) {
    u = j.m.u0 + j.m.dudx * j.x0 + j.m.dudy * j.y;
    v = j.m.v0 + j.m.dvdx * j.x0 + j.m.dvdy * j.y;
    if constexpr (S == Sampler::Row || S == Sampler::Copy) {
      int iv = int(v >> 16);
      fv = uint32_t(v >> 8) & 0xff;
      int y0 = std::clamp(iv, j.m.cy0, j.m.cy1), y1 = std::clamp(iv + 1, j.m.cy0, j.m.cy1);
      row = j.m.base + size_t(y0) * j.m.stride;
      j.m.stride = (y1 - y0) * j.m.stride;  // local copy: distance to the lower tap row
    }
  }
  uint8_t* d = j.dst + j.x0 * 4;
  uint8_t* s = j.sten ? j.sten + j.x0 : nullptr;
  for (int x = j.x0; x < j.x1; ++x, d += 4) {
    if constexpr (kSt != StencilMode::Off) {
      if (*s != j.st->ref) {  // NOLINT(clang-analyzer-core.NullDereference): a stencil mode brings its row
        ++s;
        if constexpr (S != Sampler::Solid) u += j.m.dudx, v += j.m.dvdx;
        continue;
      }
    }
    uint32_t src = fetch<S>(j, u, v, row, fv);
    if constexpr (S != Sampler::Solid) u += j.m.dudx, v += j.m.dvdx;
    if constexpr (kTint) src = applyTint(src, j.tint);
    if constexpr (kSt == StencilMode::Write) {
      if (int(src >> 24) > j.st->alphaThreshold) {
        *s = j.st->writeValue;
        j.st->dirtyX0 = std::min(j.st->dirtyX0, x), j.st->dirtyX1 = std::max(j.st->dirtyX1, x + 1);
        j.st->dirtyY0 = std::min(j.st->dirtyY0, j.y), j.st->dirtyY1 = std::max(j.st->dirtyY1, j.y + 1);
      }
      ++s;
      continue;
    } else {
      if constexpr (kSt == StencilMode::Test) ++s;
      if constexpr (kNormal) {
        if (src == 0) continue;
        if ((src >> 24) == 255)
          store(d, src);
        else
          store(d, over(src, load(d)));
      } else {
        store(d, blendGeneric(src, load(d), j.blend));
      }
    }
  }
}

// A stencil Write span through the nearest texel: the tinted alpha of the texel whose centre is
// closest, tested against the threshold. The mapping's u0/v0 sit half a texel up-left (the
// bilinear taps), so half a texel back gives the nearest. Branch-free: masks' edges and the
// stencil's pattern defeat prediction.
void markNearest(SpanJob& j) {
  const Mapping& m = j.m;
  const StencilState& st = *j.st;
  int64_t u = m.u0 + 0x8000 + m.dudx * j.x0 + m.dudy * j.y;
  int64_t v = m.v0 + 0x8000 + m.dvdx * j.x0 + m.dvdy * j.y;
  const int least = nearestLeast(j);
  const uint8_t ref = st.ref, value = st.writeValue;
  const uint8_t* alpha = m.base + 3;
  uint8_t* s = j.sten;
  int first = INT32_MAX, last = -1;
  auto texel = [](int64_t t, int lo, int hi) { return int(std::clamp<int64_t>(t >> 16, lo, hi)); };
  auto mark = [&](int x, uint8_t a) {
    uint8_t cur = s[x];
    bool hit = (cur == ref) & (int(a) >= least);
    s[x] = hit ? value : cur;
    first = std::min(first, hit ? x : INT32_MAX), last = hit ? x : last;
  };
  if (j.cols && j.x0 >= j.cols->x0 && j.x1 <= j.cols->x1) {
    // Upright: which columns pass is worked out once per texel row (a mask enlarged to the
    // frame reads each row several times); a frame row then only ands that with the stencil.
    NearestColumns& c = *j.cols;
    int texRow = texel(v, m.cy0, m.cy1);
    if (c.passRow != texRow) {
      const uint8_t* row = alpha + size_t(texRow) * size_t(m.stride);
      for (size_t i = 0; i < c.off.size(); ++i) c.pass[i] = int(row[c.off[i]]) >= least;
      c.passRow = texRow;
    }
    const uint8_t* pass = c.pass.data() - c.x0;
    int x0 = j.x0, x1 = j.x1;
    while (x0 < x1 && !(pass[x0] & (s[x0] == ref))) ++x0;
    while (x1 > x0 && !(pass[x1 - 1] & (s[x1 - 1] == ref))) --x1;
    for (int x = x0; x < x1; ++x) {
      uint8_t cur = s[x];
      s[x] = (pass[x] & (cur == ref)) ? value : cur;
    }
    if (x0 < x1) first = x0, last = x1 - 1;
  } else {
    if (j.vector) {
      int from = j.x0;
      j.x0 = j.vector(j);
      u += m.dudx * (j.x0 - from), v += m.dvdx * (j.x0 - from);
    }
    for (int x = j.x0; x < j.x1; ++x, u += m.dudx, v += m.dvdx)
      mark(x, alpha[size_t(texel(v, m.cy0, m.cy1)) * size_t(m.stride) + size_t(texel(u, m.cx0, m.cx1)) * 4]);
  }
  if (last < 0) return;
  j.st->dirtyX0 = std::min(j.st->dirtyX0, first), j.st->dirtyX1 = std::max(j.st->dirtyX1, last + 1);
  j.st->dirtyY0 = std::min(j.st->dirtyY0, j.y), j.st->dirtyY1 = std::max(j.st->dirtyY1, j.y + 1);
}
thread_local NearestColumns tNearestCols;

using SpanFn = void (*)(SpanJob&);

template <Sampler S, bool kTint, bool kNormal>
SpanFn pickStencil(StencilMode m) {
  switch (m) {
    case StencilMode::Off:
      return runSpan<S, kTint, kNormal, StencilMode::Off>;
    case StencilMode::Test:
      return runSpan<S, kTint, kNormal, StencilMode::Test>;
    case StencilMode::Write:
      return runSpan<S, kTint, true, StencilMode::Write>;
  }
  return nullptr;
}

template <Sampler S>
SpanFn pickFlags(bool tint, bool normal, StencilMode m) {
  if (tint) return normal ? pickStencil<S, true, true>(m) : pickStencil<S, true, false>(m);
  return normal ? pickStencil<S, false, true>(m) : pickStencil<S, false, false>(m);
}

SpanFn pickSpan(Sampler s, bool tint, bool normal, StencilMode m) {
  switch (s) {
    case Sampler::Solid:
      return pickFlags<Sampler::Solid>(false, normal, m);
    case Sampler::Bilinear:
      return pickFlags<Sampler::Bilinear>(tint, normal, m);
    case Sampler::Row:
      return pickFlags<Sampler::Row>(tint, normal, m);
    case Sampler::Copy:
      return pickFlags<Sampler::Copy>(tint, normal, m);
  }
  return nullptr;
}

// Which vector kernels draw a blend function (raster_pixels.h), or -1: scalar only.
int vectorBlend(BlendFunc b) {
  using F = BlendFactor;
  if (b.isNormal()) return 0;
  if (b.src == F::One && b.dst == F::One) return 1;
  if (b.src == F::SrcAlpha && b.dst == F::One) return 2;
  if (b.src == F::SrcAlpha && b.dst == F::OneMinusSrcAlpha) return 3;
  return -1;
}

// The vector kernel for a span kind, or null.
VectorKernels::Fn pickVector(Sampler s, bool tint, BlendFunc blend, StencilMode m) {
  const VectorKernels* k = vectorKernels();
  int b = m == StencilMode::Write ? 0 : vectorBlend(blend);
  if (!k || b < 0) return nullptr;
  int kind = s == Sampler::Solid ? 0 : s == Sampler::Copy ? 2 : 1;  // a row is bilinear with v fixed
  return k->spans[b][kind][tint ? 1 : 0][int(m)];
}

Tint makeTint(const Paint& p) {
  auto k = [](uint8_t c) { return uint32_t(c) + (c >> 7); };  // 0..255 -> 0..256
  Tint t{k(p.tintR), k(p.tintG), k(p.tintB), k(p.tintA), false, false};
  t.white = p.tintR == 255 && p.tintG == 255 && p.tintB == 255 && p.tintA == 255;
  t.uniform = p.tintR == p.tintA && p.tintG == p.tintA && p.tintB == p.tintA;
  return t;
}

struct Edge {
  int64_t x0, y0, x1, y1;  // fixed point, y0 < y1
};

// An upright picture scaled: the bilinear mix is separable, mix(mix(p00, p01, fu), mix(p10,
// p11, fu), fv), and with u depending on x alone the taps and weights of every column are the
// same on every row. So the columns are worked out once per polygon, each source row is
// scaled across once (kept while the next frame rows still need it), and a frame row is the
// vertical mix of two scaled rows, drawn through the 1:1 kernels. The very bytes of the Row
// sampler.
struct UprightScaler {
  std::vector<int32_t> off;  // per column: byte offset of the left tap in a source row
  std::vector<uint32_t> w;   // per column: weight of the right tap, in both 16-bit halves
  std::vector<uint32_t> scaled[2], out;
  int scaledRow[2] = {-1, -1};
  int x0 = 0, x1 = 0;

  // Columns [x0, x1); false when the clamp is a single texel wide (both taps are then one).
  bool begin(const Mapping& m, int from, int to) {
    if (m.cx1 <= m.cx0) return false;
    x0 = from, x1 = to;
    size_t n = size_t(to - from);
    off.resize(n), w.resize(n), out.resize(n), scaled[0].resize(n), scaled[1].resize(n);
    scaledRow[0] = scaledRow[1] = -1;
    int64_t u = m.u0 + m.dudx * from;
    for (size_t i = 0; i < n; ++i, u += m.dudx) {
      // Left of the clamp both taps are the first texel (weight 0 on the second), right of it
      // both the last (weight 256): the taps stay neighbours.
      int iu = int(std::clamp<int64_t>(u >> 16, INT32_MIN, INT32_MAX));
      uint32_t f = uint32_t(u >> 8) & 0xff;
      if (iu < m.cx0)
        iu = m.cx0, f = 0;
      else if (iu >= m.cx1)
        iu = m.cx1 - 1, f = 256;
      off[i] = iu * 4, w[i] = f | f << 16;
    }
    return true;
  }

  // Source row `texRow` scaled across, computed unless kept; never evicts row `keep`.
  const uint32_t* rowScaled(const Mapping& m, int texRow, int keep, const VectorKernels* vk) {
    for (int k = 0; k < 2; ++k)
      if (scaledRow[k] == texRow) return scaled[k].data();
    int k = scaledRow[0] == keep ? 1 : 0;
    scaledRow[k] = texRow;
    const uint8_t* row = m.base + size_t(texRow) * size_t(m.stride);
    uint32_t* o = scaled[k].data();
    int n = x1 - x0, i = vk ? vk->scaleRow(row, off.data(), w.data(), n, o) : 0;
    for (; i < n; ++i) o[i] = mix(load(row + off[i]), load(row + off[i] + 4), w[i] & 0xffff);
    return o;
  }

  // The frame row's pixels [x0, x1) of the picture, at vertical position v (16.16, taps' upper row).
  const uint32_t* frameRow(const Mapping& m, int64_t v, const VectorKernels* vk) {
    int iv = int(v >> 16);
    uint32_t fv = uint32_t(v >> 8) & 0xff;
    int r0 = std::clamp(iv, m.cy0, m.cy1), r1 = std::clamp(iv + 1, m.cy0, m.cy1);
    if (r0 == r1 || fv == 0) return rowScaled(m, r0, -1, vk);  // mix(a, b, 0) is a
    const uint32_t* a = rowScaled(m, r0, r1, vk);
    const uint32_t* b = rowScaled(m, r1, r0, vk);
    int n = x1 - x0, i = vk ? vk->mixRows(a, b, fv | fv << 16, n, out.data()) : 0;
    for (; i < n; ++i) out[i] = mix(a[i], b[i], fv);
    return out.data();
  }
};
thread_local UprightScaler tUpright;

// Four points with only two x and two y values: an axis-aligned rectangle.
bool isUprightRect(const PixelPoint* p, int count) {
  if (count != 4) return false;
  for (int i = 0; i < 4; ++i)
    if (p[i].x != p[(i + 1) % 4].x && p[i].y != p[(i + 1) % 4].y) return false;
  return true;
}

inline int64_t floorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}
inline int64_t ceilDiv(int64_t a, int64_t b) { return -floorDiv(-a, b); }

// An edge's x at the centres of successive rows, x0 + floor((cy - y0) * dx / dy), stepped with
// a remainder instead of a division per row (the same values).
struct EdgeWalk {
  int firstRow, endRow;  // rows whose centre lies in [y0, y1)
  int64_t x, r;          // x at the current row; remainder 0 <= r < dy
  int64_t xStep, rStep, dy;

  void start(const Edge& e, int row) {
    dy = e.y1 - e.y0;
    int64_t dx = e.x1 - e.x0, num = (int64_t(row) * kSub + kSub / 2 - e.y0) * dx;
    int64_t q = floorDiv(num, dy);
    x = e.x0 + q, r = num - q * dy;
    xStep = floorDiv(kSub * dx, dy), rStep = kSub * dx - xStep * dy;
  }
  void step() {
    x += xStep, r += rStep;
    if (r >= dy) ++x, r -= dy;
  }
};

}  // namespace

bool Paint::mapTriangle(PixelPoint p0, PixelPoint p1, PixelPoint p2, Vec2 t0, Vec2 t1, Vec2 t2) {
  double x1 = double(p1.x) - p0.x, y1 = double(p1.y) - p0.y, x2 = double(p2.x) - p0.x,
         y2 = double(p2.y) - p0.y;
  double det = x1 * y2 - x2 * y1;
  if (std::fabs(det) < 1e-12) return false;
  double du1 = double(t1.x) - t0.x, du2 = double(t2.x) - t0.x;
  double dv1 = double(t1.y) - t0.y, dv2 = double(t2.y) - t0.y;
  ua = (du1 * y2 - du2 * y1) / det;
  ub = (du2 * x1 - du1 * x2) / det;
  va = (dv1 * y2 - dv2 * y1) / det;
  vb = (dv2 * x1 - dv1 * x2) / det;
  uc = t0.x - ua * p0.x - ub * p0.y;
  vc = t0.y - va * p0.x - vb * p0.y;
  return true;
}

void Paint::setTint(Color3B color, uint8_t opacity) {
  auto m = [opacity](uint8_t c) { return uint8_t((c * opacity + 127) / 255); };
  tintR = m(color.r), tintG = m(color.g), tintB = m(color.b), tintA = opacity;
}

void fillConvex(Surface& surface, StencilState& stencil, const PixelPoint* points, int count,
                const Paint& paint) {
  if (!surface.color || count < 3 || count > 8) return;
  if (stencil.mode != StencilMode::Off && !surface.stencil) return;
  if (paint.texture && paint.texture->empty()) return;
  if (paint.tintA == 0 && paint.blend.isNormal() && stencil.mode != StencilMode::Write) return;

  // Vertices to fixed point once; everything below is integer.
  int64_t fx[8], fy[8];
  int64_t minY = INT64_MAX, maxY = INT64_MIN;
  for (int i = 0; i < count; ++i) {
    float x = std::clamp(points[i].x, -1e6f, 1e6f), y = std::clamp(points[i].y, -1e6f, 1e6f);
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    fx[i] = std::llround(double(x) * kSub), fy[i] = std::llround(double(y) * kSub);
    minY = std::min(minY, fy[i]), maxY = std::max(maxY, fy[i]);
  }
  Edge edges[8];
  int ne = 0;
  for (int i = 0; i < count; ++i) {
    int k = (i + 1) % count;
    if (fy[i] == fy[k]) continue;
    // Canonical direction (top to bottom) so an edge shared by two polygons rounds identically.
    if (fy[i] < fy[k])
      edges[ne++] = {fx[i], fy[i], fx[k], fy[k]};
    else
      edges[ne++] = {fx[k], fy[k], fx[i], fy[i]};
  }
  if (ne < 2) return;

  int clipX0 = std::max(surface.colorX0, surface.clipX0), clipY0 = std::max(surface.colorY0, surface.clipY0);
  int clipX1 = std::min(surface.colorX0 + surface.color->width(), surface.clipX1);
  int clipY1 = std::min(surface.colorY0 + surface.color->height(), surface.clipY1);
  // Rows whose centre lies in [minY, maxY).
  int rowStart = int(std::max<int64_t>(clipY0, ceilDiv(minY - kSub / 2, kSub)));
  int rowEnd = int(std::min<int64_t>(clipY1, ceilDiv(maxY - kSub / 2, kSub)));
  if (rowStart >= rowEnd || clipX0 >= clipX1) return;

  SpanJob job{};
  Sampler sampler = Sampler::Solid;
  if (paint.texture) {
    job.m = makeMapping(paint);
    if (job.m.dudy == 0 && job.m.dvdx == 0) {
      bool exact =
          job.m.dudx == 65536 && job.m.dvdy == 65536 && (job.m.u0 & 0xffff) == 0 && (job.m.v0 & 0xffff) == 0;
      sampler = exact ? Sampler::Copy : Sampler::Row;
    } else {
      sampler = Sampler::Bilinear;
    }
  } else {
    uint32_t a = paint.tintA;
    job.solid = std::min<uint32_t>(paint.tintR, a) | std::min<uint32_t>(paint.tintG, a) << 8 |
                std::min<uint32_t>(paint.tintB, a) << 16 | a << 24;
  }
  job.tint = makeTint(paint);
  job.blend = paint.blend;
  job.st = &stencil;
  SpanFn fn = pickSpan(sampler, !job.tint.white, paint.blend.isNormal(), stencil.mode);
  job.vector = pickVector(sampler, !job.tint.white, paint.blend, stencil.mode);
  // A resampled mask: the nearest texel's alpha is all the threshold needs (a 1:1 copy already
  // reads exactly one texel a pixel).
  if (stencil.mode == StencilMode::Write && sampler != Sampler::Solid && sampler != Sampler::Copy &&
      gMaskSampling.load(std::memory_order_relaxed) == MaskSampling::Nearest) {
    if (job.m.dudy == 0 && job.m.dvdx == 0) {
      float lo = std::min({points[0].x, points[1].x, points[2].x}),
            hi = std::max({points[0].x, points[1].x, points[2].x});
      for (int i = 3; i < count; ++i) lo = std::min(lo, points[i].x), hi = std::max(hi, points[i].x);
      NearestColumns& c = tNearestCols;
      c.x0 = std::max(clipX0, int(std::floor(lo)) - 1),
      c.x1 = std::max(c.x0, std::min(clipX1, int(std::ceil(hi)) + 1));
      c.off.resize(size_t(c.x1 - c.x0)), c.pass.resize(c.off.size()), c.passRow = -1;
      int64_t u = job.m.u0 + 0x8000 + job.m.dudx * c.x0;
      for (size_t i = 0; i < c.off.size(); ++i, u += job.m.dudx)
        c.off[i] = int32_t(std::clamp<int64_t>(u >> 16, job.m.cx0, job.m.cx1)) * 4;
      job.cols = &c;
    }
    sampler = Sampler::Bilinear;  // not Row: the upright scaler below would filter
    fn = markNearest, job.vector = vectorKernels() ? vectorKernels()->markNearest : nullptr;
  }
  // Upright scaled rectangles: rows scaled once (UprightScaler), then drawn as copies.
  UprightScaler* upright = nullptr;
  SpanFn copyFn = nullptr;
  VectorKernels::Fn copyVector = nullptr;
  Mapping copyMapping{};
  if (sampler == Sampler::Row && isUprightRect(points, count)) {
    float lo = std::min({points[0].x, points[1].x, points[2].x}),
          hi = std::max({points[0].x, points[1].x, points[2].x});
    int from = std::max(clipX0, int(std::floor(lo)) - 1), to = std::min(clipX1, int(std::ceil(hi)) + 1);
    // Small ones (particles, glyphs) gain nothing from the set-up.
    if (to - from >= 48 && rowEnd - rowStart >= 8 && tUpright.begin(job.m, from, to)) {
      upright = &tUpright;
      copyFn = pickSpan(Sampler::Copy, !job.tint.white, paint.blend.isNormal(), stencil.mode);
      copyVector = pickVector(Sampler::Copy, !job.tint.white, paint.blend, stencil.mode);
      // Texel i of the scaled row is frame column from + i.
      copyMapping.dudx = 65536, copyMapping.u0 = -int64_t(from) * 65536;
      copyMapping.cx0 = 0, copyMapping.cx1 = to - from - 1;
    }
  }
  const VectorKernels* kernels = vectorKernels();
  const int width = surface.color->width();
  uint8_t* const pixels = surface.color->data();
  const ptrdiff_t stencilStride = surface.stencilStride > 0 ? surface.stencilStride : width;
  const Mapping base = job.m;

  EdgeWalk walks[8];
  for (int e = 0; e < ne; ++e) {
    walks[e].firstRow = int(std::max<int64_t>(rowStart, ceilDiv(edges[e].y0 - kSub / 2, kSub)));
    walks[e].endRow = int(std::min<int64_t>(rowEnd, ceilDiv(edges[e].y1 - kSub / 2, kSub)));
    if (walks[e].firstRow < walks[e].endRow) walks[e].start(edges[e], walks[e].firstRow);
  }
  for (int y = rowStart; y < rowEnd; ++y) {
    int64_t xl = INT64_MAX, xr = INT64_MIN;
    for (int e = 0; e < ne; ++e) {
      EdgeWalk& w = walks[e];
      if (y < w.firstRow || y >= w.endRow) continue;
      xl = std::min(xl, w.x), xr = std::max(xr, w.x);
      w.step();
    }
    if (xl >= xr) continue;
    int x0 = int(std::max<int64_t>(clipX0, ceilDiv(xl - kSub / 2, kSub)));
    int x1 = int(std::min<int64_t>(clipX1, ceilDiv(xr - kSub / 2, kSub)));
    if (x0 >= x1) continue;
    job.dst = pixels + (ptrdiff_t(y - surface.colorY0) * width - surface.colorX0) * 4;
    // The frame is larger than the caches: ask for the next row's pixels while this row draws
    // (the next span covers about the same columns).
    if (y + 1 < rowEnd && x1 - x0 >= 16) {
      const uint8_t* next = job.dst + size_t(width) * 4;
      for (int px = x0 & ~15; px < x1; px += 16) __builtin_prefetch(next + size_t(px) * 4, 1);
    }
    job.sten = surface.stencil
                   ? surface.stencil + (ptrdiff_t(y - surface.stencilY0) * stencilStride - surface.stencilX0)
                   : nullptr;
    job.x0 = x0, job.x1 = x1, job.y = y;
    if (upright && x0 >= upright->x0 && x1 <= upright->x1) {
      SpanJob copy = job;
      copy.m = copyMapping;
      copy.m.base =
          reinterpret_cast<const uint8_t*>(upright->frameRow(base, base.v0 + base.dvdy * y, kernels));
      copy.vector = copyVector;
      copyFn(copy);
      continue;
    }
    job.m = base;
    fn(job);
  }
}

bool isUprightScaled(const Paint& paint, const PixelPoint* points, int count) {
  if (!paint.texture || paint.texture->empty() || !isUprightRect(points, count)) return false;
  Mapping m = makeMapping(paint);
  if (m.dudy != 0 || m.dvdx != 0 || m.cx1 <= m.cx0) return false;
  bool exact = m.dudx == 65536 && m.dvdy == 65536 && (m.u0 & 0xffff) == 0 && (m.v0 & 0xffff) == 0;
  return !exact;
}

bool resamples(const Paint& paint) {
  if (!paint.texture || paint.texture->empty()) return false;
  Mapping m = makeMapping(paint);
  return !(m.dudy == 0 && m.dvdx == 0 && m.dudx == 65536 && m.dvdy == 65536 && (m.u0 & 0xffff) == 0 &&
           (m.v0 & 0xffff) == 0);
}

bool sampleUpright(const Paint& paint, const PixelPoint* points, int count, int x0, int y0, int x1, int y1,
                   Image& out, int outY0) {
  if (!isUprightScaled(paint, points, count) || x0 >= x1) return false;
  Mapping m = makeMapping(paint);
  if (!tUpright.begin(m, x0, x1)) return false;
  const VectorKernels* vk = vectorKernels();
  uint8_t* base = out.data();
  for (int y = y0; y < y1; ++y) {
    const uint32_t* row = tUpright.frameRow(m, m.v0 + m.dvdy * y, vk);
    std::memcpy(base + size_t(y - outY0) * size_t(out.width()) * 4, row, size_t(x1 - x0) * 4);
  }
  return true;
}

void replaceStencil(Surface& surface, int x0, int y0, int x1, int y1, uint8_t from, uint8_t to) {
  if (!surface.stencil || !surface.color) return;
  int w = surface.color->width(), h = surface.color->height();
  x0 = std::max(0, x0), y0 = std::max(0, y0), x1 = std::min(w, x1), y1 = std::min(h, y1);
  for (int y = y0; y < y1; ++y) {
    uint8_t* s = surface.stencil + size_t(y) * size_t(w);
    for (int x = x0; x < x1; ++x) s[x] = s[x] == from ? to : s[x];  // branch-free: vectorizes
  }
}

void compositeImage(Surface& surface, const Image& src, int dx, int dy, uint8_t opacity) {
  if (!surface.color || src.empty() || opacity == 0) return;
  Image& dst = *surface.color;
  int x0 = std::max({0, dx, surface.clipX0}), y0 = std::max({0, dy, surface.clipY0});
  int x1 = std::min({dst.width(), dx + src.width(), surface.clipX1});
  int y1 = std::min({dst.height(), dy + src.height(), surface.clipY1});
  uint32_t k = uint32_t(opacity) + (opacity >> 7);
  const VectorKernels* vk = vectorKernels();
  uint8_t* const pixels = y0 < y1 ? dst.data() : nullptr;
  for (int y = y0; y < y1; ++y) {
    const uint8_t* s = src.row(y - dy) + (x0 - dx) * 4;
    uint8_t* d = pixels + (size_t(y) * size_t(dst.width()) + size_t(x0)) * 4;
    int x = x0;
    if (vk && x1 > x0) {
      int done = vk->compositeRow(d, s, x1 - x0, k);
      x += done, s += done * 4, d += done * 4;
    }
    for (; x < x1; ++x, s += 4, d += 4) {
      uint32_t p = load(s);
      if (p == 0) continue;
      if (opacity != 255) p = (((p & kRB) * k >> 8) & kRB) | ((((p >> 8) & kRB) * k) & ~kRB);
      store(d, (p >> 24) == 255 ? p : over(p, load(d)));
    }
  }
}

namespace raster {
const VectorKernels* vectorKernels() { return kernelsUpTo(gLaneLimit.load(std::memory_order_relaxed)); }
}  // namespace raster

int vectorLanesAvailable() {
  using raster::kernelsUpTo;
  if (kernelsUpTo(16) && kernelsUpTo(16) != kernelsUpTo(8)) return 16;
  if (kernelsUpTo(8) && kernelsUpTo(8) != kernelsUpTo(4)) return 8;
  return kernelsUpTo(4) ? 4 : 1;
}

int setVectorLaneLimit(int lanes) { return gLaneLimit.exchange(std::max(1, lanes)); }

MaskSampling setMaskSampling(MaskSampling sampling) { return gMaskSampling.exchange(sampling); }

}  // namespace eng
