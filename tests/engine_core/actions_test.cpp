// Actions and eases on the injected clock.
#include "actions/actions.h"

#include <cmath>

#include "actions/action_manager.h"
#include "fixture.h"

namespace eng::testing {
namespace {

// Gives every test a running scene holding one node. The scene is started and stepped once before
// the node joins it, so a test's own frame count starts at zero. Tests count 60 frames to the
// second: frames(15) is a quarter of a second.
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

// Checks each curve at both ends and at three points between. The back and elastic curves leave
// the range 0 to 1 on the way, so their samples may be negative or above 1.
TEST(EaseCurves, SamplePoints) {
  struct Case {
    const char* name;
    float (*f)(float);
    float at25, at50, at75;
  };
  // Case holds plain function pointers, so the curves with a second parameter are wrapped in
  // captureless lambdas that fix it: period 0.3 for elastic, rate 2 for the others.
  auto elasticOut = [](float t) { return ease::elasticOut(t, 0.3f); };
  auto elasticIn = [](float t) { return ease::elasticIn(t, 0.3f); };
  auto elasticInOut = [](float t) { return ease::elasticInOut(t, 0.3f); };
  auto rateIn = [](float t) { return ease::in(t, 2); };
  auto rateOut = [](float t) { return ease::out(t, 2); };
  auto rateInOut = [](float t) { return ease::inOut(t, 2); };
  // The rate rows are easy to check by hand at 0.25: in gives 0.25 squared, 0.0625; out gives its
  // square root, 0.5; inOut gives half of 0.5 squared, 0.125.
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
    // The count goes up before the frame runs, so the first frame is 1. The limit of 200 ends the
    // loop if the call never fires.
    while (frame < 200 && firedOn < 0) {
      ++frame;
      frames(1);
    }
    // A delay of 1.1 s must fire on frame 66, neither 65 nor 67; 0.01 s is 0.6 of a frame and
    // rounds to frame 1.
    EXPECT_EQ(firedOn, int(std::lround(d * 60)) == 0 ? 1 : int(std::lround(d * 60))) << "delay " << d;
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
  }
}

TEST_F(ActionsTest, MovesScalesAndFadesEndExactlyOnTarget) {
  node->runAction(group({moveTo(0.5f, {30, 60}), scaleTo(0.25f, 2, 3), rotateBy(0.5f, 90), fadeOut(0.5f),
                         tintTo(0.5f, {0, 128, 255}), skewTo(0.5f, 10, 20)}));
  // A quarter second is half of the move, 15 of 30, but the whole of the 0.25 s scaling.
  frames(15);
  EXPECT_NEAR(node->getPositionX(), 15, 1e-3);
  EXPECT_NEAR(node->getScaleX(), 2, 1e-5) << "the shorter part is done already";
  frames(15);
  // These are exact comparisons: the last step has to land on the target itself, not on a sum of
  // rounded steps.
  EXPECT_EQ(node->getPosition(), Vec2(30, 60));
  EXPECT_EQ(node->getScaleY(), 3);
  EXPECT_EQ(node->getRotation(), 90);
  EXPECT_EQ(node->getOpacity(), 0);
  EXPECT_EQ(node->getColor(), Color3B(0, 128, 255));
  EXPECT_EQ(node->getSkewY(), 20);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, JumpsAndCurvesReturnToTheLine) {
  // Two hops share the second, so each lasts 30 frames: the top comes at frame 15 and the landing
  // between hops at frame 30.
  node->runAction(jumpBy(1, {60, 0}, 20, 2));
  frames(15);  // a quarter: top of the first hop
  EXPECT_NEAR(node->getPositionY(), 20, 1e-3);
  frames(15);
  EXPECT_NEAR(node->getPositionY(), 0, 1e-3);
  frames(30);
  EXPECT_EQ(node->getPosition(), Vec2(60, 0));
  node->runAction(curveTo(1, {{60, 100}, {120, 100}, {120, 0}}));
  frames(30);
  // Half-way a cubic curve weighs its four points 1, 3, 3, 1 over 8. From (60, 0) that gives x =
  // (60 + 180 + 360 + 120) / 8 = 90 and y = (300 + 300) / 8 = 75.
  EXPECT_NEAR(node->getPositionX(), 90, 1e-3);
  EXPECT_NEAR(node->getPositionY(), 75, 1e-3);
  frames(30);
  EXPECT_EQ(node->getPosition(), Vec2(120, 0));
}

TEST_F(ActionsTest, RotateToTakesTheShortWay) {
  node->setRotation(350);
  // From 350 to 10 the short way is 20 degrees forward through 360, not 340 back.
  node->runAction(rotateTo(0.5f, 10));
  frames(15);
  // Adding 360 and taking the remainder lets the node hold either 360 or 0 here, and either 370 or
  // 10 at the end.
  EXPECT_NEAR(std::fmod(node->getRotation() + 360, 360.f), 0, 1e-3);
  frames(15);
  EXPECT_NEAR(std::fmod(node->getRotation() + 360, 360.f), 10, 1e-3);
}

TEST_F(ActionsTest, TwoMovesOnOneNodeAddUp) {
  // Each move has to add its own step to wherever the node is. If it wrote its start plus its
  // progress, the later move would wipe out the other's step.
  node->runAction(moveBy(1, {60, 0}));
  node->runAction(moveBy(1, {0, 60}));
  frames(60);
  EXPECT_TRUE(node->getPosition().fuzzyEquals({60, 60}, 1e-3f));
}

TEST_F(ActionsTest, RepeatsAndRepeatForeverKeepTheBeat) {
  int calls = 0;
  node->runAction(repeat(sequence({delay(0.25f), call([&] { ++calls; })}), 3));
  // Each run takes 15 frames, so the calls fall on frames 15, 30 and 45; frame 44 is the last with
  // only two.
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
  // Ten runs of 30 frames end exactly on frame 300. Time lost at each restart would push the tenth
  // beat past it and leave 9.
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
  // The 100 paused frames must not count: 30 frames before and 29 after give 59, and one more ends
  // the move.
  frames(29);
  EXPECT_NEAR(node->getPositionX(), 59, 1e-3);
  frames(1);
  EXPECT_EQ(node->getPositionX(), 60);
}

TEST_F(ActionsTest, EasedActionsFollowTheirCurve) {
  node->runAction(easeSineOut(moveBy(1, {100, 0})));
  frames(30);
  // The sine-out curve at one half is sin(45°), about 0.7071, so the move stands at 70.71 of 100.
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
  // At speed 2, 15 frames count as half a second and cover 30. At 0.5 the next 30 frames count as
  // a quarter second and add 15. The raw pointer is used again during the run, so the running
  // action has to stay alive.
  SpeedAction* s = speed(moveBy(1, {60, 0}), 2);
  node->runAction(s);
  frames(15);
  EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
  s->setSpeed(0.5f);
  frames(30);
  EXPECT_NEAR(node->getPositionX(), 45, 1e-3);
}

TEST_F(ActionsTest, InstantsAndRemoveSelf) {
  // removeSelf takes the node out of the scene, which may hold its last reference; this one keeps
  // it alive for the checks afterwards.
  Ptr<Node> keep(node);
  node->runAction(sequence({hide(), place({5, 6}), delay(0.1f), show(), removeSelf()}));
  frames(1);
  EXPECT_FALSE(node->isVisible());
  EXPECT_EQ(node->getPosition(), Vec2(5, 6));
  // The instants take no time and the delay starts in the same first frame, so its 6 frames end
  // here; show and removeSelf follow at once in that frame.
  frames(5);
  EXPECT_TRUE(node->isVisible());
  EXPECT_EQ(node->getParent(), nullptr);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, CallThatStopsEverythingEndsTheSequenceCleanly) {
  bool after = false;
  // Both calls are instants due in the same frame. The first stops the very sequence that is
  // running it, and the second must then not be reached.
  node->runAction(sequence({call([this] { node->stopAllActions(); }), call([&] { after = true; })}));
  frames(2);
  EXPECT_FALSE(after);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, TagsCountAndStopAll) {
  ActionManager& am = Engine::get().actionManager();
  // The tags come out as 0, 1, 0, so stopping tag 0 leaves one action.
  for (int i = 0; i < 3; ++i) node->runAction(delay(1))->setTag(i % 2);
  EXPECT_EQ(node->getNumberOfRunningActionsByTag(0), 2u);
  node->stopAllActionsByTag(0);
  EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
  EXPECT_GE(am.getTotalRunningActions(), 1u);
  Action* a = delay(1);
  node->runAction(a);
  // Running an action again on the node that already runs it adds nothing: the count is the tagged
  // one plus this one.
  node->runAction(a);  // twice on one node
  EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
  node->stopAllActions();
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
  // A null action is ignored by runAction, and repeating null gives null rather than an action
  // that fails later.
  node->runAction(nullptr);
  EXPECT_EQ(repeat(nullptr, 2), nullptr);
}

// Every stock action from one start state: where it is half-way and where it ends.
TEST_F(ActionsTest, EachStockActionPassesHalfWayAndEndsOnItsValue) {
  using Probe = std::vector<float> (*)(Node*);
  // A probe returns one to three floats depending on the property, so one comparison loop serves
  // every row.
  Probe position = [](Node* n) { return std::vector<float>{n->getPositionX(), n->getPositionY()}; };
  Probe scale = [](Node* n) { return std::vector<float>{n->getScaleX(), n->getScaleY()}; };
  Probe rotation = [](Node* n) { return std::vector<float>{n->getRotation()}; };
  Probe skew = [](Node* n) { return std::vector<float>{n->getSkewX(), n->getSkewY()}; };
  Probe opacity = [](Node* n) { return std::vector<float>{float(n->getOpacity())}; };
  Probe colour = [](Node* n) {
    Color3B c = n->getColor();
    return std::vector<float>{float(c.r), float(c.g), float(c.b)};
  };
  struct Case {
    const char* name;
    // A factory instead of a ready action, so that each one is made just before it runs.
    FiniteAction* (*make)();
    Probe probe;
    std::vector<float> half, end;
  };
  // The values follow from the start state set in the loop below. A To action ends on its
  // argument, as moveTo does at 110; a By action counts from the start, so scaleBy 2 takes the
  // scale (1, 2) to (2, 4) and passes (1.5, 3).
  std::vector<Case> cases = {
      {"moveTo",
       [] {
         return moveTo(1, {110, 220});
       },
       position,
       {60, 120},
       {110, 220}},
      {"moveBy",
       [] {
         return moveBy(1, {100, -20});
       },
       position,
       {60, 10},
       {110, 0}},
      {"jumpTo",
       [] {
         return jumpTo(1, {110, 20}, 50, 1);
       },
       position,
       {60, 70},
       {110, 20}},
      {"jumpBy",
       [] {
         // With two hops the node touches the line at half-way, y 20, where the single hop of
         // jumpTo is at its top, 20 + 50.
         return jumpBy(1, {100, 0}, 50, 2);
       },
       position,
       {60, 20},
       {110, 20}},
      {"curveBy",
       [] {
         // These points count from the start. Half-way x is 10 + (300 + 100) / 8 = 60 and y is 20
         // + (300 + 300) / 8 = 95.
         return curveBy(1, {{0, 100}, {100, 100}, {100, 0}});
       },
       position,
       {60, 95},
       {110, 20}},
      {"curveTo",
       [] {
         // The same curve in absolute points, hence the same expected values.
         return curveTo(1, {{10, 120}, {110, 120}, {110, 20}});
       },
       position,
       {60, 95},
       {110, 20}},
      {"scaleTo", [] { return scaleTo(1, 3); }, scale, {2, 2.5f}, {3, 3}},
      {"scaleTo xy", [] { return scaleTo(1, 3, 4); }, scale, {2, 3}, {3, 4}},
      {"scaleBy", [] { return scaleBy(1, 2); }, scale, {1.5f, 3}, {2, 4}},
      {"scaleBy xy", [] { return scaleBy(1, 3, 0.5f); }, scale, {2, 1.5f}, {3, 1}},
      {"rotateTo", [] { return rotateTo(1, 90); }, rotation, {60}, {90}},
      {"rotateBy", [] { return rotateBy(1, -90); }, rotation, {-15}, {-60}},
      {"skewTo", [] { return skewTo(1, 15, -5); }, skew, {10, 0}, {15, -5}},
      {"skewBy", [] { return skewBy(1, 10, 10); }, skew, {10, 10}, {15, 15}},
      {"fadeIn", [] { return fadeIn(1); }, opacity, {177.5f}, {255}},
      {"fadeOut", [] { return fadeOut(1); }, opacity, {50}, {0}},
      {"fadeTo", [] { return fadeTo(1, 200); }, opacity, {150}, {200}},
      {"tintTo",
       [] {
         return tintTo(1, {0, 200, 250});
       },
       colour,
       {100, 150, 150},
       {0, 200, 250}},
  };
  for (auto& c : cases) {
    Node* n = Node::create();
    scene->addChild(n);
    n->setPosition(10, 20);
    n->setScale(1, 2);
    n->setRotation(30);
    n->setSkewX(5);
    n->setSkewY(5);
    n->setOpacity(100);
    n->setColor({200, 100, 50});
    n->runAction(c.make());
    frames(30);
    std::vector<float> half = c.probe(n);
    frames(30);
    std::vector<float> end = c.probe(n);
    for (size_t i = 0; i < c.end.size(); ++i) {
      // The tolerance of 0.6 leaves room for whole-number opacity: 177.5 can only be met as 177 or
      // 178. The end values get no such room.
      EXPECT_NEAR(half[i], c.half[i], 0.6f) << c.name << " half-way, value " << i;
      EXPECT_FLOAT_EQ(end[i], c.end[i]) << c.name << " at the end, value " << i;
    }
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u) << c.name;
    n->removeFromParent();
  }
}

