// Tap, line and drag components driven by scripted fingers through the engine's dispatcher.
#include <gtest/gtest.h>

#include "common/component/MoveHideShade.h"
#include "common/component/TouchLineComonent.h"
#include "common/component/TouchMoveComponent.h"
#include "common/component/TouchNodeComponent.h"
#include "common/component/VexRect.h"
#include "component_fixture.h"

namespace {

using Keys = std::vector<std::string>;
// Centre of the dragged box and the point where the finger goes down. Grabbing the box at its
// centre makes box position and finger position equal during a drag, so the tests can compare them
// directly.
const eng::Vec2 kStart{300, 300};  // the box covers 250..350 on both axes

// A box with a drag component between two siblings, and a log of what the component sends. The
// move type is left at its default, a free drag, unless a test sets another.
class DragTest : public SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    addBox({100, 800}, 1);  // siblings, so z-order changes are visible
    box = addBox(kStart, 3);
    addBox({500, 800}, 7);
    drag = eng::createAutoreleased<TouchMoveComponent>();
    // The component has to sit on its node before fingers are sent, since the node's area decides
    // which touches it claims.
    box->addComponent(drag);
    log.listen(drag);
  }
  // Finger down on the box centre, moved by `offset` in 10-point steps, then lifted.
  void dragBy(eng::Vec2 offset) {
    std::vector<eng::Vec2> path;
    // At least one step, so that path.back() exists for a very short offset. (100, 100) is 141.4
    // long and gives 14 steps; the last one lands on the full offset.
    int steps = std::max(1, int(offset.length() / 10));
    for (int i = 1; i <= steps; ++i) path.push_back(kStart + offset * (float(i) / steps));
    // Qualified because the field drag hides the inherited function of the same name.
    SceneFixture::drag(kStart, path);
    events().touchEnded(1, path.back());
    step(1);
  }

  eng::Node* box = nullptr;
  TouchMoveComponent* drag = nullptr;
  // The listeners keep this log's address, so it has to stay alive as long as the component can
  // send events.
  EventLog log;
};

}  // namespace

TEST_F(DragTest, TypeZeroDroppedOutsideGlidesBackAndOnlyCancels) {
  drag->setMoveType(TouchMoveComponent::kMoveBackToStart);
  drag->setTarget(VexRect::create({0, 0, 100, 100}));
  // The box centre ends at (400, 400), well outside the target's 0..100 square.
  SceneFixture::drag(kStart, {{320, 300}, {360, 340}, {400, 400}});
  EXPECT_EQ(box->getLocalZOrder(), TouchMoveComponent::kRaisedZOrder);
  EXPECT_EQ(box->getPosition(), eng::Vec2(400, 400));
  // Drops the events of the drag itself, so that what follows is only the outcome of the release.
  log.clear();

  events().touchEnded(1, {400, 400});
  run(0.1f);
  EXPECT_NE(box->getPosition(), kStart);  // still gliding
  // The cancel event waits for the end of the glide; a listener that acts on it finds the box back
  // in place.
  EXPECT_TRUE(log.entries.empty());
  run(0.15f);
  EXPECT_EQ(box->getPosition(), kStart);  // exactly, not nearly
  // The z-order from before the drag returns together with the position.
  EXPECT_EQ(box->getLocalZOrder(), 3);
  EXPECT_EQ(log.keys(), Keys{"ComponentTouchCancle"});
  EXPECT_FALSE(drag->isTouching());
}

