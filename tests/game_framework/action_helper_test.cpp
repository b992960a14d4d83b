// The recurring animations (start points, eases' end points, durations, the order of removal and
// callback) and the node-tree utilities, on the virtual clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/actions.h"
#include "common/framework/ActionHelper.h"
#include "common/framework/NodeTreeHelper.h"
#include "framework_fixture.h"

namespace {

using framework_test::FrameworkTest;

class ActionHelperTest : public FrameworkTest {
 protected:
  // The base fixture is set up first, as the scene is created and run on top of it.
  void SetUp() override {
    FrameworkTest::SetUp();
    scene = eng::Scene::create();
    runScene(scene.get());
  }
  // A w x h node, anchor (0.5, 0.5), at `p` in `parent` (the scene by default).
  eng::Node* box(float w, float h, eng::Vec2 p, eng::Node* parent = nullptr) {
    // The test holds no reference to the node, only its parent does. A test that looks at a node
    // after its removal must keep a Ptr to it.
    eng::Node* node = eng::Node::create();
    node->setContentSize({w, h});
    node->setAnchorPoint({0.5f, 0.5f});
    node->setPosition(p);
    (parent ? parent : scene.get())->addChild(node);
    return node;
  }

  eng::Ptr<eng::Scene> scene;
};

// The argument is evaluated once into v_, so a call with side effects is fine here. The do-while
// makes the macro a single statement, and the tolerance of 0.01 absorbs float error from the
// animations.
#define EXPECT_VEC(actual, ex, ey)             \
  do {                                         \
    eng::Vec2 v_ = (actual);                   \
    EXPECT_NEAR(v_.x, (ex), 0.01f) << #actual; \
    EXPECT_NEAR(v_.y, (ey), 0.01f) << #actual; \
  } while (0)

TEST_F(ActionHelperTest, EnteringStartsJustOutsideEachEdgeAndEndsAtTheTarget) {
  // 640 x 960 visible area from (0, 0); a 100 x 60 node, anchor 0.5, aimed at (300, 400).
  struct Case {
    // With the anchor in the middle, the start lies half the node's size beyond the edge: 100 / 2
    // = 50 to the left or right, 60 / 2 = 30 above or below. The other coordinate is already that
    // of the target.
    int direction;
    float startX, startY;
  } cases[] = {{ActionHelper::Left, -50, 400},
               {ActionHelper::Right, 640 + 50, 400},
               {ActionHelper::Top, 300, 960 + 30},
               {ActionHelper::Bottom, 300, -30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction);
    // The three entrances differ in their easing but must agree on the start point, the end point
    // and the time of the callback.
    for (int kind = 0; kind < 3; ++kind) {
      // The node begins at (1, 1), which is neither the start nor the target, so both must have
      // been set by the helper.
      eng::Node* n = box(100, 60, {1, 1});
      bool arrived = false;
      auto done = [&arrived] { arrived = true; };
      if (kind == 0) ActionHelper::showBackInOut(n, {300, 400}, c.direction, done, 1.1f);
      if (kind == 1) ActionHelper::showBackOut(n, {300, 400}, c.direction, done, 1.1f);
      if (kind == 2) ActionHelper::show(n, {300, 400}, c.direction, done, 1.1f, 0.3f);
      // No time has passed yet: the helper must place the node at its start at once, or it would
      // show for a frame at its old position.
      EXPECT_VEC(n->getPosition(), c.startX, c.startY);
      // The two runs bracket the duration of 1.1 s: nothing has arrived after 1.0 s, and all is
      // done after 1.15 s.
      run(1.0f);
      EXPECT_FALSE(arrived);
      run(0.15f);
      EXPECT_TRUE(arrived);
      EXPECT_VEC(n->getPosition(), 300, 400);
    }
  }
}

TEST_F(ActionHelperTest, StartPointsFollowTheParentAndTheVisibleOrigin) {
  // A parent moved by (100, 50) and scaled 2: the start point is computed in world space and
  // handed back in the parent's coordinates.
  eng::Node* parent = eng::Node::create();
  parent->setPosition(100, 50);
  parent->setScale(2);
  scene->addChild(parent);
  eng::Node* n = box(100, 60, {0, 0}, parent);
  ActionHelper::showBackInOut(n, {40, 20}, ActionHelper::Left, nullptr, 1.1f);
  eng::Vec2 world = parent->convertToWorldSpace(n->getPosition());
  EXPECT_NEAR(world.x, -50, 0.01f);
  // The target's y of 20 is in the parent's coordinates, so on the screen it is 50 + 2 * 20 = 90.
  EXPECT_NEAR(world.y, 50 + 2 * 20, 0.01f);
  // An unknown direction gives the world origin.
  EXPECT_VEC(parent->convertToWorldSpace(ActionHelper::outsidePoint(n, {40, 20}, 7)), 0, 0);
}

TEST_F(ActionHelperTest, HideRemovesTheNodeBeforeItsCallback) {
  eng::Node* n = box(100, 60, {300, 400});
  // The hide removes the node from its only parent. Without this reference the callback and the
  // checks after it could read a destroyed node.
  eng::Ptr<eng::Node> keep(n);
  std::vector<std::string> order;
  // It starts as true, so only a callback that runs after the removal can turn it to false.
  bool attachedAtCallback = true;
  ActionHelper::hide(
      n, ActionHelper::Top,
      [&] {
        order.push_back("callback");
        attachedAtCallback = n->getParent() != nullptr;
      },
      true, 0.8f);
  // At 0.75 s of 0.8 s the node must still be in the scene; the next 0.1 s passes the end.
  run(0.75f);
  EXPECT_TRUE(order.empty());
  EXPECT_EQ(n->getParent(), scene.get());
  run(0.1f);
  ASSERT_EQ(order, std::vector<std::string>{"callback"});
  EXPECT_FALSE(attachedAtCallback);
  EXPECT_EQ(n->getParent(), nullptr);
  EXPECT_VEC(n->getPosition(), 300, 960 + 30);  // just above the top edge

  // Without removal the node stays where it ended.
  eng::Node* m = box(100, 60, {300, 400});
  ActionHelper::hide(m, ActionHelper::Right, nullptr, false, 0.5f);
  run(0.6f);
  EXPECT_EQ(m->getParent(), scene.get());
  EXPECT_VEC(m->getPosition(), 640 + 50, 400);
}

TEST_F(ActionHelperTest, BezierEntersFromTheBottomLeftOnlyForLeft) {
  struct Case {
    // The start y is -30 for every direction. Only x depends on it: -50 for Left and 690 for
    // everything else, the unknown 9 included.
    int direction;
    float startX;
  } cases[] = {{ActionHelper::Left, -50},
               {ActionHelper::Right, 640 + 50},
               {ActionHelper::Top, 640 + 50},
               {ActionHelper::Bottom, 640 + 50},
               {9, 640 + 50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction);
    eng::Node* n = box(100, 60, {0, 0});
    bool arrived = false;
    ActionHelper::showBezier(
        n, {320, 500}, c.direction, [&arrived] { arrived = true; }, 1.0f);
    EXPECT_VEC(n->getPosition(), c.startX, -30);
    // Halfway through its time the node has to be well on its way up from -30 to 500; the second
    // run takes it past the 1.0 s.
    run(0.5f);
    EXPECT_GT(n->getPositionY(), 300) << "the curve's control points lie 150 above the target";
    run(0.55f);
    EXPECT_TRUE(arrived);
    EXPECT_VEC(n->getPosition(), 320, 500);
  }
  // A node positioned by its lower-left corner starts a whole size outside.
  eng::Node* corner = box(100, 60, {0, 0});
  // The position now means the lower-left corner, so half a size is not enough to hide the node:
  // it takes the full 100 and 60 on the left, and 640 + 100 on the right.
  corner->setIgnoreAnchorPointForPosition(true);
  ActionHelper::showBezier(corner, {320, 500}, ActionHelper::Left, nullptr, 1.0f);
  EXPECT_VEC(corner->getPosition(), -100, -60);
  ActionHelper::showBezier(corner, {320, 500}, ActionHelper::Top, nullptr, 1.0f);
  EXPECT_VEC(corner->getPosition(), 640 + 100, -60);
}

TEST_F(ActionHelperTest, WobblesLastTheirTimeAndEndWhereTheyShould) {
  // The strength is 5 and a step lasts 0.05 s, so 0.3 s make six steps. After one step the node is
  // 5 down and left, at 0.15 s it is 5 up and right, and in the end it is back at 200.
  eng::FiniteAction* shake = ActionHelper::createShakeAction(5, 0.05f);
  EXPECT_NEAR(shake->getDuration(), 0.3f, 1e-4f);
  eng::Node* n = box(10, 10, {200, 200});
  n->runAction(shake);
  run(0.05f);
  EXPECT_VEC(n->getPosition(), 195, 195);
  run(0.1f);
  EXPECT_VEC(n->getPosition(), 205, 205);
  run(0.2f);
  EXPECT_VEC(n->getPosition(), 200, 200);
  // The shake must finish by itself, so that nothing is left to disturb the next action on the
  // same node.
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);