TEST_F(ActionsTest, ReversedRelativeActionsComeBack) {
  struct Case {
    const char* name;
    FiniteAction* (*make)();
  };
  std::vector<Case> cases = {
      {"moveBy",
       [] {
         return moveBy(0.5f, {40, -30});
       }},
      {"jumpBy",
       [] {
         return jumpBy(0.5f, {40, 0}, 30, 3);
       }},
      {"rotateBy", [] { return rotateBy(0.5f, 270); }},
      {"scaleBy", [] { return scaleBy(0.5f, 2, 4); }},
      {"skewBy", [] { return skewBy(0.5f, 20, -10); }},
      {"fadeOut", [] { return fadeOut(0.5f); }},
      {"sequence",
       [] {
         return sequence({moveBy(0.25f, {10, 0}), delay(0.1f), rotateBy(0.25f, 45)});
       }},
      {"repeat",
       [] {
         return repeat(moveBy(0.1f, {0, 5}), 3);
       }},
  };
  // The cases share one node, so its whole state is set again before each.
  for (auto& c : cases) {
    node->setPosition(1, 2);
    node->setScale(1);
    node->setRotation(0);
    node->setSkewX(0);
    node->setSkewY(0);
    node->setOpacity(255);
    FiniteAction* there = c.make();
    // The reverse is taken before the action has run, so it cannot depend on a start state
    // recorded by running.
    FiniteAction* back = there->reverse();
    ASSERT_NE(back, nullptr) << c.name;
    node->runAction(sequence({there, back}));
    // The longest case is the sequence, 0.6 s each way or 72 frames, so 120 frames finish them
    // all.
    frames(120);
    EXPECT_TRUE(node->getPosition().fuzzyEquals({1, 2}, 1e-3f)) << c.name;
    EXPECT_NEAR(node->getScaleX(), 1, 1e-5) << c.name;
    EXPECT_NEAR(node->getScaleY(), 1, 1e-5) << c.name;
    EXPECT_NEAR(node->getRotation(), 0, 1e-3) << c.name;
    EXPECT_NEAR(node->getSkewX(), 0, 1e-3) << c.name;
    EXPECT_EQ(node->getOpacity(), 255) << c.name;
  }
  // Absolute actions have no way back.
  EXPECT_EQ(moveTo(1, {0, 0})->reverse(), nullptr);
  EXPECT_EQ(tintTo(1, {0, 0, 0})->reverse(), nullptr);
  // One part without a reverse leaves the whole sequence without one.
  EXPECT_EQ(sequence({moveBy(1, {1, 1}), moveTo(1, {0, 0})})->reverse(), nullptr);
}

