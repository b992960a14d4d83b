// Actions and eases on the injected clock.
#include "actions/actions.h"

#include <cmath>

#include "actions/action_manager.h"
#include "fixture.h"

namespace eng::testing {
namespace {

class ActionsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    scene = Scene::create();
    Engine::get().runWithScene(scene);
    frames(1);
    node = Node::create();
    scene->addChild(node);
  }
  Scene* scene = nullptr;
  Node* node = nullptr;
};

TEST(EaseCurves, SamplePoints) {
  struct Case {
    const char* name;
    float (*f)(float);
    float at25, at50, at75;
  };
  auto elasticOut = [](float t) { return ease::elasticOut(t, 0.3f); };
  auto elasticIn = [](float t) { return ease::elasticIn(t, 0.3f); };
  auto elasticInOut = [](float t) { return ease::elasticInOut(t, 0.3f); };
  auto rateIn = [](float t) { return ease::in(t, 2); };
  auto rateOut = [](float t) { return ease::out(t, 2); };
  auto rateInOut = [](float t) { return ease::inOut(t, 2); };
  std::vector<Case> cases = {
      {"sineIn", ease::sineIn, 0.0761205f, 0.2928932f, 0.6173166f},
      {"sineOut", ease::sineOut, 0.3826834f, 0.7071068f, 0.9238795f},
      {"sineInOut", ease::sineInOut, 0.1464466f, 0.5f, 0.8535534f},
      {"expoIn", ease::expoIn, 0.0055243f, 0.03125f, 0.1767767f},
      {"expoOut", ease::expoOut, 0.8232233f, 0.96875f, 0.9944757f},
      {"expoInOut", ease::expoInOut, 0.015625f, 0.5f, 0.984375f},
      {"backIn", ease::backIn, -0.0641366f, -0.0876975f, 0.1825903f},
      {"backOut", ease::backOut, 0.8174097f, 1.0876975f, 1.0641366f},
      {"backInOut", ease::backInOut, -0.0996818f, 0.5f, 1.0996818f},
      {"elasticIn", elasticIn, -0.0055243f, -0.015625f, 0.0883883f},
      {"elasticOut", elasticOut, 0.9116117f, 1.015625f, 1.0055243f},
      {"elasticInOut", elasticInOut, -0.0078125f, 0.5f, 1.0078125f},
      {"rateIn", rateIn, 0.0625f, 0.25f, 0.5625f},
      {"rateOut", rateOut, 0.5f, 0.7071068f, 0.8660254f},
      {"rateInOut", rateInOut, 0.125f, 0.5f, 0.875f},
  };
  for (auto& c : cases) {
    EXPECT_NEAR(c.f(0), 0, 1e-5) << c.name;
    EXPECT_NEAR(c.f(1), 1, 1e-5) << c.name;
    EXPECT_NEAR(c.f(0.25f), c.at25, 1e-4) << c.name;
    EXPECT_NEAR(c.f(0.5f), c.at50, 1e-4) << c.name;
    EXPECT_NEAR(c.f(0.75f), c.at75, 1e-4) << c.name;
  }
}

TEST_F(ActionsTest, DelayThenCallFiresOnTheExactFrame) {
  for (float d : {0.5f, 1.0f, 1.1f, 0.01f}) {
    int firedOn = -1;
    int frame = 0;
    node->runAction(sequence({delay(d), call([&] { firedOn = frame; })}));
    while (frame < 200 && firedOn < 0) {
      ++frame;
      frames(1);
    }
    EXPECT_EQ(firedOn, int(std::lround(d * 60)) == 0 ? 1 : int(std::lround(d * 60))) << "delay " << d;
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
  }
}

TEST_F(ActionsTest, MovesScalesAndFadesEndExactlyOnTarget) {
  node->runAction(group({moveTo(0.5f, {30, 60}), scaleTo(0.25f, 2, 3), rotateBy(0.5f, 90), fadeOut(0.5f),
                         tintTo(0.5f, {0, 128, 255}), skewTo(0.5f, 10, 20)}));
  frames(15);
  EXPECT_NEAR(node->getPositionX(), 15, 1e-3);
  EXPECT_NEAR(node->getScaleX(), 2, 1e-5) << "the shorter part is done already";
  frames(15);
  EXPECT_EQ(node->getPosition(), Vec2(30, 60));
  EXPECT_EQ(node->getScaleY(), 3);
  EXPECT_EQ(node->getRotation(), 90);
  EXPECT_EQ(node->getOpacity(), 0);
  EXPECT_EQ(node->getColor(), Color3B(0, 128, 255));
  EXPECT_EQ(node->getSkewY(), 20);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, JumpsAndCurvesReturnToTheLine) {
  node->runAction(jumpBy(1, {60, 0}, 20, 2));
  frames(15);  // a quarter: top of the first hop
  EXPECT_NEAR(node->getPositionY(), 20, 1e-3);
  frames(15);
  EXPECT_NEAR(node->getPositionY(), 0, 1e-3);
  frames(30);
  EXPECT_EQ(node->getPosition(), Vec2(60, 0));
  node->runAction(curveTo(1, {{60, 100}, {120, 100}, {120, 0}}));
  frames(30);
  EXPECT_NEAR(node->getPositionX(), 90, 1e-3);
  EXPECT_NEAR(node->getPositionY(), 75, 1e-3);
  frames(30);
  EXPECT_EQ(node->getPosition(), Vec2(120, 0));
}

