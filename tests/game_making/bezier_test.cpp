// The smooth path through a list of points.
#include <gtest/gtest.h>

#include "actions/action.h"
#include "common/toolkit/BezierCreator.h"
#include "making_fixture.h"

namespace {

using making_test::MakingTest;

class BezierTest : public MakingTest {};

TEST_F(BezierTest, ThePathGoesThroughEveryPointInTheGivenTime) {
  const std::vector<eng::Vec2> points = {{500, 300}, {360, 430}, {170, 390}, {320, 400}};
  eng::FiniteAction* path = BezierCreator::createAction(points, 1);
  ASSERT_NE(path, nullptr);
  EXPECT_NEAR(path->getDuration(), 1, 1e-4);
  eng::Node* finger = eng::Node::create();
  scene->addChild(finger);
  finger->runAction(path);
  step(1);
  EXPECT_LT((finger->getPosition() - points[0]).length(), 20);
  // Each inner point is passed: the closest approach over the run is (almost) zero.
  std::vector<float> closest(points.size(), 1e9f);
  for (int i = 0; i < 70; ++i) {
    for (size_t k = 0; k < points.size(); ++k)
      closest[k] = std::min(closest[k], (finger->getPosition() - points[k]).length());
    step(1);
  }
  // Point 0 is left out because the check after the first step covers it. The limit is 6 and not 0
  // because the position is sampled once per step, and the finger can pass a point between two
  // samples.
  for (size_t k = 1; k < points.size(); ++k) EXPECT_LT(closest[k], 6) << k;
  // Exact equality: the path must end on the last point itself, with no rounding left over.
  EXPECT_EQ(finger->getPosition(), points.back());
}

TEST_F(BezierTest, FewerThanTwoPointsGiveNoPath) {
  EXPECT_EQ(BezierCreator::createAction({}, 1), nullptr);
  EXPECT_EQ(BezierCreator::createAction({{1, 2}}, 1), nullptr);
  // Two points are the smallest valid list, and the requested time still becomes the duration.
  eng::FiniteAction* line = BezierCreator::createAction({{0, 0}, {100, 0}}, 0.5f);
  ASSERT_NE(line, nullptr);
  EXPECT_NEAR(line->getDuration(), 0.5f, 1e-5);
}

}  // namespace