  // 0.8 s are eight times the 0.1 s given. The node reaches 10 degrees at 0.1 s, has swung over to
  // -10 at 0.3 s and stands upright again at the end.
  eng::FiniteAction* rote = ActionHelper::createRoteAction(10, 0.1f);
  EXPECT_NEAR(rote->getDuration(), 0.8f, 1e-4f);
  n->runAction(rote);
  run(0.1f);
  EXPECT_NEAR(n->getRotation(), 10, 0.01f);
  run(0.2f);
  EXPECT_NEAR(n->getRotation(), -10, 0.01f);
  run(0.6f);
  EXPECT_NEAR(n->getRotation(), 0, 0.01f);

  eng::FiniteAction* jelly = ActionHelper::getScaleBtnAction();
  EXPECT_NEAR(jelly->getDuration(), 0.58f, 1e-4f);
  n->runAction(jelly);
  run(0.7f);
  EXPECT_NEAR(n->getScaleX(), 0.99f, 1e-4f);  // it ends slightly narrow, as designed
  EXPECT_NEAR(n->getScaleY(), 1.0f, 1e-4f);
}

TEST_F(ActionHelperTest, DelayedCallIsCancelledWithTheNodesActions) {
  eng::Node* n = box(10, 10, {0, 0});
  int calls = 0;
  ActionHelper::delayFunc(0.5f, n, [&calls] { ++calls; });
  run(0.45f);
  EXPECT_EQ(calls, 0);
  run(0.1f);
  EXPECT_EQ(calls, 1);
  // This call is dropped by stopping the node's actions, the next one by taking its node out of
  // the scene. The count must stay at 1 for both.
  ActionHelper::delayFunc(0.5f, n, [&calls] { ++calls; });
  n->stopAllActions();
  ActionHelper::delayFunc(0.5f, box(10, 10, {0, 0}), [&calls] { ++calls; });
  // The box was added last with the same z-order as the others, so it is the last child.
  scene->getChildren().back()->removeFromParent();
  // Twice the delay gives either cancelled call ample time to show up.
  run(1.0f);
  EXPECT_EQ(calls, 1);
}