TEST_F(ActionsTest, RotateToTakesTheShortWay) {
  node->setRotation(350);
  node->runAction(rotateTo(0.5f, 10));
  frames(15);
  EXPECT_NEAR(std::fmod(node->getRotation() + 360, 360.f), 0, 1e-3);
  frames(15);
  EXPECT_NEAR(std::fmod(node->getRotation() + 360, 360.f), 10, 1e-3);
}

TEST_F(ActionsTest, TwoMovesOnOneNodeAddUp) {
  node->runAction(moveBy(1, {60, 0}));
  node->runAction(moveBy(1, {0, 60}));
  frames(60);
  EXPECT_TRUE(node->getPosition().fuzzyEquals({60, 60}, 1e-3f));
}

TEST_F(ActionsTest, RepeatsAndRepeatForeverKeepTheBeat) {
  int calls = 0;
  node->runAction(repeat(sequence({delay(0.25f), call([&] { ++calls; })}), 3));
  frames(44);
  EXPECT_EQ(calls, 2);
  frames(1);
  EXPECT_EQ(calls, 3);
  frames(60);
  EXPECT_EQ(calls, 3);
  int beats = 0;
  Action* forever = node->runAction(repeatForever(sequence({delay(0.5f), call([&] { ++beats; })})));
  forever->setTag(4);
  frames(300);
  EXPECT_EQ(beats, 10) << "no drift over ten runs";
  EXPECT_EQ(node->getActionByTag(4), forever);
  node->stopActionByTag(4);
  frames(60);
  EXPECT_EQ(beats, 10);
}

TEST_F(ActionsTest, PausingATargetFreezesItsActionsWhereTheyWere) {
  node->runAction(moveBy(1, {60, 0}));
  frames(30);
  node->pause();
  frames(100);
  EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
  node->resume();
  frames(29);
  EXPECT_NEAR(node->getPositionX(), 59, 1e-3);
  frames(1);
  EXPECT_EQ(node->getPositionX(), 60);
}

TEST_F(ActionsTest, EasedActionsFollowTheirCurve) {
  node->runAction(easeSineOut(moveBy(1, {100, 0})));
  frames(30);
  EXPECT_NEAR(node->getPositionX(), 70.71068f, 1e-2);
  frames(30);
  EXPECT_EQ(node->getPositionX(), 100);
  node->runAction(easeBackOut(moveTo(1, {0, 0})));  // overshoots past 0 on the way
  frames(50);
  EXPECT_LT(node->getPositionX(), 0);
  frames(10);
  EXPECT_EQ(node->getPositionX(), 0);
}

TEST_F(ActionsTest, SpeedScalesTime) {
  SpeedAction* s = speed(moveBy(1, {60, 0}), 2);
  node->runAction(s);
  frames(15);
  EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
  s->setSpeed(0.5f);
  frames(30);
  EXPECT_NEAR(node->getPositionX(), 45, 1e-3);
}

TEST_F(ActionsTest, InstantsAndRemoveSelf) {
  Ptr<Node> keep(node);
  node->runAction(sequence({hide(), place({5, 6}), delay(0.1f), show(), removeSelf()}));
  frames(1);
  EXPECT_FALSE(node->isVisible());
  EXPECT_EQ(node->getPosition(), Vec2(5, 6));
  frames(5);
  EXPECT_TRUE(node->isVisible());
  EXPECT_EQ(node->getParent(), nullptr);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, CallThatStopsEverythingEndsTheSequenceCleanly) {
  bool after = false;
  node->runAction(sequence({call([this] { node->stopAllActions(); }), call([&] { after = true; })}));
  frames(2);
  EXPECT_FALSE(after);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, TagsCountAndStopAll) {
  ActionManager& am = Engine::get().actionManager();
  for (int i = 0; i < 3; ++i) node->runAction(delay(1))->setTag(i % 2);
  EXPECT_EQ(node->getNumberOfRunningActionsByTag(0), 2u);
  node->stopAllActionsByTag(0);
  EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
  EXPECT_GE(am.getTotalRunningActions(), 1u);
  Action* a = delay(1);
  node->runAction(a);
  node->runAction(a);  // twice on one node
  EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
  node->stopAllActions();
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
  node->runAction(nullptr);
  EXPECT_EQ(repeat(nullptr, 2), nullptr);
}

TEST_F(ActionsTest, CloneRunsIndependently) {
  FiniteAction* a = moveBy(0.5f, {10, 0});
  Node* other = Node::create();
  scene->addChild(other);
  node->runAction(a);
  other->runAction(a->clone());
  frames(30);
  EXPECT_EQ(node->getPositionX(), 10);
  EXPECT_EQ(other->getPositionX(), 10);
  FiniteAction* back = moveBy(0.5f, {10, 0})->reverse();
  node->runAction(back);
  frames(30);
  EXPECT_EQ(node->getPositionX(), 0);
}

}  // namespace
}  // namespace eng::testing
