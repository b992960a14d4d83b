// The knife: dragged onto the food, then cutting forward along its lines, one after the other.
#include <gtest/gtest.h>

#include "actions/action_manager.h"
#include "common/component/ComponentEvents.h"
#include "common/component/CutComponent.h"
#include "common/component/TouchLineComonent.h"
#include "common/component/TouchMoveComponent.h"
#include "common/component/VexRect.h"
#include "knife_fixture.h"

namespace {

using Keys = std::vector<std::string>;
const eng::Vec2 kRest{100, 100};  // where the knife waits, away from the food

// The scene owns the knife, and the knife owns the blade and the component, so the raw pointers
// below hold only while those stay attached. Cut points are left to each test and have to be set
// before the knife reaches the food.
class KnifeTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    knife = eng::Node::create();
    knife->setContentSize({100, 60});
    knife->setAnchorPoint({0.5f, 0.5f});
    knife->setPosition(kRest);
    knife->setCascadeOpacityEnabled(true);
    scene->addChild(knife, 2);
    blade = eng::Node::create();
    blade->setName("inner");
    blade->setContentSize({80, 20});
    blade->setAnchorPoint({0.5f, 0.5f});
    // The centre of the 100 x 60 knife, where the blade is expected to be again after a cut.
    blade->setPosition({50, 30});
    // Hidden at first, so that a visible blade shows that cutting has begun.
    blade->setVisible(false);
    knife->addChild(blade);
    cut = eng::createAutoreleased<CutComponent>();
    ASSERT_NE(cut, nullptr);
    // Covers 300 to 500 in both directions, so (400, 400) is the middle of the food and the
    // resting place lies well outside.
    cut->setTarget(VexRect::create({300, 300, 200, 200}));
    knife->addComponent(cut);
    log.listen(cut, {ComponentEvents::kMoveToTarget, ComponentEvents::kCutCount, ComponentEvents::kCutEnd});
  }

  // Finger 1 goes down on the knife and drags it to `to` in two moves (the finger stays down).
  void dragKnifeTo(eng::Vec2 to) {
    events().touchBegan(1, kRest);
    step(1);
    finger = kRest;
    // Half the distance as step length gives exactly two moves. For (400, 400) they are (250,
    // 250), still outside the food, and then the target itself. The target must differ from kRest,
    // as the length would otherwise be zero.
    moveFingerTo(to, (to - kRest).length() / 2);
  }
  void moveFingerTo(eng::Vec2 to, float stepLength) {
    // A copy is needed because finger changes on every pass of the loop.
    eng::Vec2 from = finger;
    // The division is cut down to a whole number, so steps can be a little longer than asked: 105
    // points at length 10 make 10 moves of 10.5. At least one move is sent, even over a distance
    // shorter than a step.
    int steps = std::max(1, int((to - from).length() / stepLength));
    for (int i = 1; i <= steps; ++i) {
      finger = from + (to - from) * (float(i) / steps);
      events().touchMoved(1, finger);
      step(1);
    }
  }
  void moveFingerBy(eng::Vec2 by) {
    finger = finger + by;
    events().touchMoved(1, finger);
    step(1);
  }
  // Reads the pause state of the blade's actions rather than its position, so it answers at once
  // without running time.
  bool bladeSaws() const { return !eng::Engine::get().actionManager().isTargetPaused(blade); }
  std::vector<int> counts() const {
    std::vector<int> out;
    for (auto& e : log.entries) {
      // The default of -1 makes an event without a whole number stand out as a wrong count.
      if (e.key == ComponentEvents::kCutCount) out.push_back(e.data.value<int>(-1));
    }
    return out;
  }

  eng::Node* knife = nullptr;
  eng::Node* blade = nullptr;
  CutComponent* cut = nullptr;
  EventLog log;
  eng::Vec2 finger;
};

}  // namespace

TEST_F(KnifeTest, DroppedBesideTheFoodItGlidesBackAndNothingStarts) {
  // The points are valid, so the only reason for not starting is that (200, 150) lies outside the
  // food.
  cut->setCutPoints({{350, 400}, {450, 400}});
  dragKnifeTo({200, 150});
  events().touchEnded(1, finger);
  run(0.3f);
  EXPECT_EQ(knife->getPosition(), kRest);
  EXPECT_TRUE(log.entries.empty());
  EXPECT_FALSE(blade->isVisible());
  EXPECT_EQ(knife->getOpacity(), 255);
  EXPECT_TRUE(cut->getMoveComponent()->isEnabled());
}