TEST_F(DragTest, OverlappingTargetsReportTheFirstInListOrder) {
  drag->setMoveType(TouchMoveComponent::kMoveBackToStart);
  // The targets span 300..600, 380..480 and 390..440 on both axes. The last is the tightest fit,
  // yet list order decides.
  drag->setTargets({VexRect::create({300, 300, 300, 300}), VexRect::create({380, 380, 100, 100}),
                    VexRect::create({390, 390, 50, 50})});
  dragBy({100, 100});  // the probe (box centre) ends at (400, 400), inside all three
  const EventLog::Entry* end = log.last("ComponentTouchEnd");
  ASSERT_NE(end, nullptr);
  // The payload is the target's index. The fallback -2 appears if the payload is not an int, which
  // keeps that case apart from -1, the value for no target.
  EXPECT_EQ(end->data.value<int>(-2), 0);
  EXPECT_EQ(log.count("ComponentTouchCancle"), 0);
  run(0.3f);
  EXPECT_EQ(box->getPosition(), eng::Vec2(400, 400));                   // an accepted drop stays
  EXPECT_EQ(box->getLocalZOrder(), TouchMoveComponent::kRaisedZOrder);  // and stays on top
}

TEST_F(DragTest, WithoutTargetsTypeZeroAlwaysReturns) {
  drag->setMoveType(TouchMoveComponent::kMoveBackToStart);
  // With no targets the box is never within limits, so each release counts as a miss and glides
  // back.
  EXPECT_FALSE(drag->checkInlimit());
  dragBy({60, 0});
  run(0.3f);
  EXPECT_EQ(box->getPosition(), kStart);
  EXPECT_EQ(log.count("ComponentTouchEnd"), 0);
  EXPECT_EQ(log.count("ComponentTouchCancle"), 1);
}

TEST_F(DragTest, BringToTopOffNeverReorders) {
  // Turns off raising the box while it is dragged; the loop then confirms it for each move type,
  // after a drop and after a cancel.
  drag->setBrintTop(false);
  for (int type : {0, 1, 2, 3}) {
    drag->setMoveType(type);
    drag->setTarget(VexRect::create({0, 0, 640, 960}));
    dragBy({40, 0});
    EXPECT_EQ(box->getLocalZOrder(), 3) << "type " << type;
    // Presses where the box is now, since the drag before may have left it away from kStart.
    events().touchBegan(1, box->getPosition());
    events().touchCancelled(1, box->getPosition());
    // Long enough for a glide back to finish, so a z-order change at its end would be seen.
    run(0.3f);
    EXPECT_EQ(box->getLocalZOrder(), 3) << "type " << type;
  }
}

TEST_F(DragTest, FreeDragMovesWithTheFingerAndEndsWithoutPayload) {
  dragBy({30, -20});
  EXPECT_EQ(box->getPosition(), kStart + eng::Vec2(30, -20));
  ASSERT_NE(log.last("ComponentTouchMove"), nullptr);
  // Move events carry the step since the previous one, so their sum has to equal the whole drag.
  // The comparison is fuzzy because (30, -20) is split into three steps that do not divide evenly
  // in floats.
  eng::Vec2 total;
  for (auto& e : log.entries) {
    if (e.key == "ComponentTouchMove") total += e.data.value<eng::Vec2>();
  }
  EXPECT_TRUE(total.fuzzyEquals({30, -20}, 1e-3f));
  EXPECT_EQ(log.keys().front(), "ComponentTouchBegan");
  EXPECT_EQ(log.keys().back(), "ComponentTouchEnd");
  // A free drag has no targets to report, so the end event carries no index.
  EXPECT_TRUE(log.last("ComponentTouchEnd")->data.empty());
  EXPECT_EQ(drag->getOrnagnalPos(), kStart);  // learnt at the first move
}

TEST_F(DragTest, CancelledFreeDragRestoresZOrder) {
  SceneFixture::drag(kStart, {{320, 300}});
  EXPECT_EQ(box->getLocalZOrder(), TouchMoveComponent::kRaisedZOrder);
  events().touchCancelled(1, {320, 300});
  // Checked without running a frame: a cancelled free drag has no glide, and the order is restored
  // at once.
  EXPECT_EQ(box->getLocalZOrder(), 3);
  EXPECT_EQ(log.keys().back(), "ComponentTouchCancle");
}