// Each ease wrapper must follow its own curve (not a neighbour's) at every sample point.
TEST_F(ActionsTest, EachEaseWrapperFollowsItsCurve) {
  // Each row pairs a wrapper with the bare curve it should apply; both are function pointers, so
  // parameters such as the rate 3 are fixed in lambdas on both sides.
  struct Case {
    const char* name;
    FiniteAction* (*wrap)(FiniteAction*);
    float (*curve)(float);
  };
  std::vector<Case> cases = {
      {"in", [](FiniteAction* a) { return easeIn(a, 3); }, [](float t) { return ease::in(t, 3); }},
      {"out", [](FiniteAction* a) { return easeOut(a, 3); }, [](float t) { return ease::out(t, 3); }},
      {"inOut", [](FiniteAction* a) { return easeInOut(a, 3); }, [](float t) { return ease::inOut(t, 3); }},
      {"sineIn", easeSineIn, ease::sineIn},
      {"sineOut", easeSineOut, ease::sineOut},
      {"sineInOut", easeSineInOut, ease::sineInOut},
      {"expoIn", easeExpoIn, ease::expoIn},
      {"expoOut", easeExpoOut, ease::expoOut},
      {"expoInOut", easeExpoInOut, ease::expoInOut},
      {"backIn", easeBackIn, ease::backIn},
      {"backOut", easeBackOut, ease::backOut},
      {"backInOut", easeBackInOut, ease::backInOut},
      {"elasticIn", [](FiniteAction* a) { return easeElasticIn(a, 0.45f); },
       [](float t) { return ease::elasticIn(t, 0.45f); }},
      {"elasticOut", [](FiniteAction* a) { return easeElasticOut(a, 0.45f); },
       [](float t) { return ease::elasticOut(t, 0.45f); }},
      {"elasticInOut", [](FiniteAction* a) { return easeElasticInOut(a, 0.45f); },
       [](float t) { return ease::elasticInOut(t, 0.45f); }},
  };
  for (auto& c : cases) {
    // The case before left the node at 100.
    node->setPosition(0, 0);
    node->runAction(c.wrap(moveBy(1, {100, 0})));
    for (int quarter = 1; quarter <= 3; ++quarter) {
      frames(15);
      // Every 15 frames is a quarter of the second, so the position divided by 100 is the curve's
      // own value at that time.
      EXPECT_NEAR(node->getPositionX(), 100 * c.curve(quarter * 0.25f), 0.05f) << c.name << " at " << quarter;
    }
    frames(15);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100) << c.name << " ends exactly";
  }
  // Periods 0.45 and 0.3 differ by more than 0.01 here, which is over 1 unit of the 100 moved and
  // far outside the 0.05 allowed above. A wrapper that ignored its period would therefore fail its
  // row.
  EXPECT_GT(std::fabs(ease::elasticOut(0.25f, 0.45f) - ease::elasticOut(0.25f, 0.3f)), 0.01f)
      << "the period changes the curve";
}