TEST_F(ActionHelperTest, FingerHintsRepeatUntilStopped) {
  eng::Node* finger = box(20, 20, {0, 0});
  // The finger is hidden first, so that the check below proves the helper shows it.
  finger->setVisible(false);
  ActionHelper::runBezierMoveHideAction(finger, {100, 100}, {300, 100}, 1.0f);
  EXPECT_TRUE(finger->isVisible());
  // A pass takes 0.05 + 1.0 + 2.65 = 3.7 s, so each one looks at the same points of the following
  // round: just started, then arrived and faded out.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    run(0.05f);
    EXPECT_EQ(finger->getOpacity(), 255);
    EXPECT_GT(finger->getPositionY(), 100) << "arches upwards on its way";
    run(1.0f);
    EXPECT_VEC(finger->getPosition(), 300, 100);
    EXPECT_EQ(finger->getOpacity(), 0);
    run(2.65f);  // the pause, then the next round
  }
  finger->stopAllActions();
  eng::Vec2 stopped = finger->getPosition();
  // This is longer than a pass of the loop above, so a hint that still repeated would have moved
  // the finger.
  run(4.0f);
  EXPECT_VEC(finger->getPosition(), stopped.x, stopped.y);

  eng::Node* tap = box(20, 20, {0, 0});
  ActionHelper::runMoveHideAction(tap, {50, 50}, {50, 250}, 0.5f);
  // Half of 0.5 s puts the node halfway between y 50 and 250. At 0.55 s it is hidden, and at 3.25
  // s the next round has made it visible again.
  run(0.25f);
  EXPECT_TRUE(tap->isVisible());
  EXPECT_VEC(tap->getPosition(), 50, 150);
  run(0.3f);
  EXPECT_FALSE(tap->isVisible());
  run(2.7f);
  EXPECT_TRUE(tap->isVisible());
}

