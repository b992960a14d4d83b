// The vector kernels must give the scalar loops' bytes: random polygons, mappings, tints,
// clamps and stencil states drawn at every vector width the CPU has and by the scalar loops,
// compared colour and stencil alike.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "raster/rasterizer.h"

namespace {

struct Scene {
  eng::Image color;
  std::vector<uint8_t> stencil;
  eng::StencilState st;
};

// A texture with every kind of texel the kernels treat alike or apart: transparent, opaque,
// translucent, and neighbours that are equal.
eng::Image noisyTexture(std::mt19937& rng, int w, int h) {
  eng::Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t kind = rng() % 4, a = kind == 0 ? 0 : kind == 1 ? 255 : rng() % 256;
      if (kind == 3 && x > 0) {
        img.setPixel(x, y, img.pixel(x - 1, y));
        continue;
      }
      img.setPixel(x, y, eng::premultiply(uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), uint8_t(a)));
    }
  return img;
}

// Runs of 16 to 31 texels that are all opaque, all clear or noisy, as pictures have: the kernels'
// whole-run shortcuts must give the per-pixel bytes too.
eng::Image patchyTexture(std::mt19937& rng, int w, int h) {
  eng::Image img = noisyTexture(rng, w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w;) {
      int run = 16 + int(rng() % 16), kind = int(rng() % 3);
      for (int end = std::min(w, x + run); x < end; ++x)
        if (kind == 0)
          img.setPixel(x, y, 0);
        else if (kind == 1)
          img.setPixel(x, y, img.pixel(x, y) | 0xff000000u);
    }
  return img;
}

struct Draw {
  std::vector<eng::PixelPoint> pts;
  eng::Paint paint;
  eng::StencilState st;
};

Draw randomDraw(std::mt19937& rng, const eng::Image* tex, int size) {
  std::uniform_real_distribution<float> pos(-20.f, float(size) + 20.f), unit(0.f, 1.f);
  Draw d;
  // A rotated, scaled rectangle (a sprite), sometimes axis-aligned at whole pixels (a copy).
  float cx = pos(rng), cy = pos(rng), w = 4 + unit(rng) * size, h = 4 + unit(rng) * size;
  int shape = int(rng() % 4) % 3;  // half of them axis-aligned
  float angle = shape == 0 ? 0.f : unit(rng) * 6.3f;
  if (shape == 0) cx = std::round(cx), cy = std::round(cy), w = std::round(w), h = std::round(h);
  float c = std::cos(angle), s = std::sin(angle);
  eng::Vec2 corner[4] = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
  for (auto& k : corner) d.pts.push_back({cx + k.x * c - k.y * s, cy + k.x * s + k.y * c});
  if (tex) {
    d.paint.texture = tex;
    // Whole texture, or a sub-rectangle (a sprite-sheet frame), sometimes one texel wide.
    int x0 = int(rng() % 8), y0 = int(rng() % 8);
    int x1 = rng() % 5 == 0 ? x0 + 1 : tex->width() - int(rng() % 8);
    int y1 = rng() % 5 == 0 ? y0 + 1 : tex->height() - int(rng() % 8);
    d.paint.clampX0 = x0, d.paint.clampY0 = y0, d.paint.clampX1 = x1, d.paint.clampY1 = y1;
    float tw = shape == 0 && rng() % 2 ? w : float(x1 - x0),
          th = shape == 0 && rng() % 2 ? h : float(y1 - y0);
    if (rng() % 4 == 0) tw *= 1.7f, th *= 0.6f;  // sampling runs past the clamp rectangle
    d.paint.mapTriangle(d.pts[0], d.pts[1], d.pts[3], {float(x0), float(y0)}, {float(x0) + tw, float(y0)},
                        {float(x0), float(y0) + th});
  }
  uint8_t opacity = rng() % 3 == 0 ? 255 : uint8_t(rng());
  eng::Color3B colour =
      rng() % 2 ? eng::Color3B::white() : eng::Color3B(uint8_t(rng()), uint8_t(rng()), uint8_t(rng()));
  d.paint.setTint(colour, opacity);
  using F = eng::BlendFactor;
  const eng::BlendFunc blends[] = {eng::BlendFunc::normal(),           eng::BlendFunc::normal(),
                                   eng::BlendFunc::additive(),         {F::One, F::One},
                                   {F::SrcAlpha, F::OneMinusSrcAlpha}, {F::DstColor, F::Zero}};
  d.paint.blend = blends[rng() % 6];
  int mode = int(rng() % 3);
  d.st.mode = eng::StencilMode(mode);
  d.st.ref = uint8_t(rng() % 2);
  d.st.writeValue = 2;
  d.st.alphaThreshold = rng() % 4 == 0 ? -1 : int(rng() % 255);
  return d;
}

