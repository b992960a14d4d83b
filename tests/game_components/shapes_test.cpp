// Hit shapes and polygon helpers.
#include <gtest/gtest.h>

#include "common/component/PolygonHelp.h"
#include "common/component/VexCircle.h"
#include "common/component/VexEllipse.h"
#include "common/component/VexRect.h"
#include "component_fixture.h"

// Checks point tests on rectangles, circles, ellipses and polygons, then the conversion of
// centre-relative points to node and world space. The rectangle's edges run as a table of cases,
// each giving a point, the expected answer and a text printed on failure. The remaining tests use
// small figures whose results can be worked out by hand.
struct ContainsCase {
  const char* what;
  eng::Vec2 point;
  bool inside;
};

// Shapes are autoreleased; no frame runs here: the pool is drained after each test (drain_pool.cpp).
class Shapes : public ::testing::Test {};

class RectContains : public ::testing::TestWithParam<ContainsCase> {};

// The rectangle covers x 100..150 and y 200..240. Its left and bottom edges belong to it and its
// right and top edges do not, so rectangles laid side by side never both claim a point on the
// shared edge.
TEST_P(RectContains, EdgesFollowTheUpwardRay) {
  eng::Ptr<VexRect> rect = VexRect::create({100, 200, 50, 40});
  EXPECT_EQ(rect->containsPoint(GetParam().point), GetParam().inside) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Edges, RectContains,
                         ::testing::Values(ContainsCase{"left edge", {100, 220}, true},
                                           ContainsCase{"right edge", {150, 220}, false},
                                           ContainsCase{"bottom edge", {120, 200}, true},
                                           ContainsCase{"top edge", {120, 240}, false},
                                           ContainsCase{"inside", {149.9f, 239.9f}, true},
                                           ContainsCase{"left of it", {99.9f, 220}, false},
                                           ContainsCase{"below it", {120, 199.9f}, false}));

TEST_F(Shapes, RectCornersAndMiddle) {
  eng::Ptr<VexRect> rect = VexRect::create({10, 20, 30, 40});
  // Corners run counter-clockwise from the lower left.
  EXPECT_EQ(rect->points, (std::vector<eng::Vec2>{{10, 20}, {40, 20}, {40, 60}, {10, 60}}));
  EXPECT_EQ(rect->getMidPos(), eng::Vec2(25, 40));
}

TEST_F(Shapes, CircleEllipseAndEmptyPolygon) {
  eng::Ptr<VexCircle> circle = VexCircle::create({0, 0}, 10);
  // 6² + 8² = 100 = 10², so the rim counts as inside; 7² + 8² = 113 does not.
  EXPECT_TRUE(circle->containsPoint({6, 8}));  // on the rim
  EXPECT_FALSE(circle->containsPoint({7, 8}));
  eng::Ptr<VexEllipse> ellipse = VexEllipse::create({100, 100}, 20, 10);
  EXPECT_TRUE(ellipse->containsPoint({120, 100}));
  EXPECT_TRUE(ellipse->containsPoint({100, 110}));
  EXPECT_FALSE(ellipse->containsPoint({100, 115}));
  // Within both radii taken singly, yet (15/20)² + (8/10)² = 1.2025 is more than 1.
  EXPECT_FALSE(ellipse->containsPoint({115, 108}));
  eng::Ptr<VexPolygon> none = VexPolygon::create({});
  // A polygon shape without points contains everything, whereas the bare helper called with no
  // points, in the next test, says no.
  EXPECT_TRUE(none->containsPoint({-1e6f, 1e6f}));
}

TEST_F(Shapes, ConcavePolygonUsesEvenOdd) {
  // A "U": the notch between the arms is outside.
  std::vector<eng::Vec2> u{{0, 0}, {30, 0}, {30, 30}, {20, 30}, {20, 10}, {10, 10}, {10, 30}, {0, 30}};
  EXPECT_TRUE(PolygonHelp::isPointInPolygon({5, 20}, u));
  EXPECT_FALSE(PolygonHelp::isPointInPolygon({15, 20}, u));
  EXPECT_TRUE(PolygonHelp::isPointInPolygon({15, 5}, u));
  EXPECT_FALSE(PolygonHelp::isPointInPolygon({15, 5}, {}));
  EXPECT_TRUE(PolygonHelp::isPolygonInPolygon({}, u));
  // Only the corners are tested: the side from (28, 2) to (5, 25) crosses the notch at (15, 15)
  // and the answer is still yes.
  EXPECT_TRUE(PolygonHelp::isPolygonInPolygon({{2, 2}, {28, 2}, {5, 25}}, u));
  EXPECT_FALSE(PolygonHelp::isPolygonInPolygon({{2, 2}, {15, 20}}, u));
}

TEST_F(SceneFixture, CentreRelativePointsToNodeAndWorld) {
  eng::Node* box = addBox({300, 300});  // 100 x 100, centred on (300, 300)
  box->setScale(2);
  std::vector<eng::Vec2> points{{0, 0}, {-50, 50}};
  // Node space starts at the lower-left corner, so half the size is added: (-50, 50) becomes (0,
  // 100). The node's scale plays no part here.
  EXPECT_EQ(PolygonHelp::convertoNodePoints(box, points), (std::vector<eng::Vec2>{{50, 50}, {0, 100}}));
  std::vector<eng::Vec2> world = PolygonHelp::convertoWordPoints(box, points);
  ASSERT_EQ(world.size(), 2u);
  EXPECT_TRUE(world[0].fuzzyEquals({300, 300}, 1e-3f));
  // In world space the scale counts: (-50, 50) * 2 + (300, 300) = (200, 400).
  EXPECT_TRUE(world[1].fuzzyEquals({200, 400}, 1e-3f));
  EXPECT_TRUE(PolygonHelp::convertoNodePoints(nullptr, points).empty());
}
