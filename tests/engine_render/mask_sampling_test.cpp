// Clip masks read their pictures through the nearest texel by default, or filtered as the picture
// is drawn: either way exactly the pixels whose alpha is above the threshold are marked, only
// where the stencil holds the reference, and the dirty rectangle covers what was marked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "raster/rasterizer.h"

namespace {

constexpr int kSize = 64;

// Alphas in a few levels, far from the thresholds below even after a half opacity.
eng::Image levelsTexture(int w, int h) {
  std::mt19937 rng(99);
  const uint8_t levels[] = {0, 100, 200, 255};
  eng::Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.setPixel(x, y, eng::premultiply(200, 90, 40, levels[rng() % 4]));
  return img;
}

struct MaskCase {
  const char* name;
  float angle, scaleX, scaleY;  // the polygon: a kSize-centred rectangle of texture size * scale
  int clampX0, clampY0, clampX1, clampY1;
  float overrun;  // texture coordinates run this factor past the clamp rectangle
  uint8_t opacity;
  int threshold;
};

const MaskCase kCases[] = {
    {"upright_enlarged", 0, 3.f, 2.5f, 0, 0, 16, 16, 1, 255, 150},
    {"upright_shrunk", 0, 0.6f, 0.7f, 0, 0, 60, 60, 1, 255, 150},
    {"turned_scaled", 0.52f, 2.2f, 1.9f, 0, 0, 16, 16, 1, 255, 150},
    {"turned_half_opacity", 2.1f, 2.f, 2.f, 0, 0, 16, 16, 1, 128, 60},
    {"every_covered_pixel", 0.9f, 1.7f, 2.3f, 0, 0, 16, 16, 1, 255, -1},
    {"sheet_frame_past_its_edge", 0.3f, 3.f, 3.f, 4, 4, 12, 12, 1.6f, 255, 150},
    {"transparent_tint", 0.3f, 2.f, 2.f, 0, 0, 16, 16, 1, 0, 10},
};

struct Mask {
  std::vector<uint8_t> stencil;
  eng::StencilState st;
};

// Stencil of 0s and 1s in a pattern; reference 0, marks 2.
Mask startMask() {
  Mask m{std::vector<uint8_t>(size_t(kSize) * kSize), {}};
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) m.stencil[size_t(y) * kSize + x] = uint8_t(((x / 3) ^ (y / 5)) & 1);
  m.st.mode = eng::StencilMode::Write, m.st.ref = 0, m.st.writeValue = 2;
  return m;
}

void fill(Mask& m, eng::Image& color, const std::vector<eng::PixelPoint>& pts, const eng::Paint& paint,
          eng::StencilState st) {
  eng::Surface s{&color, m.stencil.data(), 0, 0, kSize, kSize};
  m.st = st;
  eng::fillConvex(s, m.st, pts.data(), int(pts.size()), paint);
}

struct DrawSetup {
  std::vector<eng::PixelPoint> pts;
  eng::Paint paint;
};

DrawSetup setUpFor(const MaskCase& c, const eng::Image& tex) {
  DrawSetup s;
  float w = float(c.clampX1 - c.clampX0) * c.scaleX, h = float(c.clampY1 - c.clampY0) * c.scaleY;
  float cs = std::cos(c.angle), sn = std::sin(c.angle), mid = kSize / 2.f + 0.37f;
  eng::Vec2 corner[4] = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
  for (auto& k : corner) s.pts.push_back({mid + k.x * cs - k.y * sn, mid + k.x * sn + k.y * cs});
  s.paint.texture = &tex;
  s.paint.clampX0 = c.clampX0, s.paint.clampY0 = c.clampY0, s.paint.clampX1 = c.clampX1,
  s.paint.clampY1 = c.clampY1;
  float tw = float(c.clampX1 - c.clampX0) * c.overrun, th = float(c.clampY1 - c.clampY0) * c.overrun;
  float x0 = float(c.clampX0) - (tw - float(c.clampX1 - c.clampX0)) / 2;
  float y0 = float(c.clampY0) - (th - float(c.clampY1 - c.clampY0)) / 2;
  s.paint.mapTriangle(s.pts[0], s.pts[1], s.pts[3], {x0, y0}, {x0 + tw, y0}, {x0, y0 + th});
  s.paint.setTint(eng::Color3B::white(), c.opacity);
  return s;
}

