// The value types every layer shares, and the log routing.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/log.h"
#include "base/math.h"
#include "engine_world.h"

namespace eng::testing {
namespace {

// Pins the arithmetic of rectangles, affine transforms and colours, then the path a log message
// takes to its sink. The value tests build small inputs and compare results with numbers worked
// out by hand, mostly in tables so that a failing row prints its own coordinates. The log tests
// share a fixture that collects each delivered message with its level, so they can check
// filtering, formatting and line cleanup by reading that list.
TEST(RectTest, ContainsIsHalfOpen) {
  Rect r(10, 20, 30, 40);
  struct Case {
    Vec2 p;
    bool inside;
  };
  // The rectangle spans x from 10 to 40 and y from 20 to 60, so 39.9 and 59.9 are still inside
  // while 40 and 60 are out.
  std::vector<Case> cases = {
      {{10, 20}, true},                           // bottom-left corner belongs to the rectangle
      {{39.9f, 59.9f}, true}, {{40, 30}, false},  // right edge does not
      {{20, 60}, false},                          // top edge does not
      {{9.99f, 30}, false},   {{25, 19.99f}, false},
  };
  for (auto& c : cases) EXPECT_EQ(r.containsPoint(c.p), c.inside) << c.p.x << "," << c.p.y;
  EXPECT_FALSE(Rect(0, 0, 0, 0).containsPoint({0, 0})) << "an empty rectangle holds nothing";
}

TEST(RectTest, IntersectsAndUnion) {
  Rect a(0, 0, 10, 10);
  struct Case {
    Rect b;
    bool meets;
    Rect together;
  };
  // Unlike the point test, edges are inclusive here. In the last row b ends at x -3 and y -18, so
  // the union runs from (-5, -20) to (10, 10), which is 15 wide and 30 high.
  std::vector<Case> cases = {
      {{5, 5, 10, 10}, true, {0, 0, 15, 15}},  // overlapping corner
      {{2, 2, 3, 3}, true, {0, 0, 10, 10}},    // inside
      {{10, 0, 5, 5}, true, {0, 0, 15, 10}},   // sharing an edge counts as touching
      {{11, 0, 5, 5}, false, {0, 0, 16, 10}},  // apart
      {{-5, -20, 2, 2}, false, {-5, -20, 15, 30}},
  };
  for (auto& c : cases) {
    EXPECT_EQ(a.intersectsRect(c.b), c.meets) << c.b.minX() << "," << c.b.minY();
    EXPECT_EQ(c.b.intersectsRect(a), c.meets) << "symmetric";
    EXPECT_TRUE(a.unionWithRect(c.b) == c.together) << c.b.minX() << "," << c.b.minY();
  }
}

TEST(AffineTest, ComposesRightToLeftAndInverts) {
  Affine move = Affine::translation(10, 0);
  Affine grow = Affine::scaling(2, 3);
  // (move * grow) scales first, then moves.
  EXPECT_TRUE((move * grow).apply({1, 1}).fuzzyEquals({12, 3}, 1e-6f));
  // With the order swapped the move happens first: (1 + 10) * 2 gives 22, and 1 * 3 gives 3.
  EXPECT_TRUE((grow * move).apply({1, 1}).fuzzyEquals({22, 3}, 1e-6f));
  EXPECT_TRUE((move * grow).applyVector({1, 1}).fuzzyEquals({2, 3}, 1e-6f)) << "vectors ignore the move";

  // The determinant is 1 * 2 - 0.5 * -0.25 = 2.125, so this matrix has an inverse even though its
  // axes are skewed.
  Affine skewed{1, 0.5f, -0.25f, 2, 7, -3};
  for (const Affine& m : {move, grow, move * grow, skewed}) {
    for (Vec2 p : {Vec2(0, 0), Vec2(3, -4), Vec2(-100, 250)}) {
      // The tolerance is looser than above because a round trip adds float rounding at coordinates
      // as large as 250.
      EXPECT_TRUE(m.inverse().apply(m.apply(p)).fuzzyEquals(p, 1e-3f)) << p.x << "," << p.y;
    }
  }
  Affine flat = Affine::scaling(0, 1);
  EXPECT_TRUE(flat.inverse().apply({5, 6}) == Vec2(5, 6)) << "a singular transform inverts to identity";
}

TEST(AffineTest, TransformedRectIsTheBoundingBox) {
  Affine quarterTurn{0, -1, 1, 0, 0, 0};  // (x, y) -> (y, -x)
  // The corners land on (0, 0), (0, -4), (2, 0) and (2, -4), so the box starts at (0, -4) and
  // width and height trade places.
  EXPECT_TRUE(quarterTurn.applyRect({0, 0, 4, 2}) == Rect(0, -4, 2, 4));
  EXPECT_TRUE(Affine::translation(5, 5).applyRect({1, 1, 2, 2}) == Rect(6, 6, 2, 2));
}

TEST(ColorTest, FloatColoursRoundAndClampToBytes) {
  // Half of 255 is 127.5, which must round up to 128; plain truncation would give 127.
  EXPECT_EQ(Color4F(0, 0.5f, 1, 1).toBytes(), Color4B(0, 128, 255, 255));
  EXPECT_EQ(Color4F(-1, 2, 0.2f, 0).toBytes(), Color4B(0, 255, 51, 0));
  EXPECT_EQ(Color4B(Color3B(1, 2, 3), 4), Color4B(1, 2, 3, 4));
}

// Log tests install their own sink; the shared reset puts the defaults back.
class LogTest : public world::EngineWorldTest {
 protected:
  void SetUp() override {
    // The sink captures this fixture, so it must be replaced before the fixture is destroyed.
    setLogSink([this](LogLevel level, const std::string& text) { lines.emplace_back(level, text); });
  }
  std::vector<std::pair<LogLevel, std::string>> lines;
};

TEST_F(LogTest, EveryLevelReachesTheSinkFormatted) {
  ENG_LOGD("d %d", 1);
  ENG_LOGI("i %s", "two");
  ENG_LOGW("w %.1f", 3.0);
  ENG_LOGE("e");
  std::vector<std::pair<LogLevel, std::string>> want = {{LogLevel::Debug, "d 1"},
                                                        {LogLevel::Info, "i two"},
                                                        {LogLevel::Warning, "w 3.0"},
                                                        {LogLevel::Error, "e"}};
  EXPECT_EQ(lines, want);
  EXPECT_STREQ(logLevelName(LogLevel::Debug), "debug");
  EXPECT_STREQ(logLevelName(LogLevel::Info), "info");
  EXPECT_STREQ(logLevelName(LogLevel::Warning), "warning");
  EXPECT_STREQ(logLevelName(LogLevel::Error), "error");
}

TEST_F(LogTest, MinimumLevelFiltersQuieterMessages) {
  // The threshold is inclusive: a message at exactly Warning still gets through.
  setLogMinLevel(LogLevel::Warning);
  log(LogLevel::Debug, "no");
  log(LogLevel::Info, "no");
  log(LogLevel::Warning, "yes");
  log(LogLevel::Error, "yes");
  EXPECT_EQ(lines.size(), 2u);
}

TEST_F(LogTest, AMessageIsAlwaysOneLine) {
  struct Case {
    std::string in, out;
  };
  std::vector<Case> cases = {
      {"plain", "plain"},
      {"ends with a break\n", "ends with a break"},
      {"windows\r\n", "windows"},
      {"first\nsecond", "first second"},
      {"\n", ""},
      {std::string(5000, 'x'), std::string(5000, 'x')},  // long messages are not cut
  };
  for (auto& c : cases) {
    lines.clear();
    log(LogLevel::Info, c.in);
    // Stops the test before lines[0] is read from an empty list. A lone break must still arrive,
    // as one empty message.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].second, c.out);
  }
  lines.clear();
  ENG_LOGI("%s\n", "formatted too");
  EXPECT_EQ(lines.at(0).second, "formatted too");
}

}  // namespace
}  // namespace eng::testing