TEST_F(ActionHelperTest, TitleArrivesWobblesAndLeavesOnTheFirstTouch) {
  eng::Node* title = box(200, 80, {320, 800});
  title->setVisible(false);
  ActionHelper::showTitle(title, ActionHelper::Top);
  EXPECT_TRUE(title->isVisible());
  // Half of the height of 80 lies above the visible top of 960.
  EXPECT_VEC(title->getPosition(), 320, 960 + 40);
  run(1.2f);
  EXPECT_VEC(title->getPosition(), 320, 800);
  // The idle wobble carries this tag, and finding it shows that it began after the arrival.
  EXPECT_NE(title->getActionByTag(ActionHelper::titleActionTag), nullptr);
  run(5.0f);  // 5.1 s after arrival the idle wobble is 5 below its place
  EXPECT_NEAR(title->getPositionY(), 795, 0.5f);

  // The title leaves the scene at the end of its exit, and this reference lets the test still ask
  // for its parent.
  eng::Ptr<eng::Node> keep(title);
  eng::EventDispatcher& events = eng::Engine::get().eventDispatcher();
  // The finger is far from the title, which covers x 220 to 420 and y 760 to 840, so the touch
  // need not hit it. No frame passes before the next check: the wobble has to stop with the touch
  // itself.
  events.touchBegan(4, {20, 20});  // anywhere on the screen
  events.touchEnded(4, {20, 20});
  EXPECT_EQ(title->getActionByTag(ActionHelper::titleActionTag), nullptr);
  run(0.9f);
  EXPECT_EQ(title->getParent(), nullptr);
}

TEST_F(ActionHelperTest, UpDownPromptBobsForever) {
  eng::Node* n = box(10, 10, {100, 100});
  n->runAction(ActionHelper::createUpDownPrompt());
  // A bob goes 10 up in 0.35 s and back down in the same time. The 7 s that follow are ten more
  // bobs.
  run(0.35f);
  EXPECT_VEC(n->getPosition(), 100, 110);
  run(0.35f);
  EXPECT_VEC(n->getPosition(), 100, 100);
  run(7.0f);
  EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
}

// --- node-tree utilities ----------------------------------------------------------------------

