/*
 * Makes the test pictures and turns a node into pixels that tests can check. A typical test wraps
 * a picture from gradient, disc or checker in a texture, puts it on a sprite, passes the node to
 * render and hands the result to matchesGolden or countOpaque. The pictures are computed from
 * their arguments alone, so exact comparison works from run to run. Each render uses a target of
 * its own, so calls share no pixels.
 */
#include "render_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "render/render_target.h"

namespace rt {

// Dividing by w - 1 makes the last column reach exactly 255; the max keeps a width or height of 1
// from dividing by zero.
eng::Image gradient(int w, int h, uint8_t blue) {
  eng::Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      img.setPixel(x, y,
                   eng::premultiply(uint8_t(x * 255 / std::max(1, w - 1)),
                                    uint8_t(y * 255 / std::max(1, h - 1)), blue, 255));
  return img;
}

eng::Image disc(int size, eng::Color4B c) {
  eng::Image img(size, size);
  float r = size / 2.f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
      // Distances are taken from texel centres. For size 40, texel (20, 0) lies 19.51 from the
      // centre, so its cover is 0.49 and an alpha of 255 becomes 126.
      float cover = std::clamp(r - d, 0.f, 1.f);
      img.setPixel(x, y, eng::premultiply(c.r, c.g, c.b, uint8_t(std::lround(c.a * cover))));
    }
  return img;
}

eng::Image checker(int w, int h, int cell) {
  eng::Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      img.setPixel(x, y,
                   ((x / cell + y / cell) & 1) ? eng::premultiply(250, 200, 40, 255)
                                               : eng::premultiply(40, 60, 200, 255));
  return img;
}

eng::Texture* texture(eng::Image img) { return eng::Texture::create(std::move(img)); }

eng::Image render(eng::Node* node, int w, int h, const eng::Image* background) {
  eng::Ptr<eng::RenderTarget> rtg = eng::RenderTarget::create(w, h);
  rtg->begin();
  // The background has to go in after begin and before the node, so that the node blends over it.
  if (background) rtg->context()->composite(*background);
  rtg->drawNode(node);
  rtg->end();
  return rtg->newImage();
}

::testing::AssertionResult matchesGolden(const eng::Image& img, const std::string& name) {
  std::string path = std::string(ZORVIK_GOLDEN_DIR) + "/" + name + ".png";
  const char* update = std::getenv("ZORVIK_UPDATE_GOLDEN");
  if (update && *update == '1') {
    if (!img.save(path)) return ::testing::AssertionFailure() << "cannot write " << path;
    return ::testing::AssertionSuccess();
  }
  eng::Image golden;
  if (!golden.load(path)) return ::testing::AssertionFailure() << "missing golden " << name;
  // The loops below index both pictures by the size of img, so the sizes must agree first.
  if (golden.width() != img.width() || golden.height() != img.height())
    return ::testing::AssertionFailure() << name << ": size differs";
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (golden.pixel(x, y) != img.pixel(x, y))
        return ::testing::AssertionFailure()
               << name << ": first difference at (" << x << ", " << y << ") " << std::hex << img.pixel(x, y)
               << " vs golden " << golden.pixel(x, y);
  return ::testing::AssertionSuccess();
}

int countOpaque(const eng::Image& img, int minAlpha) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) n += int(img.pixel(x, y) >> 24) > minAlpha;
  return n;
}

}  // namespace rt