TEST_F(ActionsTest, AnActionRunningOnOneNodeIsNotStolenByAnother) {
  Node* other = Node::create();
  scene->addChild(other);
  // The test holds the action itself, since it is run a second time after the node has finished
  // with it.
  Ptr<FiniteAction> move = moveBy(0.5f, {30, 0});
  node->runAction(move.get());
  other->runAction(move.get());  // refused: a clone is the way to share it
  EXPECT_FALSE(warnings.empty());
  EXPECT_EQ(other->getNumberOfRunningActions(), 0u);
  frames(30);
  EXPECT_EQ(node->getPositionX(), 30);
  EXPECT_EQ(other->getPositionX(), 0);
  other->runAction(move.get());  // finished, so it may run again elsewhere
  frames(30);
  EXPECT_EQ(other->getPositionX(), 30);
}

TEST_F(ActionsTest, PausingANodeFreezesItsActionsAndTimersTogether) {
  std::vector<int> ticks;
  int frameNo = 0;
  node->schedule([&](float) { ticks.push_back(frameNo); }, 0.25f, "tick");
  node->runAction(moveBy(1, {60, 0}));
  // Frames are stepped one at a time and frameNo rises only afterwards, so the timer records the
  // zero-based number of the frame it fires in.
  auto run = [&](int n) {
    for (int i = 0; i < n; ++i, ++frameNo) frames(1);
  };
  run(20);  // frames 0..19: the timer fired once, on the 15th frame
  node->pause();
  run(100);
  EXPECT_EQ(ticks, (std::vector<int>{14}));
  EXPECT_NEAR(node->getPositionX(), 20, 1e-3);
  node->resume();
  run(10);  // the timer had 10 of its 15 frames to go, the move 40 of its 60
  // The pause spans frames 20 to 119, so the timer's last 10 frames are 120 to 129.
  EXPECT_EQ(ticks, (std::vector<int>{14, 129}));
  EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
  run(30);
  EXPECT_EQ(node->getPositionX(), 60);
}