TEST_F(ActionHelperTest, ReAddNodeKeepsTheOnScreenPositionInAScaledParent) {
  eng::Node* from = eng::Node::create();
  from->setPosition(100, 200);
  from->setScale(2);
  scene->addChild(from);
  // The new parent differs in place, scale and rotation, so the position only comes out right if
  // it goes through world space and back with all three.
  eng::Node* to = eng::Node::create();
  to->setPosition(-50, 30);
  to->setScale(0.5f);
  to->setRotation(90);
  scene->addChild(to);
  eng::Node* n = box(40, 20, {10, 10}, from);
  n->setScale(1.5f);
  n->setLocalZOrder(7);
  // An endless action shows whether the move keeps actions alive: a normal removal with cleanup
  // would stop it.
  n->runAction(eng::repeatForever(eng::rotateBy(1.0f, 90)));
  // This is the anchor's place on the screen: 100 + 2 * 10 = 120 and 200 + 2 * 10 = 220.
  eng::Vec2 before = n->convertToWorldSpace(n->getAnchorPointInPoints());
  EXPECT_VEC(before, 120, 220);

  NodeTreeHelper::reAddNode(n, to);
  ASSERT_EQ(n->getParent(), to);
  EXPECT_VEC(n->convertToWorldSpace(n->getAnchorPointInPoints()), before.x, before.y);
  // Only the place is kept. The node's own scale stays 1.5, so its size on the screen drops from
  // 1.5 * 2 = 3 times to 1.5 * 0.5 = 0.75 times.
  EXPECT_FLOAT_EQ(n->getScale(), 1.5f);
  EXPECT_EQ(n->getLocalZOrder(), 7);
  EXPECT_EQ(n->getNumberOfRunningActions(), 1u) << "its actions keep running";

  // With either argument null nothing may change, so the node must still be in its last parent.
  NodeTreeHelper::reAddNode(nullptr, to);
  NodeTreeHelper::reAddNode(n, nullptr);
  EXPECT_EQ(n->getParent(), to);
}

