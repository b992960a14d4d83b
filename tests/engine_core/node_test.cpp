// Nodes: child order, misuse, transforms and spaces, colour cascading, life call-ins, components.
#include <cmath>

#include "actions/action_manager.h"
#include "actions/actions.h"
#include "core/component.h"
#include "core/scheduler.h"
#include "events/event_dispatcher.h"
#include "fixture.h"

namespace eng::testing {
namespace {

// runWithScene only queues the scene; it becomes the running one at the next frame, so runScene
// plays one before returning. Without that frame, a child added by a test would not get its enter
// call-ins during addChild, and its timers would stay paused.
class NodeTest : public EngineTest {
 protected:
  Scene* runScene() {
    Scene* s = Scene::create();
    Engine::get().runWithScene(s);
    frames(1);
    return s;
  }
};

// Reads the children in the order the node stores them, so the ordering test sees the real draw
// order and not a sorted copy.
std::vector<std::string> names(const Node* n) {
  std::vector<std::string> out;
  for (Node* c : n->getChildren()) out.push_back(c->getName());
  return out;
}

// The result is autoreleased: it lasts until the next frame's drain unless a parent or a Ptr takes
// it first.
Node* named(const std::string& name) {
  Node* n = Node::create();
  n->setName(name);
  return n;
}

// Lower z comes first and equal z keeps arrival order: b(-1), d(0), then a and c, both 1, as they
// were added.
TEST_F(NodeTest, ChildrenAreOrderedByZThenArrival) {
  Node* p = Node::create();
  p->addChild(named("a"), 1);
  p->addChild(named("b"), -1);
  p->addChild(named("c"), 1);
  p->addChild(named("d"), 0);
  EXPECT_EQ(names(p), (std::vector<std::string>{"b", "d", "a", "c"}));
  p->getChildByName("a")->setLocalZOrder(1);  // re-set: moves behind its equals
  EXPECT_EQ(names(p), (std::vector<std::string>{"b", "d", "c", "a"}));
  // Raising b from -1 to 5 takes it past the two nodes at 1, from first to last.
  p->reorderChild(p->getChildByName("b"), 5);
  EXPECT_EQ(names(p), (std::vector<std::string>{"d", "c", "a", "b"}));
}

TEST_F(NodeTest, FindAndRemoveByNameAndTag) {
  Node* p = Node::create();
  p->addChild(named("x"), 0, 7);
  // This overload takes a name where the line above takes a tag, so a node created without a name
  // can be found as "y".
  p->addChild(Node::create(), 0, "y");
  EXPECT_EQ(p->getChildByTag(7)->getName(), "x");
  EXPECT_NE(p->getChildByName("y"), nullptr);
  EXPECT_EQ(p->getChildByName("nope"), nullptr);
  p->removeChildByTag(7);
  p->removeChildByName("y");
  EXPECT_EQ(p->getChildrenCount(), 0u);
}

TEST_F(NodeTest, MisuseIsLoggedAndSurvived) {
  Node* p = Node::create();
  Node* q = Node::create();
  Node* c = Node::create();
  p->addChild(nullptr);
  p->addChild(c);
  q->addChild(c);  // already has a parent
  c->addChild(p);  // would make a cycle
  p->addChild(p);
  EXPECT_EQ(c->getParent(), p);
  EXPECT_EQ(q->getChildrenCount(), 0u);
  Ptr<Node> keep(c);
  p->removeChild(c);
  p->removeChild(c);  // removed twice
  c->removeFromParent();
  EXPECT_EQ(p->getChildrenCount(), 0u);
  // Six calls above are misuse: the null child, the second parent, the cycle, the self-add, the
  // repeated removal and the removal without a parent. The bound of five lets one of them stay
  // silent, while the checks before it prove that the tree did not change.
  EXPECT_GE(warnings.size(), 5u);
}

// The middle of a 100x50 node is its local point (50, 25). With the anchor there and the position
// at (200, 300), the box starts at 200 - 50 = 150 and 300 - 25 = 275. The AR conversions measure
// from the anchor instead of the lower-left corner, so a quarter turn clockwise takes (50, 0) to
// 50 below the position, which is (200, 250).
TEST_F(NodeTest, RotationIsClockwiseAndAnchorPlacesTheNode) {
  Node* n = Node::create();
  n->setContentSize({100, 50});
  n->setAnchorPoint({0.5f, 0.5f});
  n->setPosition(200, 300);
  // The anchor sits on the position.
  EXPECT_TRUE(n->convertToWorldSpace({50, 25}).fuzzyEquals({200, 300}, 1e-4f));
  EXPECT_TRUE(n->getBoundingBox() == Rect(150, 275, 100, 50));
  n->setRotation(90);
  // The right-hand end of the node now points down the screen (y up).
  EXPECT_TRUE(n->convertToWorldSpaceAR({50, 0}).fuzzyEquals({200, 250}, 1e-4f));
  EXPECT_TRUE(n->convertToNodeSpaceAR({200, 250}).fuzzyEquals({50, 0}, 1e-4f));
  // With the anchor ignored, the position places the lower-left corner, so local (0, 0) now lands
  // on (200, 300) itself. The rotation goes back to 0 so that only this switch is measured.
  n->setIgnoreAnchorPointForPosition(true);
  n->setRotation(0);
  EXPECT_TRUE(n->convertToWorldSpace({0, 0}).fuzzyEquals({200, 300}, 1e-4f));
}

TEST_F(NodeTest, SpacesComposeThroughScaledParents) {
  Node* parent = Node::create();
  parent->setPosition(100, 100);
  parent->setScale(2);
  Node* child = Node::create();
  child->setPosition(10, 20);
  parent->addChild(child);
  // The parent's scale applies to the child's position too: 100 + 2 * 10 = 120 and 100 + 2 * 20 =
  // 140.
  EXPECT_TRUE(child->convertToWorldSpace({0, 0}).fuzzyEquals({120, 140}, 1e-4f));
  EXPECT_TRUE(child->convertToNodeSpace({120, 140}).fuzzyEquals({0, 0}, 1e-4f));
  child->setSkewX(45);
  // A 45 degree skew shifts a point sideways by its height, as tan 45 = 1, so (0, 1) becomes (1,
  // 1). The parent doubles that to (2, 2), added to (120, 140).
  EXPECT_TRUE(child->convertToWorldSpace({0, 1}).fuzzyEquals({122, 142}, 1e-3f));
  // This walks the tree from the given root transform and stores a world transform in each node.
  // The stored one must agree with what convertToWorldSpace gives; the skew leaves (0, 0) where it
  // was.
  parent->updateWorldTransforms(Affine::identity());
  EXPECT_TRUE(child->getVisitTransform().apply({0, 0}).fuzzyEquals({120, 140}, 1e-4f));
}

TEST_F(NodeTest, NormalizedPositionFollowsTheParentSize) {
  Node* parent = Node::create();
  parent->setContentSize({200, 100});
  Node* child = Node::create();
  parent->addChild(child);
  // The position is a fraction of the parent's size: 0.5 * 200 = 100 and 0.25 * 100 = 25. The
  // resize below does not touch the child, yet its x must become 0.5 * 400 = 200, so a cached
  // transform may not outlive a change of the parent's size.
  child->setNormalizedPosition({0.5f, 0.25f});
  EXPECT_TRUE(child->convertToWorldSpace({0, 0}).fuzzyEquals({100, 25}, 1e-4f));
  parent->setContentSize({400, 100});
  EXPECT_TRUE(child->convertToWorldSpace({0, 0}).fuzzyEquals({200, 25}, 1e-4f));
}

TEST_F(NodeTest, OpacityAndColourCascadeOnlyWhenAsked) {
  Node* p = Node::create();
  Node* c = Node::create();
  p->addChild(c);
  c->setOpacity(128);
  p->setOpacity(128);
  // Cascading is off until asked for, so the child shows its own 128 although the parent is also
  // at 128.
  EXPECT_EQ(c->getDisplayedOpacity(), 128);
  p->setCascadeOpacityEnabled(true);
  // Displayed opacity is the product of both over 255: 128 * 128 / 255 = 64.25, kept as 64.
  EXPECT_EQ(c->getDisplayedOpacity(), 64);
  p->setCascadeColorEnabled(true);
  p->setColor({255, 0, 128});
  EXPECT_EQ(c->getDisplayedColor(), Color3B(255, 0, 128));
  // Cascading changes only the displayed value. The child's own colour stays white, which is what
  // lets it return when cascading is switched off below.
  EXPECT_EQ(c->getColor(), Color3B::white());
  // A child that arrives after cascading was switched on must pick it up from addChild, with no
  // further setter call on the parent: 255 * 128 / 255 = 128.
  Node* late = Node::create();
  p->addChild(late);
  EXPECT_EQ(late->getDisplayedOpacity(), 128);
  p->setCascadeOpacityEnabled(false);
  p->setCascadeColorEnabled(false);
  EXPECT_EQ(c->getDisplayedOpacity(), 128) << "back to its own opacity";
  EXPECT_EQ(late->getDisplayedOpacity(), 255);
  EXPECT_EQ(c->getDisplayedColor(), Color3B::white());
}

TEST_F(NodeTest, LifeCallInsRunParentFirstOnEnterAndChildrenFirstOnExit) {
  std::vector<std::string> j;
  Scene* s = runScene();
  Node* p = JournalNode::create(&j, "P");
  p->addChild(JournalNode::create(&j, "C1"));
  p->addChild(JournalNode::create(&j, "C2"));
  // G goes under C1, the first child. None of these nodes is on a running scene yet, so the
  // journal stays empty until addChild below brings in the whole subtree at once.
  p->getChildren()[0]->addChild(JournalNode::create(&j, "G"));
  s->addChild(p);
  // JournalNode notes an enter before calling the base and an exit after it, so parents are
  // written first going in and last going out. enterDone is a second walk that starts once the
  // whole subtree has entered.
  EXPECT_EQ(j, (std::vector<std::string>{"enter P", "enter C1", "enter G", "enter C2", "enterDone P",
                                         "enterDone C1", "enterDone G", "enterDone C2"}));
  j.clear();
  // Removal makes three full passes over the subtree, exitStart, exit and cleanup, and each ends
  // with P. No node is cleaned up while another is still running.
  p->removeFromParent();
  EXPECT_EQ(j, (std::vector<std::string>{"exitStart G", "exitStart C1", "exitStart C2", "exitStart P",
                                         "exit G", "exit C1", "exit C2", "exit P", "cleanup G", "cleanup C1",
                                         "cleanup C2", "cleanup P"}));
}

TEST_F(NodeTest, CallbacksFireWithTheCallIns) {
  Scene* s = runScene();
  std::vector<std::string> j;
  Node* n = Node::create();
  n->setOnEnterCallback([&] { j.push_back("enter"); });
  n->setOnEnterTransitionDidFinishCallback([&] { j.push_back("enterDone"); });
  n->setOnExitTransitionDidStartCallback([&] { j.push_back("exitStart"); });
  n->setOnExitCallback([&] { j.push_back("exit"); });
  n->setOnCleanupCallback([&] { j.push_back("cleanup"); });
  s->addChild(n);
  EXPECT_TRUE(n->isRunning());
  // Passing false skips cleanup, so the fifth callback is set but must not appear in the list
  // below.
  n->removeFromParent(false);
  EXPECT_FALSE(n->isRunning());
  EXPECT_EQ(j, (std::vector<std::string>{"enter", "enterDone", "exitStart", "exit"}));
}

TEST_F(NodeTest, TimersAndActionsWaitForTheSceneAndStopWithCleanup) {
  Scene* s = runScene();
  Node* n = Node::create();
  // The frames below drain the pool while the node has no parent; without this Ptr it would be
  // destroyed before it reaches the scene.
  Ptr<Node> keep(n);
  int ticks = 0;
  n->schedule([&](float) { ++ticks; }, "t");
  n->runAction(moveBy(1, {60, 0}));
  frames(3);
  EXPECT_EQ(ticks, 0) << "not on a running scene yet";
  EXPECT_EQ(n->getPositionX(), 0);
  s->addChild(n);
  frames(3);
  EXPECT_EQ(ticks, 3);
  // 60 units in one second at 1/60 s a frame is 1 unit a frame, so three frames give 3. The three
  // frames before the node joined the scene count for nothing.
  EXPECT_NEAR(n->getPositionX(), 3, 1e-3);
  n->removeFromParent(false);  // paused, not stopped
  frames(3);
  EXPECT_EQ(ticks, 3);
  // Coming back resumes the same timer and action where they paused: the fourth tick, and x = 4
  // rather than a new start.
  s->addChild(n);
  frames(1);
  EXPECT_EQ(ticks, 4);
  EXPECT_NEAR(n->getPositionX(), 4, 1e-3);
  n->removeFromParent(true);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
  EXPECT_FALSE(n->isScheduled("t"));
}

TEST_F(NodeTest, RunningAnActionOnANodeBeingRemovedIsDropped) {
  Scene* s = runScene();
  Node* n = Node::create();
  // The callback runs in the middle of the removal, when the node is already leaving, so the
  // action must be refused with a warning. It captures a plain pointer: a Ptr stored in the node's
  // own callback would keep the node alive for good and fail the fixture's leak count.
  n->setOnExitCallback([n] { n->runAction(moveBy(1, {10, 0})); });
  s->addChild(n);
  n->removeFromParent();
  EXPECT_FALSE(warnings.empty());
  frames(1);
}

// Logs the call-ins in the order they arrive and counts updates apart from them, so a test can
// compare the whole log however many frames ran.
class CountingComponent : public Component {
 public:
  static CountingComponent* create(const std::string& name) {
    auto* c = createAutoreleased<CountingComponent>();
    c->setName(name);
    return c;
  }
  void update(float) override { ++updates; }
  void onAdd() override { log.push_back("add"); }
  void onRemove() override { log.push_back("remove"); }
  void onEnter() override { log.push_back("enter"); }
  void onExit() override { log.push_back("exit"); }
  int updates = 0;
  std::vector<std::string> log;
};

TEST_F(NodeTest, ComponentsUpdateWhileTheirOwnerRuns) {
  Scene* s = runScene();
  Ptr<Node> n = Node::create();
  auto* c = CountingComponent::create("counter");
  // Once the frames have drained the pool and the node has let go, this Ptr is what keeps the
  // component readable for the last checks.
  Ptr<Component> keep(c);
  EXPECT_TRUE(n->addComponent(c));
  EXPECT_FALSE(n->addComponent(c)) << "already owned";
  EXPECT_FALSE(n->addComponent(CountingComponent::create("counter"))) << "name taken";
  EXPECT_FALSE(n->addComponent(nullptr));
  EXPECT_EQ(c->getOwner(), n);
  frames(2);
  EXPECT_EQ(c->updates, 0);
  s->addChild(n.get());
  frames(2);
  EXPECT_EQ(c->updates, 2);
  c->setEnabled(false);
  frames(1);
  EXPECT_EQ(c->updates, 2);
  c->setEnabled(true);
  EXPECT_EQ(n->getComponent("counter"), c);
  EXPECT_TRUE(n->removeComponent("counter"));
  EXPECT_FALSE(n->removeComponent("counter"));
  EXPECT_EQ(c->getOwner(), nullptr);
  frames(1);
  EXPECT_EQ(c->updates, 2);
  // Disabling and enabling left no entry: they stop only the updates. Removing the component while
  // its owner still runs gives it an exit before the remove.
  EXPECT_EQ(c->log, (std::vector<std::string>{"add", "enter", "exit", "remove"}));
}

TEST_F(NodeTest, AComponentsOwnTimersIgnoreItsOwnersEntry) {
  Scene* s = runScene();
  Ptr<Node> n = Node::create();
  auto* c = CountingComponent::create("c");
  n->addComponent(c);
  int fired = 0;
  // The component holds its timers until it decides to run (as the game's components do).
  Engine::get().scheduler().schedule([&](float) { ++fired; }, c, 0, 0, 0, true, "own");
  s->addChild(n.get());
  frames(3);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(c->updates, 3) << "its per-frame update follows the owner";
  // The owner's entry started the component's update but not this timer, which was scheduled
  // paused under the component as its target. Only resuming that target lets it go. Its repeat is
  // 0, so one firing is all there is.
  Engine::get().scheduler().resumeTarget(c);
  frames(1);
  EXPECT_EQ(fired, 1);
}

TEST_F(NodeTest, RemoveAllChildrenWithAndWithoutCleanup) {
  std::vector<std::string> j;
  Scene* s = runScene();
  for (bool cleanup : {false, true}) {
    j.clear();
    Node* p = Node::create();
    s->addChild(p);
    int ticks = 0;
    // The Ptrs keep the children alive after their parent drops them. They are declared after
    // ticks and so destroyed before it, which removes the timers of a child left without cleanup
    // before the counter they refer to is gone.
    std::vector<Ptr<Node>> kept;
    for (const char* name : {"A", "B"}) {
      Node* c = JournalNode::create(&j, name);
      p->addChild(c);
      c->schedule([&ticks](float) { ++ticks; }, "tick");
      kept.emplace_back(c);
    }
    j.clear();
    p->removeAllChildren(cleanup);
    EXPECT_EQ(p->getChildrenCount(), 0u);
    // Each child leaves completely before the next one starts leaving.
    std::vector<std::string> want =
        cleanup ? std::vector<std::string>{"exitStart A", "exit A", "cleanup A",
                                           "exitStart B", "exit B", "cleanup B"}
                : std::vector<std::string>{"exitStart A", "exit A", "exitStart B", "exit B"};
    EXPECT_EQ(j, want) << "cleanup " << cleanup;
    for (auto& c : kept) {
      EXPECT_EQ(c->getParent(), nullptr);
      EXPECT_EQ(c->isScheduled("tick"), !cleanup) << "without cleanup the timers wait, paused";
    }
    frames(2);
    EXPECT_EQ(ticks, 0);
    if (!cleanup) {
      // Only A goes back, so the single tick is A's; B still waits, detached and paused.
      p->addChild(kept[0].get());
      frames(1);
      EXPECT_EQ(ticks, 1) << "a child removed without cleanup picks up again";
    }
    p->removeFromParent();
  }
}

TEST_F(NodeTest, ADestroyedNodeTakesItsTimersActionsAndListenersAlong) {
  Scene* s = runScene();
  EventDispatcher& d = Engine::get().eventDispatcher();
  size_t listenersBefore = d.listenerCount();
  int ticks = 0;
  {
    Ptr<Node> n = Node::create();
    s->addChild(n.get());
    n->schedule([&ticks](float) { ++ticks; }, "tick");
    n->scheduleUpdate();
    // This action never ends by itself, so a total of zero further down shows that the node's
    // destruction removed it.
    n->runAction(repeatForever(rotateBy(1, 90)));
    // The listener is tied to the node, not held by the test. The count below must return to its
    // earlier value although nobody removes the listener by hand.
    d.addListenerWithSceneGraphPriority(TouchListener::create(), n.get());
    frames(1);
    EXPECT_EQ(ticks, 1);
    n->removeFromParent(false);  // no cleanup: only the destructor can drop them now
  }
  frames(1);  // the pool lets go of the last reference
  frames(3);
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(Engine::get().actionManager().getTotalRunningActions(), 0u);
  EXPECT_EQ(d.listenerCount(), listenersBefore);
  d.touchBegan(0, {1, 1});  // the dispatcher no longer knows the node
  d.touchEnded(0, {1, 1});
}

TEST_F(NodeTest, RemoveAllComponentsDetachesEachOnce) {
  Scene* s = runScene();
  Node* n = Node::create();
  s->addChild(n);
  std::vector<Ptr<CountingComponent>> parts;
  for (const char* name : {"a", "b", "c"}) {
    parts.emplace_back(CountingComponent::create(name));
    EXPECT_TRUE(n->addComponent(parts.back().get()));
  }
  frames(1);
  // Each component had one update before this. The two frames that follow must add none, and the
  // logs must show a single exit and a single remove for each.
  n->removeAllComponents();
  EXPECT_TRUE(n->getComponents().empty());
  frames(2);
  for (auto& c : parts) {
    EXPECT_EQ(c->getOwner(), nullptr);
    EXPECT_EQ(c->updates, 1) << c->getName();
    EXPECT_EQ(c->log, (std::vector<std::string>{"add", "enter", "exit", "remove"})) << c->getName();
  }
  // addComponent refuses a component that has an owner, so this passes only if the removal cleared
  // it.
  EXPECT_TRUE(n->addComponent(parts[0].get())) << "a detached component can be attached again";
}

TEST_F(NodeTest, AComponentsOwnTimersDieWithIt) {
  Scene* s = runScene();
  Node* n = Node::create();
  s->addChild(n);
  int fired = 0;
  {
    Ptr<Component> c = Component::create();
    n->addComponent(c.get());
    Engine::get().scheduler().schedule([&fired](float) { ++fired; }, c.get(), 0, Scheduler::kRepeatForever, 0,
                                       false, "own");
    frames(1);
    EXPECT_EQ(fired, 1);
    // The frame above drained the pool's reference and this call drops the node's, which leaves
    // the Ptr as the last holder. The component is destroyed where the block closes. The timer's
    // target is the component, so the node staying on the scene must not keep it going.
    n->removeComponent(c.get());
  }
  frames(3);  // the component is gone; its timer must not call into it
  EXPECT_EQ(fired, 1);
}

TEST_F(NodeTest, BoundingBoxCoversTheTurnedNode) {
  struct Case {
    float rotation, scaleX;
    Vec2 anchor;
    Rect box;
  };
  // Each box is the 40x20 node after turning about its anchor at (100, 100). With the anchor in
  // the middle it starts at 100 - 20 = 80 and 100 - 10 = 90. Turned by 90 it spans x 100 to 120
  // and y 60 to 100. A scale of -1 still gives a positive width, with the origin at the left edge,
  // 60.
  std::vector<Case> cases = {
      {0, 1, {0, 0}, {100, 100, 40, 20}}, {0, 1, {0.5f, 0.5f}, {80, 90, 40, 20}},
      {90, 1, {0, 0}, {100, 60, 20, 40}},  // clockwise: the length now points down
      {180, 1, {0, 0}, {60, 80, 40, 20}}, {0, -1, {0, 0}, {60, 100, 40, 20}},  // mirrored to the left
  };
  for (auto& c : cases) {
    Node* n = Node::create();
    n->setContentSize({40, 20});
    n->setAnchorPoint(c.anchor);
    n->setPosition(100, 100);
    n->setRotation(c.rotation);
    n->setScaleX(c.scaleX);
    Rect b = n->getBoundingBox();
    EXPECT_TRUE(b.origin.fuzzyEquals(c.box.origin, 1e-3f) &&
                Vec2(b.size.width, b.size.height).fuzzyEquals({c.box.size.width, c.box.size.height}, 1e-3f))
        << "rotation " << c.rotation << " scale " << c.scaleX << ": " << b.minX() << "," << b.minY() << " "
        << b.size.width << "x" << b.size.height;
  }
}

TEST_F(NodeTest, IdentityAndVisibilityAreKept) {
  Node* n = Node::create();
  int payload = 3;
  // User data is a plain pointer that is only handed back, while the user object below is counted:
  // setting it adds one reference and setting null returns it.
  n->setUserData(&payload);
  Ptr<Node> extra = Node::create();
  unsigned before = extra->referenceCount();
  n->setUserObject(extra.get());
  EXPECT_EQ(extra->referenceCount(), before + 1) << "the user object is held";
  EXPECT_EQ(n->getUserObject(), extra.get());
  n->setUserObject(nullptr);
  EXPECT_EQ(extra->referenceCount(), before);
  EXPECT_EQ(n->getUserData(), &payload);
  EXPECT_EQ(n->getTag(), Node::kInvalidTag);
  EXPECT_TRUE(n->isVisible());
  n->setVisible(false);
  EXPECT_FALSE(n->isVisible());
}

// A callback that builds more of the tree must not make the new part hear a call-in twice.
TEST_F(NodeTest, ChildrenAddedFromALifeCallbackHearEachCallInOnce) {
  std::vector<std::string> j;
  Scene* s = runScene();
  for (const char* when : {"enter", "enterDone"}) {
    j.clear();
    Node* p = Node::create();
    // The new child could be told twice, by addChild because the parent is already running and by
    // the parent's own walk over its children. Adding at either stage must give one enter and one
    // enterDone.
    auto addChild = [&j, p, when] { p->addChild(JournalNode::create(&j, when)); };
    if (std::string(when) == "enter") {
      p->setOnEnterCallback(addChild);
    } else {
      p->setOnEnterTransitionDidFinishCallback(addChild);
    }
    s->addChild(p);
    EXPECT_EQ(j, (std::vector<std::string>{std::string("enter ") + when, std::string("enterDone ") + when}))
        << "added from the " << when << " callback";
    p->removeFromParent();
  }
}

}  // namespace
}  // namespace eng::testing