TEST_F(KnifeTest, OnTheFoodTheHandleVanishesAndTheKnifeJumpsToTheFirstLine) {
  cut->setCutPoints({{350, 400}, {450, 400}});
  dragKnifeTo({400, 400});
  EXPECT_EQ(log.keys(), Keys{"move_to_target"});
  EXPECT_FALSE(cut->getMoveComponent()->isEnabled());
  EXPECT_EQ(knife->getOpacity(), 0);
  // With cascading left on, the knife's opacity of 0 would reach the blade as well and hide it.
  EXPECT_FALSE(knife->isCascadeOpacityEnabled());
  EXPECT_TRUE(blade->isVisible());
  EXPECT_EQ(blade->getDisplayedOpacity(), 255);  // the blade stays drawn
  run(0.1f);
  EXPECT_TRUE(knife->getPosition().fuzzyEquals({350, 400}, 1e-3f));
  EXPECT_EQ(cut->getCutPos(), eng::Vec2(350, 400));
  EXPECT_FALSE(bladeSaws());
  // The direction runs from the second point to the first: 350 - 450 = -100. It points against the
  // cut.
  EXPECT_TRUE(cut->getLineComponent()->getDirection().fuzzyEquals({-100, 0}, 1e-4f));
  EXPECT_EQ(log.keys(), Keys{"move_to_target"});  // sent once, however far the drag goes on
}

TEST_F(KnifeTest, WithoutAPairOfPointsTheKnifeOnlyReportsReachingTheFood) {
  // A single point makes no line. The knife reports its arrival but keeps its handle, and the
  // blade stays hidden however far the finger goes on.
  cut->setCutPoints({{350, 400}});
  dragKnifeTo({400, 400});
  run(0.3f);
  moveFingerBy({150, 0});
  EXPECT_EQ(log.keys(), Keys{"move_to_target"});
  EXPECT_EQ(knife->getOpacity(), 255);
  EXPECT_FALSE(blade->isVisible());
}