// Where a 40 x 20 node (anchor in the middle) at (10, 10) is on screen under a moved, scaled or
// mirrored parent: its position, its centre, and its box by both measures.
TEST_F(ActionHelperTest, WorldPlacesOfANodeFollowItsParent) {
  struct Case {
    const char* name;
    eng::Vec2 parentAt, parentScale;
    eng::Vec2 position;
    eng::Rect box;
  };
  // For the scaled parent the position is 100 + 2 * 10 = 120, and the box of 80 x 40 around it
  // starts at 120 - 40 = 80. For the mirrored one it is 300 - 10 = 290, with the box from 270 to
  // 310: its width stays positive although the scale is not.
  const Case cases[] = {
      {"moved", {100, 50}, {1, 1}, {110, 60}, {90, 50, 40, 20}},
      {"scaled", {100, 50}, {2, 2}, {120, 70}, {80, 50, 80, 40}},
      {"mirrored", {300, 100}, {-1, 1}, {290, 110}, {270, 100, 40, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eng::Node* parent = eng::Node::create();
    parent->setPosition(c.parentAt);
    parent->setScaleX(c.parentScale.x);
    parent->setScaleY(c.parentScale.y);
    scene->addChild(parent);
    eng::Node* n = box(40, 20, {10, 10}, parent);
    EXPECT_VEC(NodeTreeHelper::getWorldPosition(n), c.position.x, c.position.y);
    EXPECT_VEC(NodeTreeHelper::getWorldCentre(n), c.position.x, c.position.y);
    // Without rotation two opposite corners already span the whole node, so both measures must
    // give the same box.
    for (eng::Rect r : {NodeTreeHelper::getParentBoxInWorld(n), NodeTreeHelper::getWorldBox(n)}) {
      EXPECT_VEC(r.origin, c.box.origin.x, c.box.origin.y);
      EXPECT_VEC(r.size.toVec2(), c.box.size.width, c.box.size.height);
    }
  }
}

// Under a turned parent the two boxes part: the parent box spans two corners only.
TEST_F(ActionHelperTest, UnderATurnedParentOnlyTheWorldBoxHoldsTheWholeNode) {
  eng::Node* parent = eng::Node::create();
  parent->setRotation(45);
  scene->addChild(parent);
  eng::Node* n = box(40, 20, {0, 0}, parent);
  const float side = 60 * 0.70711f;  // (40 + 20) cos 45
  EXPECT_VEC(NodeTreeHelper::getWorldBox(n).size.toVec2(), side, side);
  // The two corners are (40, 20) apart. Turned by 45 degrees this becomes (40 + 20) cos 45 across
  // but only (40 - 20) cos 45 in height, less than the node really takes up.
  EXPECT_VEC(NodeTreeHelper::getParentBoxInWorld(n).size.toVec2(), side, 20 * 0.70711f);
}

TEST_F(ActionHelperTest, ANodeWithoutAParentStandsWhereItsPositionSays) {
  // No parent will hold this node, so the test does.
  eng::Ptr<eng::Node> loose(eng::Node::create());
  loose->setContentSize({40, 20});
  loose->setPosition(30, 40);
  EXPECT_VEC(NodeTreeHelper::getWorldPosition(loose.get()), 30, 40);
  eng::Rect r = NodeTreeHelper::getParentBoxInWorld(loose.get());
  EXPECT_VEC(r.origin, 30, 40);
  // A null node is accepted and gives the origin.
  EXPECT_VEC(NodeTreeHelper::getWorldPosition(nullptr), 0, 0);
  EXPECT_VEC(NodeTreeHelper::getWorldCentre(nullptr), 0, 0);
}

TEST_F(ActionHelperTest, TreeVisitsAllowChangesAndFindInDepthFirstOrder) {
  eng::Node* root = eng::Node::create();
  scene->addChild(root);
  for (const char* name : {"a", "b"}) {
    eng::Node* child = eng::Node::create();
    child->setName(name);
    root->addChild(child);
    eng::Node* leaf = eng::Node::create();
    leaf->setName(std::string(name) + "1");
    child->addChild(leaf);
  }
  std::vector<std::string> seen;
  NodeTreeHelper::visitAllNode(root, [&](eng::Node* node) {
    seen.push_back(node->getName());
    // Removing all children of the root while "a" is visited must not shorten the visit: "a1", "b"
    // and "b1" still follow, so it cannot rely on the live list of children.
    if (node->getName() == "a") node->getParent()->removeAllChildren();  // the tree changes under the visit
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"", "a", "a1", "b", "b1"}));
  // The empty root proves that the removal really took place during the visit.
  EXPECT_EQ(root->getChildrenCount(), 0u);

  eng::Node* c = box(100, 50, {300, 300}, root);
  c->setName("c");
  EXPECT_EQ(NodeTreeHelper::findNode_if(scene.get(), [](eng::Node* node) { return node->getName() == "c"; }),
            c);
  EXPECT_EQ(NodeTreeHelper::findNode_if(scene.get(), [](eng::Node*) { return false; }), nullptr);
  // The box is centred on (300, 300), so it reaches from 250 to 350 and from 275 to 325. Of the
  // two points tested next, 349 is just inside the right edge and 351 just outside.
  eng::Rect r = NodeTreeHelper::getNodeRectInWorld(c);
  EXPECT_VEC(r.origin, 250, 275);
  EXPECT_FLOAT_EQ(r.size.width, 100);
  EXPECT_TRUE(NodeTreeHelper::isPointInNode(c, {349, 320}));
  EXPECT_FALSE(NodeTreeHelper::isPointInNode(c, {351, 320}));
  // The centre is in the node's own coordinates, half of 100 x 50, wherever the node stands.
  EXPECT_VEC(NodeTreeHelper::getNodeCenterLocal(c), 50, 25);
}

}  // namespace