class MaskSampling : public ::testing::TestWithParam<MaskCase> {};

TEST_P(MaskSampling, NearestTexelMarksWhereItsAlphaIsAboveTheThreshold) {
  const MaskCase& c = GetParam();
  eng::Image tex = levelsTexture(60, 60), color(kSize, kSize);
  DrawSetup s = setUpFor(c, tex);
  // Which pixels the polygon covers: a solid Write that marks every covered pixel.
  Mask cover = startMask();
  std::fill(cover.stencil.begin(), cover.stencil.end(), 0);
  eng::Paint solid;
  eng::StencilState all = cover.st;
  all.alphaThreshold = -1;
  fill(cover, color, s.pts, solid, all);

  Mask mask = startMask();
  const std::vector<uint8_t> before = mask.stencil;
  eng::StencilState st = mask.st;
  st.alphaThreshold = c.threshold;
  fill(mask, color, s.pts, s.paint, st);

  int marked = 0, checked = 0, x0 = kSize, y0 = kSize, x1 = -1, y1 = -1;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      size_t i = size_t(y) * kSize + x;
      if (mask.stencil[i] == 2)
        ++marked, x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x + 1), y1 = y + 1;
      if (!cover.stencil[i] || before[i] != 0) {
        ASSERT_EQ(mask.stencil[i], before[i]) << "outside the shape or off the reference: " << x << "," << y;
        continue;
      }
      // The texel whose centre is nearest the pixel's, clamped to the frame.
      double px = x + 0.5, py = y + 0.5;
      double u = s.paint.ua * px + s.paint.ub * py + s.paint.uc,
             v = s.paint.va * px + s.paint.vb * py + s.paint.vc;
      auto nearBoundary = [](double t) { return std::fabs(t - std::round(t)) < 1e-3; };
      if (nearBoundary(u) || nearBoundary(v)) continue;  // either texel is right
      int tu = std::clamp(int(std::floor(u)), c.clampX0, c.clampX1 - 1);
      int tv = std::clamp(int(std::floor(v)), c.clampY0, c.clampY1 - 1);
      int alpha = int(tex.pixel(tu, tv) >> 24) * c.opacity / 255;
      ++checked;
      ASSERT_EQ(mask.stencil[i], alpha > c.threshold ? 2 : 0)
          << x << "," << y << " texel " << tu << "," << tv;
    }
  EXPECT_GT(checked, 200);
  if (c.opacity > 0) {
    EXPECT_GT(marked, 50);
  }
  if (marked) {
    EXPECT_EQ(mask.st.dirtyX0, x0);
    EXPECT_EQ(mask.st.dirtyY0, y0);
    EXPECT_EQ(mask.st.dirtyX1, x1);
    EXPECT_EQ(mask.st.dirtyY1, y1);
  } else {
    EXPECT_LT(mask.st.dirtyX1, mask.st.dirtyX0);  // nothing to undo
  }
}

// Filtered marking is the picture as drawn: marked exactly where the drawn alpha is above the
// threshold (on the reference).
TEST_P(MaskSampling, BilinearMarksWhereTheDrawnPictureIsAboveTheThreshold) {
  const MaskCase& c = GetParam();
  eng::MaskSampling was = eng::setMaskSampling(eng::MaskSampling::Bilinear);
  eng::Image tex = levelsTexture(60, 60), drawn(kSize, kSize), color(kSize, kSize);
  drawn.clear(0, 0, 0, 0);
  DrawSetup s = setUpFor(c, tex);
  Mask cover = startMask(), mask = startMask();
  std::fill(cover.stencil.begin(), cover.stencil.end(), 0);
  eng::StencilState all = cover.st, off{}, st = mask.st;
  all.alphaThreshold = -1, st.alphaThreshold = c.threshold;
  fill(cover, color, s.pts, eng::Paint{}, all);
  fill(cover, drawn, s.pts, s.paint, off);
  const std::vector<uint8_t> before = mask.stencil;
  fill(mask, color, s.pts, s.paint, st);
  eng::setMaskSampling(was);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      size_t i = size_t(y) * kSize + x;
      bool mark = cover.stencil[i] && before[i] == 0 && int(drawn.pixel(x, y) >> 24) > c.threshold;
      ASSERT_EQ(mask.stencil[i], mark ? 2 : before[i]) << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, MaskSampling, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