TEST_F(DragTest, ReportingDragSendsTheTargetUnderTheProbe) {
  drag->setMoveType(TouchMoveComponent::kMoveReportTarget);
  // Covers x 340..440 over the full height, so the three moves lie before it, in it and past it.
  drag->setTarget(VexRect::create({340, 0, 100, 960}));
  SceneFixture::drag(kStart, {{320, 300}, {360, 300}, {460, 300}});
  std::vector<int> reported;
  for (auto& e : log.entries) {
    if (e.key == "ComponentTouchMoveInRect") reported.push_back(e.data.value<int>(-2));
  }
  // An index is sent on each move, with -1 when the probe is over no target, so a listener can
  // tell when the box leaves.
  EXPECT_EQ(reported, (std::vector<int>{-1, 0, -1}));
  EXPECT_EQ(box->getPosition(), eng::Vec2(460, 300));  // follows the finger everywhere
  events().touchEnded(1, {460, 300});
  EXPECT_EQ(log.last("ComponentTouchEnd")->data.value<int>(-2), -1);
}

TEST_F(DragTest, RestrictedDragStopsAtTheEdgeOfItsTarget) {
  drag->setMoveType(TouchMoveComponent::kMoveRestricted);
  drag->setTarget(VexRect::create({200, 200, 200, 200}));
  SceneFixture::drag(kStart, {{350, 300}, {450, 300}});
  EXPECT_EQ(box->getPosition(), eng::Vec2(350, 300));  // the probe would have left the target
  // Only the accepted move to 350 is announced here. A refused one changes nothing on the box and
  // appears only among the events for all moves.
  EXPECT_EQ(log.count("ComponentTouchMove"), 1);
  EXPECT_EQ(log.count("ComponentTouchMoveALL"), 2);  // every move, accepted or not

  // An outline without points is inside every target.
  drag->setCheckPolygon(VexPolygon::create({}));
  // The same finger point that was refused before. A step counted from the previous finger point
  // would be zero; the box still arrives at 450, so the refused distance was not lost.
  events().touchMoved(1, {450, 300});
  EXPECT_EQ(box->getPosition(), eng::Vec2(450, 300));
}

TEST_F(DragTest, RestrictedDragWithCheckPolygon) {
  drag->setMoveType(TouchMoveComponent::kMoveRestricted);
  drag->setTarget(VexRect::create({200, 200, 200, 200}));
  // A 20 x 20 outline around the finger.
  drag->setCheckPolygon(VexPolygon::create({{-10, -10}, {10, -10}, {10, 10}, {-10, 10}}));
  SceneFixture::drag(kStart, {{385, 300}, {395, 300}});
  EXPECT_EQ(box->getPosition(), eng::Vec2(385, 300));  // at 395 the outline pokes out at 405
}

// A finger that rests after a small move is holding still; after a larger one it is not.
struct StandCase {
  // Class name looked up in the registry, so one test body serves several component types.
  const char* component;
  // Points moved to the right before resting; 3 is small enough to count as holding still and 5 is
  // not.
  float move;
  // Stand events expected once the rest is over.
  int stands;
};

class StandTest : public SceneFixture, public ::testing::WithParamInterface<StandCase> {};

TEST_P(StandTest, RestAfterMove) {
  eng::Node* box = addBox(kStart);
  // The registry returns the base type, hence the cast; an unknown name gives null and stops the
  // test at the next check.
  auto* component = dynamic_cast<VexComponent*>(DynObject::createDynObject(GetParam().component));
  ASSERT_NE(component, nullptr);
  box->addComponent(component);
  EventLog log;
  log.listen(component);
  events().touchBegan(1, kStart);
  step(1);
  events().touchMoved(1, kStart + eng::Vec2(GetParam().move, 0));
  // The rest takes 0.4 s: 0.3 s is too early, and the further 0.2 s passes it.
  run(0.3f);
  EXPECT_EQ(log.count("ComponentTouchMoveStand"), 0);
  run(0.2f);
  EXPECT_EQ(log.count("ComponentTouchMoveStand"), GetParam().stands);
  events().touchEnded(1, kStart);
}

INSTANTIATE_TEST_SUITE_P(Components, StandTest,
                         ::testing::Values(StandCase{"TouchNodeComponent", 3, 1},
                                           StandCase{"TouchNodeComponent", 5, 0},
                                           StandCase{"TouchMoveComponent", 3, 1},
                                           StandCase{"TouchMoveComponent", 5, 0}));