// The vector widths to check against the scalar loops (each also limits the wider ones off).
std::vector<int> widths() {
  std::vector<int> w;
  for (int lanes : {4, 8, 16})
    if (eng::vectorLanesAvailable() >= lanes) w.push_back(lanes);
  return w;
}

void drawBoth(Scene& vec, Scene& scalar, Draw& d, int lanes) {
  for (Scene* sc : {&vec, &scalar}) {
    eng::setVectorLaneLimit(sc == &vec ? lanes : 1);
    eng::Surface s{&sc->color, sc->stencil.data(), 0, 0, sc->color.width(), sc->color.height()};
    sc->st = d.st;
    eng::fillConvex(s, sc->st, d.pts.data(), int(d.pts.size()), d.paint);
  }
  eng::setVectorLaneLimit(64);
}

Scene startScene(int size) {
  Scene sc{eng::Image(size, size), std::vector<uint8_t>(size_t(size) * size), {}};
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      sc.color.setPixel(x, y,
                        eng::premultiply(uint8_t(x * 3), uint8_t(y * 3), 90, uint8_t(128 + (x ^ y) % 128)));
      sc.stencil[size_t(y) * size + x] = uint8_t(((x / 5) ^ (y / 7)) & 1);
    }
  return sc;
}

TEST(VectorKernels, DrawTheScalarBytes) {
  if (widths().empty()) GTEST_SKIP() << "no vector kernels on this CPU";
  // Masks through the nearest texel, and filtered (the vector kernels' stencil writes).
  for (eng::MaskSampling sampling : {eng::MaskSampling::Nearest, eng::MaskSampling::Bilinear})
    for (int lanes : widths()) {
      SCOPED_TRACE(lanes);
      SCOPED_TRACE(int(sampling));
      const eng::MaskSampling was = eng::setMaskSampling(sampling);
      std::mt19937 rng(12345);
      const int size = 77;  // odd, so spans end inside a group
      Scene vec = startScene(size), scalar = startScene(size);
      std::vector<eng::Image> textures = {noisyTexture(rng, 40, 33), noisyTexture(rng, 9, 64),
                                          noisyTexture(rng, 128, 20), patchyTexture(rng, 96, 24)};
      for (int i = 0; i < 3000; ++i) {
        const eng::Image* tex = rng() % 5 == 0 ? nullptr : &textures[rng() % textures.size()];
        Draw d = randomDraw(rng, tex, size);
        drawBoth(vec, scalar, d, lanes);
        ASSERT_EQ(0, std::memcmp(vec.color.data(), scalar.color.data(), vec.color.byteSize()))
            << "draw " << i;
        ASSERT_EQ(vec.stencil, scalar.stencil) << "draw " << i;
        ASSERT_EQ(vec.st.dirtyX0, scalar.st.dirtyX0) << "draw " << i;
        ASSERT_EQ(vec.st.dirtyX1, scalar.st.dirtyX1) << "draw " << i;
        ASSERT_EQ(vec.st.dirtyY0, scalar.st.dirtyY0) << "draw " << i;
        ASSERT_EQ(vec.st.dirtyY1, scalar.st.dirtyY1) << "draw " << i;
        // Stencil 2 (marks) back to the two test values now and then, so tests keep finding both.
        if (i % 7 == 0)
          for (Scene* sc : {&vec, &scalar})
            for (auto& b : sc->stencil) b = b == 2 ? 1 : b;
      }
      eng::setMaskSampling(was);
    }
}

// 1:1 copies whose rows run past either end of a sprite-sheet frame by every amount up to two
// groups: the pixels beyond repeat the frame's edge texels, never its neighbours'.
TEST(VectorKernels, CopiesClampAtTheFrameEdges) {
  if (widths().empty()) GTEST_SKIP() << "no vector kernels on this CPU";
  std::mt19937 rng(5);
  eng::Image tex = noisyTexture(rng, 48, 12);
  for (int lanes : widths())
    for (int frameW = 1; frameW <= 20; ++frameW)
      for (int lead = 0; lead <= 17; lead += 3) {
        Scene vec = startScene(64), scalar = startScene(64);
        Draw d;
        float left = 4, right = left + float(lead + frameW + 2 * lanes + 1);
        d.pts = {{left, 2}, {right, 2}, {right, 9}, {left, 9}};
        d.paint.texture = &tex;
        d.paint.clampX0 = 10, d.paint.clampY0 = 1, d.paint.clampX1 = 10 + frameW, d.paint.clampY1 = 9;
        // Texel 10 - lead sits at the left edge, so `lead` pixels lie left of the frame.
        float t0 = float(10 - lead);
        d.paint.mapTriangle(d.pts[0], d.pts[1], d.pts[3], {t0, 1}, {t0 + right - left, 1}, {t0, 8});
        drawBoth(vec, scalar, d, lanes);
        ASSERT_EQ(0, std::memcmp(vec.color.data(), scalar.color.data(), vec.color.byteSize()))
            << lanes << " lanes, frame " << frameW << " lead " << lead;
      }
}

