// The arrow keys tilt the way a hand turns a phone, far enough to pour; the demo advert card says
// what it is and counts down.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "advert_card.h"
#include "desktop_input.h"
#include "raster/image.h"

namespace {

// Held keys reach a full tilt within the ramp, go back when let go, and the sample stays 1 g.
TEST(TiltKeys, HeldKeysRampToAFullTiltAndBackAsTheyAreLetGo) {
  struct Case {
    const char* what;
    bool right, up;
    double seconds;
    double x, y;
  } cases[] = {
      {"just pressed", true, false, 0.0, 0, 0},
      {"half way", true, false, host::TiltKeys::kRampSeconds / 2, 0.5, 0},
      {"held long", true, false, 2.0, 1, 0},
      {"two keys", true, true, 2.0, std::sqrt(0.5), std::sqrt(0.5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host::TiltKeys keys;
    keys.right = c.right, keys.up = c.up;
    for (double t = 0; t < c.seconds - 1e-9; t += 1.0 / 60) keys.advance(std::min(1.0 / 60, c.seconds - t));
    double x, y, z;
    keys.sample(x, y, z);
    EXPECT_NEAR(x, c.x, 1e-6);
    EXPECT_NEAR(y, c.y, 1e-6);
    EXPECT_NEAR(x * x + y * y + z * z, 1, 1e-6);
  }
  // Full tilt is reached within about half a second, well past what tips a container (0.61 g).
  host::TiltKeys keys;
  keys.left = true;
  keys.advance(0.5);
  double x, y, z;
  keys.sample(x, y, z);
  EXPECT_LE(x, -0.99);
  keys.left = false;
  keys.advance(host::TiltKeys::kRampSeconds);
  keys.sample(x, y, z);
  EXPECT_NEAR(x, 0, 1e-9);
  EXPECT_NEAR(z, -1, 1e-9);
}

TEST(AdvertCard, CountsDownWholeSeconds) {
  const std::pair<float, int> cases[] = {{2.0f, 2}, {1.5f, 2}, {1.0f, 1}, {0.2f, 1}, {0.0f, 0}, {-0.1f, 0}};
  for (auto [left, shown] : cases) EXPECT_EQ(host::advertSecondsShown(left), shown) << left;
}

// The card covers the frame, carries its texts, and its countdown changes the picture; without a
// font it is still drawn, only without texts.
TEST(AdvertCard, CoversTheFrameWithItsTextsAndCountdown) {
  const char* root = std::getenv("ZORVIK_RESOURCES");
  if (!root || !*root) GTEST_SKIP() << "needs the built resources (the font)";
  const std::string font = std::string(root) + "/android/fonts/Quicksand-Bold.ttf";
  auto paint = [&](float left, const std::string& path) {
    eng::Image frame(360, 640);
    host::paintAdvertCard(frame, left, 2.0f, path);
    return frame;
  };
  auto inked = [](const eng::Image& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const uint8_t* p = image.row(y) + x * 4;
        n += p[0] < 160 && p[1] < 120 && p[2] < 100;  // the brown ink, not the card or the backdrop
      }
    return n;
  };
  eng::Image early = paint(1.6f, font), late = paint(0.6f, font), bare = paint(1.6f, "no/such/font.ttf");
  for (int y = 0; y < early.height(); ++y)
    for (int x = 0; x < early.width(); ++x) ASSERT_EQ(early.row(y)[x * 4 + 3], 255) << x << "," << y;
  EXPECT_GT(inked(early), 500) << "the card says what it is";
  EXPECT_EQ(inked(bare), 0);
  int changed = 0;
  for (size_t i = 0; i < early.byteSize(); ++i) changed += early.data()[i] != late.data()[i];
  EXPECT_GT(changed, 100) << "the countdown and its bar move on";
}

}  // namespace

// Only the keys a desktop game is expected to answer act on the window; the rest reach the game.
TEST(WindowCommand, FullScreenAndQuitKeys) {
  using host::WindowCommand;
  struct Case {
    host::WindowKey key;
    unsigned mods;
    WindowCommand want;
  } cases[] = {
      {host::kKeyF11, 0, WindowCommand::ToggleFullscreen},
      {host::kKeyF11, host::kModShift, WindowCommand::ToggleFullscreen},
      {host::kKeyEnter, host::kModAlt, WindowCommand::ToggleFullscreen},
      {host::kKeyEnter, 0, WindowCommand::None},  // Enter alone is the game's
      {host::kKeyQ, host::kModCtrl, WindowCommand::Quit},
      {host::kKeyQ, 0, WindowCommand::None},
      {host::kKeyQ, host::kModCtrl | host::kModAlt, WindowCommand::None},
      {host::kKeyOther, host::kModCtrl, WindowCommand::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << c.key << " mods " << c.mods);
    EXPECT_EQ(host::windowCommandOf(c.key, c.mods), c.want);
  }
}

// The frame fills the window 1:1 when the sizes agree; otherwise it is fitted and centred, and a
// click maps back to the frame pixel under it, on screens with more pixels than points too.
TEST(FramePlacement, FitsCentresAndMapsClicksBack) {
  auto same = host::FramePlacement::fit(720, 1280, 720, 1280);
  EXPECT_EQ(same.x, 0);
  EXPECT_EQ(same.y, 0);
  EXPECT_EQ(same.width, 720);
  EXPECT_EQ(same.height, 1280);
  eng::Vec2 p = same.toFrame(eng::Vec2(100, 200), 1.0, 720, 1280);
  EXPECT_FLOAT_EQ(p.x, 100);
  EXPECT_FLOAT_EQ(p.y, 200);

  // A wide window: pillars left and right.
  auto wide = host::FramePlacement::fit(720, 1280, 1280, 1280);
  EXPECT_EQ(wide.x, 280);
  EXPECT_EQ(wide.width, 720);
  p = wide.toFrame(eng::Vec2(280 + 360, 640), 1.0, 720, 1280);
  EXPECT_FLOAT_EQ(p.x, 360);
  EXPECT_FLOAT_EQ(p.y, 640);

  // Twice the pixels of the points, the frame drawn at half its size in the middle.
  auto dense = host::FramePlacement::fit(400, 400, 400, 800);
  EXPECT_EQ(dense.y, 200);
  p = dense.toFrame(eng::Vec2(100, 200), 2.0, 400, 400);
  EXPECT_FLOAT_EQ(p.x, 200);
  EXPECT_FLOAT_EQ(p.y, 200);

  EXPECT_EQ(host::FramePlacement::fit(0, 10, 10, 10).width, 0);  // nothing to draw yet
}