TEST_F(KnifeTest, TheKnifeOnlyEverAdvancesAndTheBladeSawsOnlyThen) {
  cut->setCutPoints({{350, 400}, {450, 400}});
  dragKnifeTo({400, 400});
  run(0.1f);
  struct Case {
    const char* what;
    eng::Vec2 finger;  // finger movement this step
    eng::Vec2 knife;   // where the knife is afterwards
    bool saws;
  };
  // The rows build on each other, so their order matters. The line starts at x 350: going back
  // from 400 to 370 is accepted because 370 is still beyond the start, while 390 - 160 = 230 lies
  // before it and is refused. The blade saws only on steps that go forward.
  const Case cases[] = {
      {"forward", {30, 0}, {380, 400}, true},
      {"sideways only: no movement on the line", {0, 25}, {380, 400}, false},
      {"forward with a slant: only the part along the line", {20, 15}, {400, 400}, true},
      {"back but still past the start: placed, blade stops", {-30, 0}, {370, 400}, false},
      {"forward again", {20, 0}, {390, 400}, true},
      {"far behind the start: the knife stays", {-160, 0}, {390, 400}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    moveFingerBy(c.finger);
    EXPECT_TRUE(knife->getPosition().fuzzyEquals(c.knife, 1e-3f));
    EXPECT_TRUE(cut->getCutPos().fuzzyEquals(c.knife, 1e-3f));
    EXPECT_EQ(bladeSaws(), c.saws);
  }
  moveFingerBy({10, 0});
  EXPECT_TRUE(bladeSaws());
  events().touchEnded(1, finger);  // lifting the finger stops the blade mid-stroke
  EXPECT_FALSE(bladeSaws());
  EXPECT_EQ(log.keys(), Keys{"move_to_target"});
}

TEST_F(KnifeTest, OneBigStrokePastTheEndCutsAtOnceAndTheLastCutEnds) {
  cut->setCutPoints({{350, 400}, {450, 400}});
  dragKnifeTo({400, 400});
  run(0.1f);
  // One move takes the knife from 350 to 530, beyond the end at 450. Reaching the end is enough;
  // the knife need not stop there.
  moveFingerBy({180, 0});
  EXPECT_EQ(log.keys(), (Keys{"move_to_target", "cut_count", "cut_end"}));
  EXPECT_EQ(counts(), std::vector<int>{1});
  EXPECT_TRUE(knife->getPosition().fuzzyEquals({530, 400}, 1e-3f));  // placed past the end
  EXPECT_EQ(sounds, std::vector<std::string>{"sound/cut.mp3"});
  EXPECT_EQ(eng::Engine::get().actionManager().getNumberOfRunningActions(blade), 0u);
  EXPECT_EQ(cut->getLineComponent(), nullptr);
  EXPECT_EQ(knife->getComponent("TouchLineComonent"), nullptr);
  EXPECT_TRUE(cut->getCutPoints().empty());
  // Nothing more moves the knife.
  moveFingerBy({-100, 0});
  events().touchEnded(1, finger);
  run(0.3f);
  EXPECT_TRUE(knife->getPosition().fuzzyEquals({530, 400}, 1e-3f));
  // Still the three events from the stroke: after the last cut neither the finger nor time adds
  // another.
  EXPECT_EQ(log.entries.size(), 3u);
}

TEST_F(KnifeTest, TwoLinesAreCutOneAfterTheOtherWithAFreshTouchForEach) {
  cut->setCutPoints({{350, 400}, {450, 400}, {400, 350}, {400, 450}});
  dragKnifeTo({400, 400});
  run(0.1f);
  // Ten moves of 10 carry the knife from 350 to exactly 450, so arriving on the end point already
  // counts as a cut.
  moveFingerTo(finger + eng::Vec2(100, 0), 10);
  EXPECT_EQ(counts(), std::vector<int>{1});
  EXPECT_EQ(log.keys().back(), "cut_count");
  EXPECT_EQ(blade->getPosition(), eng::Vec2(50, 30));  // back at the knife's centre
  EXPECT_FALSE(bladeSaws());
  // The way to the next line takes longer than 0.1 seconds and is finished by 0.25.
  run(0.1f);
  EXPECT_FALSE(knife->getPosition().fuzzyEquals({400, 350}, 1));  // still on its way
  run(0.15f);
  EXPECT_TRUE(knife->getPosition().fuzzyEquals({400, 350}, 1e-3f));
  ASSERT_NE(cut->getLineComponent(), nullptr);
  EXPECT_TRUE(cut->getLineComponent()->getDirection().fuzzyEquals({0, -100}, 1e-4f));

  // The finger that cut the first line does not belong to the new line.
  moveFingerBy({0, 150});
  EXPECT_TRUE(knife->getPosition().fuzzyEquals({400, 350}, 1e-3f));
  events().touchEnded(1, finger);
  step(1);

  // The new touch goes down on the knife at the start of the second line. Eleven moves of 10 then
  // take it to y 460, just past the end at 450.
  events().touchBegan(1, {400, 350});
  finger = {400, 350};
  step(1);
  moveFingerTo({400, 460}, 10);
  EXPECT_EQ(counts(), (std::vector<int>{1, 2}));
  EXPECT_EQ(log.keys(), (Keys{"move_to_target", "cut_count", "cut_count", "cut_end"}));
  EXPECT_EQ(sounds.size(), 2u);
  events().touchEnded(1, finger);
  step(1);
}

// The blade strokes 40 points across the longer extent of its line, and only one stroke runs
// whatever the number of lines.
TEST_F(KnifeTest, TheBladeSawsAlongTheLongerExtentOfItsLine) {
  // The first line spans 100 by 10, so the stroke runs along x; the second spans 10 by 100, so it
  // runs along y.
  cut->setCutPoints({{350, 400}, {450, 410}, {400, 350}, {390, 450}});
  dragKnifeTo({400, 400});
  run(0.1f);
  struct Case {
    const char* what;
    eng::Vec2 stroke;
  };
  const Case lines[] = {{"mostly across: along x", {-40, 0}}, {"mostly up: along y", {0, -40}}};
  for (const Case& c : lines) {
    SCOPED_TRACE(c.what);
    eng::Vec2 before = blade->getPosition();
    // The blade is paused while the knife stands still, so it is resumed by hand to watch the
    // stroke alone: 0.2 seconds out by 40 and 0.2 seconds back.
    eng::Engine::get().actionManager().resumeTarget(blade);
    run(0.2f);
    EXPECT_TRUE((blade->getPosition() - before).fuzzyEquals(c.stroke, 1e-3f));
    run(0.2f);
    EXPECT_TRUE(blade->getPosition().fuzzyEquals(before, 1e-3f));
    eng::Engine::get().actionManager().pauseTarget(blade);
    // Only after the first line is there a next one to reach, and the second pass needs the knife
    // waiting on it.
    if (c.stroke.x != 0) {
      // Cut the first line at once and let the knife reach the second.
      events().touchEnded(1, finger);
      events().touchBegan(1, knife->getPosition());
      finger = knife->getPosition();
      // Follows the slope of the line, (100, 10), for one and a half times its length, so no part
      // of the movement is lost sideways.
      moveFingerBy({150, 15});
      events().touchEnded(1, finger);
      run(0.3f);
      ASSERT_EQ(counts(), std::vector<int>{1});
    }
  }
}

TEST_F(KnifeTest, TheScreenMayDropTheKnifeFromItsCutCallback) {
  cut->setCutPoints({{350, 400}, {450, 400}, {400, 350}, {400, 450}});
  // The component is removed while it is still sending the event, and with a second line waiting
  // it would normally carry on afterwards. From here on the test asks only the knife, since cut
  // may no longer exist.
  cut->addListners(ComponentEvents::kCutCount, [this](VexComponent*, OperateListner*) {
    knife->removeComponent(cut);  // the last reference outside the component goes here
  });
  dragKnifeTo({400, 400});
  run(0.1f);
  moveFingerBy({150, 0});
  EXPECT_EQ(counts(), std::vector<int>{1});
  // The finger is still down, so this checks that no touch or glide still reaches the removed
  // component.
  moveFingerBy({10, 0});
  events().touchEnded(1, finger);
  run(0.5f);
  EXPECT_EQ(knife->getComponent("CutComponent"), nullptr);
}

// Cut points are in the knife's parent space, the drop area in the world; a knife without a blade
// still cuts.
TEST_F(SceneTest, ABladelessKnifeInAnOffsetLayerCutsInItsParentsSpace) {
  eng::Node* layer = eng::Node::create();
  layer->setPosition({100, 50});
  scene->addChild(layer);
  eng::Node* knife = eng::Node::create();
  knife->setContentSize({100, 60});
  knife->setAnchorPoint({0.5f, 0.5f});
  knife->setPosition({0, 50});  // (100, 100) on screen
  layer->addChild(knife);
  auto* cut = eng::createAutoreleased<CutComponent>();
  cut->setTarget(VexRect::create({300, 300, 200, 200}));
  cut->setCutPoints({{250, 350}, {250, 250}});  // vertical, downwards: (350, 400) to (350, 300) on screen
  knife->addComponent(cut);
  EventLog log;
  log.listen(cut, {ComponentEvents::kMoveToTarget, ComponentEvents::kCutCount, ComponentEvents::kCutEnd});

  events().touchBegan(1, {100, 100});
  step(1);
  // Two moves as before: (250, 250) is outside the food, and (400, 400) on screen is inside it.
  events().touchMoved(1, {250, 250});
  step(1);
  events().touchMoved(1, {400, 400});
  step(1);
  run(0.1f);
  EXPECT_TRUE(knife->getPosition().fuzzyEquals({250, 350}, 1e-3f));
  events().touchMoved(1, {410, 350});  // 50 down on screen: 50 along the line
  step(1);
  EXPECT_TRUE(knife->getPosition().fuzzyEquals({250, 300}, 1e-3f));
  // Another 60 down takes the knife from 300 to 240 in the layer, 10 past the end at 250. The
  // finger's x has not changed.
  events().touchMoved(1, {410, 290});
  step(1);
  EXPECT_EQ(log.keys(), (Keys{"move_to_target", "cut_count", "cut_end"}));
  EXPECT_TRUE(knife->getPosition().fuzzyEquals({250, 240}, 1e-3f));
  events().touchEnded(1, {410, 290});
  step(1);
}