// Each small move restarts the 0.4 s rest: a finger crawling 3 points every 0.1 s is not resting,
// and the rest counts from its last move.
class CrawlTest : public SceneFixture, public ::testing::WithParamInterface<const char*> {};

// The finger ends up 18 points from its start, more than the 5 that rule out a stand in a single
// move. The limit therefore applies to each move and not to the whole distance.
TEST_P(CrawlTest, TheRestCountsFromTheLastSmallMove) {
  eng::Node* box = addBox(kStart);
  auto* component = dynamic_cast<VexComponent*>(DynObject::createDynObject(GetParam()));
  ASSERT_NE(component, nullptr);
  box->addComponent(component);
  EventLog log;
  log.listen(component);
  events().touchBegan(1, kStart);
  eng::Vec2 finger = kStart;
  for (int i = 0; i < 6; ++i) {
    finger += eng::Vec2(3, 0);
    events().touchMoved(1, finger);
    run(0.1f);
  }
  EXPECT_EQ(log.count("ComponentTouchMoveStand"), 0);  // 0.6 s of crawling
  run(0.25f);                                          // 0.35 s after the last move
  EXPECT_EQ(log.count("ComponentTouchMoveStand"), 0);
  // Now 0.45 s after the last move, past the 0.4 s limit, and the event comes once.
  run(0.1f);
  EXPECT_EQ(log.count("ComponentTouchMoveStand"), 1);
  events().touchEnded(1, finger);
}

INSTANTIATE_TEST_SUITE_P(Components, CrawlTest,
                         ::testing::Values("TouchNodeComponent", "TouchMoveComponent"));

// Where the finger is lifted decides the outcome: on the owner the tap ends, off it the tap is
// cancelled.
TEST_F(SceneFixture, TapEndsInsideAndCancelsOutside) {
  eng::Node* box = addBox(kStart);
  auto* tap = eng::createAutoreleased<TouchNodeComponent>();
  box->addComponent(tap);
  EventLog log;
  log.listen(tap);

  events().touchBegan(1, {260, 340});
  events().touchEnded(1, {262, 338});
  EXPECT_EQ(log.keys(), (Keys{"ComponentTouchBegan", "ComponentTouchEnd"}));
  // The payload is the point of release, not the point of the press.
  EXPECT_EQ(log.last("ComponentTouchEnd")->data.value<eng::Vec2>(), eng::Vec2(262, 338));
  log.clear();

  events().touchBegan(1, {300, 300});
  events().touchEnded(1, {500, 500});
  EXPECT_EQ(log.keys(), (Keys{"ComponentTouchBegan", "ComponentTouchCancle"}));
  log.clear();

  events().touchBegan(1, {500, 500});  // not on the owner: not claimed
  events().touchEnded(1, {300, 300});
  // A touch that was not claimed when it began is not followed, so lifting it over the box sends
  // nothing.
  EXPECT_TRUE(log.entries.empty());
}

// Two boxes lie exactly on top of each other, so only their z-order decides which component is
// asked first.
TEST_F(SceneFixture, TheTopmostComponentSwallowsUnlessToldNotTo) {
  eng::Node* below = addBox(kStart, 1);
  eng::Node* above = addBox(kStart, 2);
  auto* low = eng::createAutoreleased<TouchNodeComponent>();
  auto* high = eng::createAutoreleased<TouchNodeComponent>();
  below->addComponent(low);
  above->addComponent(high);
  EventLog lowLog, highLog;
  lowLog.listen(low);
  highLog.listen(high);

  events().touchBegan(1, kStart);
  events().touchEnded(1, kStart);
  EXPECT_EQ(highLog.count("ComponentTouchEnd"), 1);
  EXPECT_TRUE(lowLog.entries.empty());

  high->setSwallowTouches(false);
  events().touchBegan(1, kStart);
  events().touchEnded(1, kStart);
  EXPECT_EQ(highLog.count("ComponentTouchEnd"), 2);
  // The counts add up over both taps: the upper component got both, the lower one only the second.
  EXPECT_EQ(lowLog.count("ComponentTouchEnd"), 1);
}