// An action started from a callback first steps in the next frame, whether or not its node already
// runs other actions and wherever that node comes in the manager's order.
TEST_F(ActionsTest, AnActionStartedDuringAnUpdateFirstStepsNextFrame) {
  for (bool busy : {false, true}) {
    Node* later = Node::create();
    scene->addChild(later);
    // The delay ends on the 6th frame, and there the call starts the other node's move.
    node->runAction(sequence({delay(0.1f), call([later] { later->runAction(moveBy(1, {60, 0})); })}));
    if (busy) later->runAction(delay(10));  // steps after `node` in every frame
    frames(6);
    EXPECT_EQ(later->getPositionX(), 0)
        << (busy ? "busy" : "idle") << " node moved in the frame it was told to";
    frames(1);
    // One frame of a 60-unit move lasting a second is 1 unit. A value of 2 would mean it had also
    // stepped in the frame that started it.
    EXPECT_NEAR(later->getPositionX(), 1, 1e-4) << (busy ? "busy" : "idle");
    later->removeFromParent();
  }
}

// A node whose memory outlives it, so that touching the dead node shows in any build: holding it
// once more after its end (a retain and a release) would destroy it a second time.
class KeptNode : public Node {
 public:
  static KeptNode* create() { return createAutoreleased<KeptNode>(); }
  // Deleting a KeptNode comes here instead of to the global operator, after its destructor has
  // run. The memory is only noted, not released, so a late retain and release would reach this a
  // second time and show in the count.
  static void operator delete(void* p) {
    ++destroyed;
    kept = p;  // given back by the test once it has looked
  }
  // Counts destructions across all KeptNodes, so a test has to reset it first.
  static int destroyed;
  static void* kept;
};
int KeptNode::destroyed = 0;
void* KeptNode::kept = nullptr;