TEST(VectorKernels, CompositeTheScalarBytes) {
  if (widths().empty()) GTEST_SKIP() << "no vector kernels on this CPU";
  std::mt19937 rng(99);
  eng::Image pic = noisyTexture(rng, 61, 45);
  for (int lanes : widths())
    for (int opacity : {255, 254, 128, 1}) {
      for (auto [dx, dy] : {std::pair{0, 0}, std::pair{-7, 3}, std::pair{13, -5}}) {
        Scene vec = startScene(64), scalar = startScene(64);
        for (Scene* sc : {&vec, &scalar}) {
          eng::setVectorLaneLimit(sc == &vec ? lanes : 1);
          eng::Surface s{&sc->color, nullptr, 2, 1, 63, 64};
          eng::compositeImage(s, pic, dx, dy, uint8_t(opacity));
        }
        eng::setVectorLaneLimit(64);
        ASSERT_EQ(0, std::memcmp(vec.color.data(), scalar.color.data(), vec.color.byteSize()))
            << lanes << " lanes, opacity " << opacity << " at " << dx << "," << dy;
      }
    }
}

}  // namespace

namespace {

// Upright scaled pictures take their own path (columns worked out once, source rows scaled
// once); the same rectangle cut into two triangles takes the per-pixel one. Random scales up
// and down, flips, fractional edges, sheet clamps, tints, blends and stencil modes, at every
// width and by the scalar loops: the same colour and stencil bytes.
TEST(VectorKernels, UprightPicturesDrawThePerPixelBytes) {
  std::vector<int> all = widths();
  all.insert(all.begin(), 1);
  // Filtered masks, which take the upright path too (nearest ones never do).
  const eng::MaskSampling was = eng::setMaskSampling(eng::MaskSampling::Bilinear);
  for (int lanes : all) {
    SCOPED_TRACE(lanes);
    std::mt19937 rng(777);
    const int size = 83;
    std::vector<eng::Image> textures = {noisyTexture(rng, 40, 33), noisyTexture(rng, 7, 90),
                                        noisyTexture(rng, 130, 21)};
    Scene quad = startScene(size), tris = startScene(size);
    std::uniform_real_distribution<float> pos(-30.f, float(size) + 10.f), len(2.f, float(size) * 1.3f);
    for (int i = 0; i < 1500; ++i) {
      const eng::Image* tex = &textures[rng() % textures.size()];
      Draw d = randomDraw(rng, tex, size);
      float x0 = pos(rng), y0 = pos(rng), w = len(rng), h = len(rng);
      if (rng() % 3 == 0) x0 = std::round(x0), y0 = std::round(y0);
      d.pts = {{x0, y0}, {x0 + w, y0}, {x0 + w, y0 + h}, {x0, y0 + h}};
      // Scaled, sometimes flipped on either axis (rows then run upwards through the picture).
      const eng::Paint& p = d.paint;
      float tx0 = float(p.clampX0), ty0 = float(p.clampY0);
      float tw = float(p.clampX1 - p.clampX0) * (rng() % 4 == 0 ? 1.4f : 1.f);
      float th = float(p.clampY1 - p.clampY0) * (rng() % 4 == 0 ? 0.7f : 1.f);
      if (rng() % 3 == 0) tx0 += tw, tw = -tw;
      if (rng() % 3 == 0) ty0 += th, th = -th;
      d.paint.mapTriangle(d.pts[0], d.pts[1], d.pts[3], {tx0, ty0}, {tx0 + tw, ty0}, {tx0, ty0 + th});
      for (Scene* sc : {&quad, &tris}) {
        eng::setVectorLaneLimit(sc == &quad ? lanes : 1);
        eng::Surface s{&sc->color, sc->stencil.data(), 0, 0, size, size};
        sc->st = d.st;
        if (sc == &quad) {
          eng::fillConvex(s, sc->st, d.pts.data(), 4, d.paint);
        } else {
          eng::fillTriangle(s, sc->st, d.pts[0], d.pts[1], d.pts[2], d.paint);
          eng::fillTriangle(s, sc->st, d.pts[0], d.pts[2], d.pts[3], d.paint);
        }
      }
      eng::setVectorLaneLimit(64);
      ASSERT_EQ(0, std::memcmp(quad.color.data(), tris.color.data(), quad.color.byteSize())) << "draw " << i;
      ASSERT_EQ(quad.stencil, tris.stencil) << "draw " << i;
      if (i % 7 == 0)
        for (Scene* sc : {&quad, &tris})
          for (auto& b : sc->stencil) b = b == 2 ? 1 : b;
    }
  }
  eng::setMaskSampling(was);
}

}  // namespace