TEST_F(SceneFixture, AFixedPriorityComesBeforeTheSceneGraph) {
  eng::Node* below = addBox(kStart, 1);
  eng::Node* above = addBox(kStart, 2);
  auto* low = eng::createAutoreleased<TouchNodeComponent>();
  auto* high = eng::createAutoreleased<TouchNodeComponent>();
  below->addComponent(low);
  above->addComponent(high);
  // A negative fixed priority is served before scene-graph listeners, which puts the lower box
  // first although it is drawn underneath.
  low->setTouchPorit(-5);
  EventLog lowLog, highLog;
  lowLog.listen(low);
  highLog.listen(high);
  events().touchBegan(1, kStart);
  events().touchEnded(1, kStart);
  EXPECT_EQ(lowLog.count("ComponentTouchEnd"), 1);
  EXPECT_TRUE(highLog.entries.empty());  // swallowed by the fixed-priority one
  // The node's reference may be the last one, so low is not used after this.
  below->removeComponent(low);           // a dead component's listener leaves the dispatcher
  step(1);
  events().touchBegan(1, kStart);
  events().touchEnded(1, kStart);
  // With the fixed-priority listener gone, the tap reaches the upper box; a leftover listener
  // would have swallowed it.
  EXPECT_EQ(highLog.count("ComponentTouchEnd"), 1);
}

TEST_F(SceneFixture, LineComponentReportsMovementAlongItsLine) {
  eng::Node* box = addBox(kStart);
  auto* line = eng::createAutoreleased<TouchLineComonent>();
  // Not of unit length on purpose of the check below: only the direction counts. Projecting (10,
  // 7) without normalising would give (40, 0) instead of (10, 0).
  line->setDirection({2, 0});
  box->addComponent(line);
  EventLog log;
  log.listen(line);
  events().touchBegan(1, kStart);
  events().touchMoved(1, kStart + eng::Vec2(10, 7));
  events().touchMoved(1, kStart + eng::Vec2(4, 20));
  std::vector<eng::Vec2> moves;
  for (auto& e : log.entries) {
    if (e.key == "ComponentTouchMove") moves.push_back(e.data.value<eng::Vec2>());
  }
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_TRUE(moves[0].fuzzyEquals({10, 0}, 1e-4f));
  // The finger went from (10, 7) to (4, 20), a step of (-6, 13); along the line that is (-6, 0).
  // Steps count from the previous finger point and can be negative.
  EXPECT_TRUE(moves[1].fuzzyEquals({-6, 0}, 1e-4f));
  run(0.5f);
  EXPECT_EQ(log.count("ComponentTouchMoveStand"), 0);  // no stand timer on a line
  events().touchEnded(1, kStart);
}

TEST_F(SceneFixture, MoveHideShadeShowsItsMovingPictureWhileDragged) {
  eng::Node* box = addBox(kStart);
  eng::Node* moving = eng::Node::create();
  // The component picks this child by its name, so the name is set before the component is added.
  moving->setName("moving");
  moving->setOpacity(0);
  box->addChild(moving);
  auto* shade = eng::createAutoreleased<MoveHideShade>();
  shade->setMoveType(TouchMoveComponent::kMoveBackToStart);
  box->addComponent(shade);

  drag(kStart, {{330, 300}});
  EXPECT_EQ(box->getOpacity(), 0);
  EXPECT_EQ(moving->getOpacity(), 255);
  // With cascading on, the box's opacity of 0 would hide its child as well, and the moving picture
  // could not show.
  EXPECT_FALSE(box->isCascadeOpacityEnabled());
  events().touchEnded(1, {330, 300});
  // No target is set, so the box glides back, and by the end of this run the two pictures have
  // swapped again.
  run(0.3f);
  EXPECT_EQ(box->getOpacity(), 255);
  EXPECT_EQ(moving->getOpacity(), 0);
}
