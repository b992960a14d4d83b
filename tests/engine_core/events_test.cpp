// The event dispatcher: one-by-one touches, priorities, fingers, keys, tilt, custom events.
#include "core/transition.h"
#include "events/event_dispatcher.h"
#include "fixture.h"

namespace eng::testing {
namespace {

// Feeds scripted touches, keys, tilt and custom events to the engine's dispatcher and checks who
// hears them and in what order. The fixture runs a scene for one frame, then the tests hang
// listeners on nodes or register them with fixed priorities. Most callbacks append a short text to
// one shared log, and comparing that log with an expected list proves both the order and the
// absence of unwanted calls. Several tests change the tree or the listener list inside a callback
// or between the phases of one touch.
class EventsTest : public EngineTest {
 protected:
  // The scene has to be running before a test adds nodes, since a listener on a node outside a
  // running scene hears nothing.
  void SetUp() override {
    EngineTest::SetUp();
    scene = Scene::create();
    Engine::get().runWithScene(scene);
    frames(1);
  }
  // A node covering the whole screen with a listener that writes "<name> <phase>".
  TouchListener* touchable(const std::string& name, int z, bool claim = true, bool swallow = true) {
    Node* n = Node::create();
    n->setName(name);
    scene->addChild(n, z);
    return listen(n, claim, swallow);
  }
  // The name is copied when the listener is made, so the node must be named before this call. The
  // claim flag becomes the answer of onBegan, which decides whether the finger's later phases
  // reach this listener. The returned pointer lets a test replace a callback after registration.
  TouchListener* listen(Node* n, bool claim, bool swallow) {
    TouchListener* l = TouchListener::create();
    std::string name = n->getName();
    l->setSwallowTouches(swallow);
    l->onBegan = [this, name, claim](Touch*) {
      log.push_back(name + " began");
      return claim;
    };
    l->onMoved = [this, name](Touch*) { log.push_back(name + " moved"); };
    l->onEnded = [this, name](Touch*) { log.push_back(name + " ended"); };
    l->onCancelled = [this, name](Touch*) { log.push_back(name + " cancelled"); };
    d.addListenerWithSceneGraphPriority(l, n);
    return l;
  }
  // One complete gesture under a single finger id. A claiming listener adds three entries to the
  // log and a refusing one adds only its began.
  void tap(int id = 0) {
    d.touchBegan(id, {10, 10});
    d.touchMoved(id, {12, 12});
    d.touchEnded(id, {12, 12});
  }
  // Bound while the fixture object is constructed, before SetUp runs, so the engine must keep the
  // same dispatcher object for the whole test.
  EventDispatcher& d = Engine::get().eventDispatcher();
  Scene* scene = nullptr;
  std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(EventsTest, FrontMostNodeIsAskedFirstAndSwallows) {
  touchable("back", 0);
  touchable("front", 1);
  tap();
  // Nothing from the back node may appear, because the front one both claimed and swallowed the
  // finger.
  EXPECT_EQ(log, (Log{"front began", "front moved", "front ended"}));
}

TEST_F(EventsTest, PriorityComesFromTheTreeNotFromDrawing) {
  touchable("a", 0);
  TouchListener* b = touchable("b", 0);  // same z, added later: drawn on top
  (void)b;
  Node* parent = Node::create();
  parent->setName("parent");
  scene->addChild(parent, -1);
  Node* deep = Node::create();
  deep->setName("deep");
  parent->addChild(deep, 100);  // high z, but under a parent that is drawn first
  // This listener neither claims nor swallows, so it would leave a began in the log without
  // blocking anyone. Its absence below shows that b was asked earlier and stopped the finger.
  listen(deep, false, false);
  tap();
  EXPECT_EQ(log, (Log{"b began", "b moved", "b ended"}));
  log.clear();
  // The new order must already hold for the next touch, so the dispatcher cannot rely on a frame
  // to refresh its priorities.
  scene->getChildByName("a")->setLocalZOrder(5);  // no frame drawn in between
  tap();
  EXPECT_EQ(log, (Log{"a began", "a moved", "a ended"}));
  log.clear();
  // The parent's 10 now beats the 5 of node a, which lifts the whole subtree. Only the first entry
  // is checked because the finger passes on from deep to the others.
  parent->setLocalZOrder(10);
  tap();
  EXPECT_EQ(log.front(), "deep began");
}

TEST_F(EventsTest, NonClaimingAndNonSwallowingListenersPassTheFingerOn) {
  touchable("under", 0);
  touchable("middle", 1, /*claim=*/true, /*swallow=*/false);
  // Swallowing is left on here but has no effect, since a listener that refuses the finger cannot
  // swallow it. Moves and ends then go only to the two claimers.
  touchable("top", 2, /*claim=*/false);
  tap();
  EXPECT_EQ(log, (Log{"top began", "middle began", "under began", "middle moved", "under moved",
                      "middle ended", "under ended"}));
}

TEST_F(EventsTest, FixedPrioritiesWrapTheSceneGraph) {
  // This one must not swallow, or the listeners with positive priorities would never be asked.
  touchable("graph", 0, true, false);
  // Registered out of order on purpose. Negative priorities run before the scene graph and
  // positive ones after it, each group in ascending order.
  for (int p : {5, -5, 1}) {
    TouchListener* l = TouchListener::create();
    l->onBegan = [this, p](Touch*) {
      log.push_back("fixed " + std::to_string(p));
      return false;
    };
    d.addListenerWithFixedPriority(l, p);
  }
  d.touchBegan(0, {1, 1});
  EXPECT_EQ(log, (Log{"fixed -5", "graph began", "fixed 1", "fixed 5"}));
  d.touchEnded(0, {1, 1});
}

TEST_F(EventsTest, SeveralFingersAreClaimedSeparately) {
  Node* left = Node::create();
  left->setName("left");
  scene->addChild(left);
  TouchListener* l = TouchListener::create();
  std::vector<int> mine;
  // Claims by position, so finger 1 at x 10 is taken and finger 2 at x 500 is refused.
  l->onBegan = [&](Touch* t) { return t->getLocation().x < 100; };
  l->onMoved = [&](Touch* t) { mine.push_back(t->getId()); };
  l->onEnded = [&](Touch* t) {
    // When finger 1 lifts at x 30, its start is still 10 and its previous position is the 20 from
    // the last move.
    EXPECT_EQ(t->getStartLocation(), Vec2(10, 0));
    EXPECT_EQ(t->getPreviousLocation(), Vec2(20, 0));
    // The negative id marks an end, so the expected list 1, -1 reads as one move and one end of
    // finger 1, with nothing from finger 2.
    mine.push_back(-t->getId());
  };
  d.addListenerWithSceneGraphPriority(l, left);
  d.touchBegan(1, {10, 0});
  d.touchBegan(2, {500, 0});
  // The count includes finger 2 although nobody claimed it.
  EXPECT_EQ(d.activeTouches(), 2u);
  d.touchMoved(2, {510, 0});
  d.touchMoved(1, {20, 0});
  d.touchEnded(1, {30, 0});
  d.touchEnded(2, {520, 0});
  EXPECT_EQ(mine, (std::vector<int>{1, -1}));
  EXPECT_EQ(d.activeTouches(), 0u);
}

TEST_F(EventsTest, ListenerAddedDuringADispatchWaitsForTheNextTouch) {
  Node* n = Node::create();
  n->setName("late");
  scene->addChild(n, 5);
  TouchListener* first = touchable("first", 0, false, false);
  first->onBegan = [&, n](Touch*) {
    log.push_back("first began");
    // The size check adds the listener only on the first call. Its node lies in front at z 5, yet
    // it must not join the dispatch already under way.
    if (log.size() == 1) listen(n, true, true);
    return false;
  };
  d.touchBegan(0, {1, 1});
  EXPECT_EQ(log, (Log{"first began"}));
  d.touchEnded(0, {1, 1});
  log.clear();
  d.touchBegan(0, {1, 1});
  // Now the late listener is asked first and swallows the finger, so the first one stays silent.
  EXPECT_EQ(log, (Log{"late began"}));
  d.touchEnded(0, {1, 1});
}

TEST_F(EventsTest, ListenerRemovedDuringADispatchIsNotCalledAgain) {
  TouchListener* victim = touchable("victim", 0, true, false);
  TouchListener* killer = touchable("killer", 1, true, false);
  killer->onBegan = [&](Touch*) {
    log.push_back("killer began");
    // The victim is next in line for this same touch, so the dispatcher has to notice the removal
    // before it reaches it.
    d.removeListener(victim);
    d.removeListener(killer);  // itself, too
    // Claiming after removing itself earns the listener nothing: neither the move nor the end may
    // arrive.
    return true;
  };
  tap();
  EXPECT_EQ(log, (Log{"killer began"}));
  EXPECT_EQ(d.listenerCount(), 0u);
}

TEST_F(EventsTest, NodeLeavingTheSceneMidTouchGetsNothingMore) {
  touchable("stay", 0, true, false);
  touchable("leave", 1, true, false);
  d.touchBegan(0, {1, 1});
  scene->getChildByName("leave")->removeFromParent();  // cleanup drops its listener
  d.touchMoved(0, {2, 2});
  d.touchEnded(0, {2, 2});
  // The remaining claimer keeps its finger to the end, undisturbed by the other's departure.
  EXPECT_EQ(log, (Log{"leave began", "stay began", "stay moved", "stay ended"}));
}

TEST_F(EventsTest, ListenersPauseWithTheirNode) {
  Node* n = Node::create();
  n->setName("n");
  // Holds a reference so that the node outlives the time it spends outside the scene.
  Ptr<Node> keep(n);
  listen(n, true, true);
  tap();
  EXPECT_TRUE(log.empty()) << "not on a running scene";
  scene->addChild(n);
  tap();
  EXPECT_EQ(log.size(), 3u);
  // Passing false skips the cleanup, so the listener stays registered and is merely paused. Adding
  // the node back wakes it without a new registration.
  n->removeFromParent(false);
  log.clear();
  tap();
  EXPECT_TRUE(log.empty());
  scene->addChild(n);
  tap();
  EXPECT_EQ(log.size(), 3u);
}

TEST_F(EventsTest, DisabledDispatcherDropsInputButTracksFingers) {
  touchable("n", 0);
  d.touchBegan(0, {1, 1});
  d.setEnabled(false);
  d.touchMoved(0, {2, 2});
  // The lift is not delivered as input, but it must still retire the finger. Otherwise id 0 would
  // stay active after the dispatcher is enabled again.
  d.touchEnded(0, {2, 2});
  d.dispatchKey(KeyCode::Back, true);
  d.setEnabled(true);
  EXPECT_EQ(d.activeTouches(), 0u);
  // Discards what was logged so far, so the final check covers only the new gesture under the same
  // id.
  log.clear();
  tap();
  EXPECT_EQ(log, (Log{"n began", "n moved", "n ended"}));
}

TEST_F(EventsTest, CancelAllTouchesEndsClaimedFingers) {
  touchable("n", 0);
  d.touchBegan(3, {1, 1});
  d.cancelAllTouches();
  // A claimed finger gets cancelled in place of ended, so a listener must be ready for either as
  // the last phase.
  EXPECT_EQ(log, (Log{"n began", "n cancelled"}));
  EXPECT_EQ(d.activeTouches(), 0u);
}

TEST_F(EventsTest, KeysTiltAndCustomEvents) {
  Node* n = Node::create();
  scene->addChild(n);
  KeyboardListener* k = KeyboardListener::create();
  k->onReleased = [&](KeyCode c) { log.push_back(c == KeyCode::Back ? "back" : "other"); };
  d.addListenerWithSceneGraphPriority(k, n);
  // Only onReleased is set, so the press has no callback to run and must pass without trace.
  d.dispatchKey(KeyCode::Back, true);
  d.dispatchKey(KeyCode::Back, false);

  d.addListenerWithFixedPriority(AccelerationListener::create([&](const Acceleration& a) {
                                   // Tilt is logged as tenths cut to an integer: 0.5 * 10 gives
                                   // "tilt 5".
                                   log.push_back("tilt " + std::to_string(int(a.x * 10)));
                                 }),
                                 1);
  d.dispatchAcceleration({0.5, 0, -1, 0});  // accelerometer off: dropped
  d.setAccelerometerEnabled(true);
  d.dispatchAcceleration({0.5, 0, -1, 0});

  // Custom listeners on nodes: front-most first, only while the node runs.
  Node* top = Node::create();
  scene->addChild(top, 3);
  // Travels as an untyped pointer that the listener casts back to int, so the sender and the
  // listener must agree on the type and the value must live through the dispatch.
  int payload = 7;
  d.addListenerWithSceneGraphPriority(
      CustomListener::create(
          "onBack",
          [&](CustomEvent& e) { log.push_back("under " + std::to_string(*static_cast<int*>(e.userData))); }),
      n);
  d.addListenerWithSceneGraphPriority(
      CustomListener::create("onBack", [&](CustomEvent&) { log.push_back("top"); }), top);
  d.addCustomListener("other", [&](CustomEvent&) { log.push_back("wrong name"); });
  d.dispatchCustomEvent("onBack", &payload);
  // Takes the front listener away with its node, so the second dispatch reaches only the one
  // underneath.
  top->removeFromParent();
  d.dispatchCustomEvent("onBack", &payload);
  // Removal goes by name, so the third dispatch adds nothing and "under 7" appears just twice in
  // all.
  d.removeCustomListeners("onBack");
  d.dispatchCustomEvent("onBack", &payload);
  EXPECT_EQ(log, (Log{"back", "tilt 5", "top", "under 7", "under 7"}));
}

TEST_F(EventsTest, DoubleRegistrationAndNullAreRefused) {
  TouchListener* l = touchable("n", 0);
  // The second registration is refused and the first stays as it was. Together with the two null
  // cases that makes three refusals, each expected to log a warning.
  d.addListenerWithFixedPriority(l, 3);
  d.addListenerWithSceneGraphPriority(nullptr, scene);
  d.addListenerWithSceneGraphPriority(TouchListener::create(), nullptr);
  EXPECT_EQ(d.listenerCount(), 1u);
  EXPECT_GE(warnings.size(), 3u);
}

TEST_F(EventsTest, DisabledDispatcherStillDeliversCustomEvents) {
  Node* n = Node::create();
  scene->addChild(n);
  KeyboardListener* k = KeyboardListener::create();
  k->onPressed = [&](KeyCode) { log.push_back("key"); };
  d.addListenerWithSceneGraphPriority(k, n);
  d.addListenerWithFixedPriority(
      AccelerationListener::create([&](const Acceleration&) { log.push_back("tilt"); }), 1);
  d.addCustomListener("adClosed", [&](CustomEvent&) { log.push_back("custom"); });
  // Switched on before the dispatcher is disabled, so the missing tilt is due to the disabled
  // state and not to the accelerometer setting.
  d.setAccelerometerEnabled(true);
  d.setEnabled(false);
  d.dispatchKey(KeyCode::Back, true);
  d.dispatchAcceleration({0, 1, 0, 0});
  d.dispatchCustomEvent("adClosed");  // the game's own notices are not input
  EXPECT_EQ(log, (Log{"custom"}));
  d.setEnabled(true);
  d.dispatchKey(KeyCode::Back, true);
  d.dispatchAcceleration({0, 1, 0, 0});
  EXPECT_EQ(log, (Log{"custom", "key", "tilt"}));
}

TEST_F(EventsTest, EveryKeyboardListenerHearsEveryKey) {
  Node* n = Node::create();
  scene->addChild(n);
  auto keys = [this](const std::string& who) {
    KeyboardListener* k = KeyboardListener::create();
    k->onPressed = [this, who](KeyCode c) { log.push_back(who + (c == KeyCode::Back ? " back" : " enter")); };
    return k;
  };
  d.addListenerWithFixedPriority(keys("fixed"), 1);
  d.addListenerWithSceneGraphPriority(keys("node"), n);
  d.dispatchKey(KeyCode::Back, true);
  d.dispatchKey(KeyCode::Enter, true);
  // Keys are not swallowed as touches are: the node's listener hears each one first, then the
  // listener at fixed priority 1.
  EXPECT_EQ(log, (Log{"node back", "fixed back", "node enter", "fixed enter"}));
}

TEST_F(EventsTest, NodeTakenOffWithoutCleanupMidTouchHearsNothingUntilItReturns) {
  touchable("under", 0, true, false);
  touchable("moving", 1, true, false);
  // Keeps the node alive between its removal and its return.
  Ptr<Node> moving = scene->getChildByName("moving");
  d.touchBegan(0, {1, 1});
  moving->removeFromParent(false);  // paused, listener kept
  d.touchMoved(0, {2, 2});
  d.touchEnded(0, {2, 2});
  EXPECT_EQ(log, (Log{"moving began", "under began", "under moved", "under ended"}));
  log.clear();
  scene->addChild(moving.get(), 1);
  d.touchMoved(0, {3, 3});  // the old finger is over: nobody hears it
  tap();
  // The returned node is a full claimer again, and at z 1 it is asked before the one under it,
  // without having been registered again.
  EXPECT_EQ(log, (Log{"moving began", "under began", "moving moved", "under moved", "moving ended",
                      "under ended"}));
}

TEST_F(EventsTest, ANodeThatLeavesInItsOwnBeganStillEndsTheDispatchSafely) {
  touchable("under", 0, true, true);
  TouchListener* l = touchable("button", 1, true, true);
  l->onBegan = [this](Touch*) {
    log.push_back("button began");
    // Cleanup drops the very listener whose callback is still running, so the dispatcher must keep
    // that listener alive until the call returns.
    scene->getChildByName("button")->removeFromParent();  // the screen closes on the first touch
    return true;
  };
  tap();
  // The answer of the removed listener still counts: the touch stays swallowed, the node
  // underneath is not asked, and the move and end go to nobody.
  EXPECT_EQ(log, (Log{"button began"})) << "claimed and swallowed, then gone";
  log.clear();
  tap();
  EXPECT_EQ(log, (Log{"under began", "under moved", "under ended"}));
  EXPECT_EQ(d.activeTouches(), 0u);
}

}  // namespace
TEST_F(EventsTest, AFingerStaysWithItsClaimersWhileTheTreeChangesAndListenersComeAndGo) {
  TouchListener* back = touchable("back", 0, true, false);
  touchable("front", 1, true, false);
  d.touchBegan(0, {1, 1});
  // Reordering the tree mid-gesture does not change who hears the finger, nor in which order.
  scene->getChildByName("back")->setLocalZOrder(5);
  d.touchMoved(0, {2, 2});
  // Removed and registered again before the list is compacted: once in the list, a new claimer
  // only from the next finger.
  d.removeListener(back);
  d.addListenerWithSceneGraphPriority(back, scene->getChildByName("back"));
  // The count must be 2, not 3 or 1: the repeated registration is accepted, since the listener was
  // removed first, but it may not leave a second entry.
  EXPECT_EQ(d.listenerCount(), 2u);
  d.touchEnded(0, {2, 2});
  log.clear();
  tap(1);
  // For a new finger the changed tree decides, so back at z 5 is now asked before front at z 1.
  EXPECT_EQ(log,
            (Log{"back began", "front began", "back moved", "front moved", "back ended", "front ended"}));
}

TEST_F(EventsTest, RemovingManyListenedNodesLeavesTheRestWorking) {
  Node* layer = Node::create();
  scene->addChild(layer);
  for (int i = 0; i < 300; ++i) {
    Node* n = Node::create();
    n->setName("n" + std::to_string(i));
    layer->addChild(n);
    listen(n, false, false);
  }
  touchable("keeper", -1, true, true);
  for (int i = 0; i < 300; i += 2) layer->getChildByName("n" + std::to_string(i))->removeFromParent();
  // Removing every second node leaves 150 of the 300, and the keeper makes 151.
  EXPECT_EQ(d.listenerCount(), 151u);
  // Removing the parent must also drop the listeners of the nodes nested under it, which leaves
  // only the keeper.
  layer->removeFromParent();
  EXPECT_EQ(d.listenerCount(), 1u);
  log.clear();
  tap();
  EXPECT_EQ(log, (Log{"keeper began", "keeper moved", "keeper ended"}));
}

TEST_F(EventsTest, InputFlowsOnlyOnceEveryHoldIsReleased) {
  touchable("cup", 0);
  // Holds are counted rather than kept as a flag, so two owners can block input without knowing
  // about each other.
  d.holdInput();
  d.holdInput();  // a screen and a transition
  d.releaseInput();
  tap();
  EXPECT_TRUE(log.empty()) << "one hold is still taken";
  EXPECT_FALSE(d.isEnabled());
  d.releaseInput();
  d.releaseInput();  // one too many: logged, and the count stays at zero
  // If the extra release took the count to -1, the next hold would only bring it back to zero and
  // block nothing.
  EXPECT_EQ(d.inputHolds(), 0);
  tap();
  EXPECT_EQ(log, (Log{"cup began", "cup moved", "cup ended"}));
}

TEST_F(EventsTest, ATransitionHoldsInputWhileItRunsAndReleasesOnlyItsOwnHold) {
  d.holdInput();  // a screen's scripted animation
  Engine::get().replaceScene(TransitionScene::create(TransitionScene::Kind::Fade, 0.1f, Scene::create()));
  frames(1);
  // One hold belongs to this test and one to the running transition.
  EXPECT_EQ(d.inputHolds(), 2);
  // Must be enough frames to outlast the 0.1 second fade, since the transition gives its hold back
  // only when it ends.
  frames(30);
  EXPECT_EQ(d.inputHolds(), 1) << "the transition's end leaves the screen's hold alone";
  d.releaseInput();
  EXPECT_TRUE(d.isEnabled());
}

}  // namespace eng::testing