// A node freed by an earlier node's action in the same update must not be touched afterwards.
TEST_F(ActionsTest, ATargetFreedEarlierInTheUpdateIsSkipped) {
  KeptNode::destroyed = 0;
  KeptNode* victim = KeptNode::create();
  scene->addChild(victim);
  // Later than the first frame, so the autorelease pool no longer holds the victim.
  node->runAction(sequence({delay(0.05f), call([victim] { victim->removeFromParent(); })}));
  // On frame 3 the first node's call removes the victim while the victim's own step for that frame
  // is still to come.
  victim->runAction(moveBy(1, {10, 0}));  // steps after `node`
  bool later = false;
  Node* after = Node::create();
  scene->addChild(after);
  // This node comes behind the victim and fires on frame 6, which shows that the update still goes
  // on past the dead node's place.
  after->runAction(sequence({delay(0.1f), call([&] { later = true; })}));
  frames(8);
  EXPECT_TRUE(later);
  EXPECT_EQ(KeptNode::destroyed, 1) << "the dead node was held again";
  ::operator delete(KeptNode::kept);
  KeptNode::kept = nullptr;
}

TEST_F(ActionsTest, RepeatForeverOfAnInstantRunsOncePerFrame) {
  struct Case {
    const char* name;
    // The counter comes in as a pointer because a lambda stored in a function pointer cannot
    // capture it.
    FiniteAction* (*make)(int*);
  };
  std::vector<Case> cases = {
      {"call", [](int* n) { return call([n] { ++*n; }); }},
      {"call then nothing",
       [](int* n) {
         return sequence({call([n] { ++*n; }), delay(0)});
       }},
  };
  for (auto& c : cases) {
    int calls = 0;
    Action* forever = node->runAction(repeatForever(c.make(&calls)));
    // Both actions last no time at all, so repeating until the frame's time is used up would never
    // end. One run per frame gives 10 calls in 10 frames.
    frames(10);
    EXPECT_EQ(calls, 10) << c.name;
    // The action must stop before the next case, because it holds a pointer to this pass's calls.
    node->stopAction(forever);
  }
}

TEST_F(ActionsTest, CloneRunsIndependently) {
  FiniteAction* a = moveBy(0.5f, {10, 0});
  Node* other = Node::create();
  scene->addChild(other);
  node->runAction(a);
  // The clone is taken after the original has started, and must still run its full distance on its
  // own node.
  other->runAction(a->clone());
  frames(30);
  EXPECT_EQ(node->getPositionX(), 10);
  EXPECT_EQ(other->getPositionX(), 10);
  // Reversing {10, 0} gives a move of -10, which takes the node from 10 back to 0.
  FiniteAction* back = moveBy(0.5f, {10, 0})->reverse();
  node->runAction(back);
  frames(30);
  EXPECT_EQ(node->getPositionX(), 0);
}

}  // namespace
}  // namespace eng::testing
