// The scene stack and transitions: which call-ins run, in which order, on which frame.
#include "core/transition.h"
#include "events/event_dispatcher.h"
#include "fixture.h"

namespace eng::testing {
namespace {

using Journal = std::vector<std::string>;

// The journal is a member, not a local, because scenes are still on the stack when a test ends and
// their nodes may write to it while TearDown resets the engine. Members of a fixture live until
// after TearDown.
class SceneTest : public EngineTest {
 protected:
  Engine& engine = Engine::get();
  Journal journal;
  // Runs A as the first scene and forgets what that wrote.
  Scene* startWithA() {
    Scene* a = journalScene(&journal, "A");
    engine.runWithScene(a);
    frames(1);
    journal.clear();
    return a;
  }
};

TEST_F(SceneTest, FirstSceneEntersAtTheFirstFrameBoundary) {
  engine.runWithScene(journalScene(&journal, "A"));
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(engine.getRunningScene(), nullptr);
  frames(1);
  EXPECT_EQ(journal, (Journal{"enter A", "enterDone A"}));
}

TEST_F(SceneTest, ReplaceWaitsForTheFrameAndCleansTheOldSceneUp) {
  startWithA();
  Scene* b = journalScene(&journal, "B");
  engine.replaceScene(b);
  EXPECT_TRUE(journal.empty());
  frames(1);
  // The old scene leaves completely, cleanup included, before the new one enters.
  EXPECT_EQ(journal, (Journal{"exitStart A", "exit A", "cleanup A", "enter B", "enterDone B"}));
  EXPECT_EQ(engine.getRunningScene(), b);
  EXPECT_EQ(engine.getSceneCount(), 1u);
}

TEST_F(SceneTest, FadeHoldsBothScenesForItsDuration) {
  startWithA();
  Scene* b = journalScene(&journal, "B");
  engine.replaceScene(TransitionScene::create(TransitionScene::Kind::Fade, 1.0f, b, Color3B::white()));
  frames(1);
  // Only the outer halves run at the start: A has begun to leave and B has entered, but neither
  // has finished.
  EXPECT_EQ(journal, (Journal{"exitStart A", "enter B"}));
  EXPECT_TRUE(engine.isInTransition());
  EXPECT_FALSE(engine.eventDispatcher().isEnabled()) << "no input while the transition plays";
  // The first frame only starts the fade; its clock moves from the next one. One second is 60
  // frames, so 59 more leave it unfinished and the one after ends it.
  frames(59);
  EXPECT_EQ(journal.size(), 2u) << "still fading after 59 of 60 frames";
  frames(1);
  EXPECT_EQ(journal, (Journal{"exitStart A", "enter B", "exit A", "enterDone B", "cleanup A"}));
  EXPECT_EQ(engine.getRunningScene(), b);
  EXPECT_FALSE(engine.isInTransition());
  EXPECT_TRUE(engine.eventDispatcher().isEnabled());
}

TEST_F(SceneTest, PageTurnProgressFollowsTheClock) {
  startWithA();
  auto* t =
      TransitionScene::create(TransitionScene::Kind::PageTurnForward, 1.2f, journalScene(&journal, "B"));
  engine.replaceScene(t);
  // One frame starts the transition and 36 of the 72 frames in 1.2 s follow, which is a progress
  // of 0.5.
  frames(1 + 36);
  EXPECT_NEAR(t->getProgress(), 0.5f, 1e-4);
  EXPECT_EQ(t->getKind(), TransitionScene::Kind::PageTurnForward);
}

TEST_F(SceneTest, PushKeepsTheSceneBelowAndPopReturnsToIt) {
  Scene* a = startWithA();
  int ticks = 0;
  a->getChildren()[0]->schedule([&ticks](float) { ++ticks; }, "tick");
  frames(3);
  engine.pushScene(journalScene(&journal, "B"));
  frames(1);
  // There is no cleanup for A, since it stays on the stack. Cleaning it would drop the timer that
  // must run again after the pop.
  EXPECT_EQ(journal, (Journal{"exitStart A", "exit A", "enter B", "enterDone B"}));
  // Read after the switch, so the check does not depend on whether the timer still fired in the
  // frame that covered A.
  int ticksWhenCovered = ticks;
  frames(10);
  EXPECT_EQ(ticks, ticksWhenCovered) << "the covered scene's timers are paused";
  EXPECT_EQ(engine.getSceneCount(), 2u);
  journal.clear();
  engine.popScene();
  frames(1);
  EXPECT_EQ(journal, (Journal{"exitStart B", "exit B", "cleanup B", "enter A", "enterDone A"}));
  EXPECT_EQ(engine.getRunningScene(), a);
  // A came back at the end of the previous frame, after the timers had run, so these two frames
  // give exactly two ticks.
  frames(2);
  EXPECT_EQ(ticks, ticksWhenCovered + 2) << "its timers run again";
}

TEST_F(SceneTest, PushWithFadeDoesNotCleanTheSceneBelow) {
  Scene* a = startWithA();
  Scene* b = journalScene(&journal, "B");
  engine.pushScene(TransitionScene::create(TransitionScene::Kind::Fade, 0.5f, b, Color3B::white()));
  // One frame to start and 30 for half a second. Unlike a replace with a fade, the journal ends
  // without a cleanup of A.
  frames(1 + 30);
  EXPECT_EQ(journal, (Journal{"exitStart A", "enter B", "exit A", "enterDone B"}));
  EXPECT_EQ(engine.getRunningScene(), b);
  journal.clear();
  engine.popScene();
  frames(1);
  EXPECT_EQ(journal, (Journal{"exitStart B", "exit B", "cleanup B", "enter A", "enterDone A"}));
  EXPECT_EQ(engine.getRunningScene(), a);
}

TEST_F(SceneTest, PopToRootThenReplaceDropsEveryOldScene) {
  startWithA();
  engine.pushScene(journalScene(&journal, "B"));
  frames(1);
  journal.clear();
  engine.popToRootScene();
  engine.replaceScene(journalScene(&journal, "C"));
  frames(1);
  // The pop leaves A as the top of the stack and the replace then puts C in its place. A had
  // already exited when B covered it, so it gets only its cleanup. B was running until the frame
  // and leaves in full.
  EXPECT_EQ(journal, (Journal{"cleanup A", "exitStart B", "exit B", "cleanup B", "enter C", "enterDone C"}));
  EXPECT_EQ(engine.getSceneCount(), 1u);
}

TEST_F(SceneTest, ReplacingDuringATransitionEndsItFirst) {
  startWithA();
  engine.replaceScene(
      TransitionScene::create(TransitionScene::Kind::Fade, 1.0f, journalScene(&journal, "B")));
  frames(10);
  journal.clear();
  engine.replaceScene(journalScene(&journal, "C"));
  frames(1);
  // The unfinished fade is completed first: A exits, B finishes entering and A is cleaned up. B
  // then leaves like any running scene, so each call-in keeps its partner. Ending the fade must
  // also switch input back on, as checked below.
  EXPECT_EQ(journal, (Journal{"exit A", "enterDone B", "cleanup A", "exitStart B", "exit B", "cleanup B",
                              "enter C", "enterDone C"}));
  EXPECT_TRUE(engine.eventDispatcher().isEnabled());
}

TEST_F(SceneTest, MisuseIsLoggedAndSurvived) {
  engine.replaceScene(nullptr);
  engine.pushScene(nullptr);
  EXPECT_EQ(TransitionScene::create(TransitionScene::Kind::Fade, 1, nullptr), nullptr);
  Scene* a = startWithA();
  // A scene that is already running cannot be the target of a transition. Like the null target
  // above, it gives null and a warning.
  EXPECT_EQ(TransitionScene::create(TransitionScene::Kind::Fade, 1, a), nullptr);
  EXPECT_GE(warnings.size(), 4u);
  EXPECT_EQ(engine.getRunningScene(), a);
}

TEST_F(SceneTest, NoBorderFillsTheFrameAndCropsTheDesign) {
  engine.setFrameSize({720, 1280});
  engine.setDesignResolution({640, 960}, ResolutionPolicy::NoBorder);
  // 720/640 = 1.125 and 1280/960 = 1.333: the larger scale wins, the width is cropped.
  EXPECT_FLOAT_EQ(engine.getContentScale().x, 1280.f / 960);
  // The visible size is the frame over the scale: 720 / 1.333 = 540 of the 640 design units. The
  // remaining 100 are cut equally from both sides, hence the origin at x = 50. Frame y runs down
  // and design y up, so frame (0, 0) is design (50, 960).
  EXPECT_NEAR(engine.getVisibleSize().width, 540, 1e-3);
  EXPECT_NEAR(engine.getVisibleSize().height, 960, 1e-3);
  EXPECT_NEAR(engine.getVisibleOrigin().x, 50, 1e-3);
  EXPECT_NEAR(engine.getVisibleOrigin().y, 0, 1e-3);
  // The frame's top-left pixel is the visible area's top-left corner.
  Vec2 topLeft = engine.frameToDesign({0, 0});
  EXPECT_NEAR(topLeft.x, 50, 1e-3);
  EXPECT_NEAR(topLeft.y, 960, 1e-3);
  Vec2 back = engine.designToFrame({320, 480});
  EXPECT_NEAR(back.x, 360, 1e-3);
  EXPECT_NEAR(back.y, 640, 1e-3);
  // The engine is one shared object, so the design resolution is set again, now equal to the frame
  // size.
  engine.setDesignResolution({720, 1280}, ResolutionPolicy::NoBorder);
}

TEST_F(SceneTest, StoppedAnimationFreezesTheClock) {
  Scene* a = startWithA();
  int ticks = 0;
  a->schedule([&ticks](float) { ++ticks; }, "tick");
  engine.stopAnimation();
  frames(5);
  EXPECT_EQ(ticks, 0);
  engine.startAnimation();
  // One tick, not six: the frames that passed while stopped are not made up for.
  frames(1);
  EXPECT_EQ(ticks, 1);
}

// Records the steps of one frame in the order they happen.
std::vector<std::string>* gSteps = nullptr;

// Its destructor writes the step, so an instance held only by the pool marks the moment of the
// drain. gSteps must point to a live journal by then.
class NoisyRef : public Ref {
 public:
  ~NoisyRef() override { gSteps->push_back("pool drained"); }
};

// A scene's simulation that only writes down that it was stepped.
class JournalSimulation : public SceneSimulation {
 public:
  // Comparing floats exactly is intended: the step must be handed on unchanged from frame(kDt).
  void step(float dt) override { gSteps->push_back(dt == kDt ? "physics" : "physics with a wrong dt"); }
};

TEST_F(SceneTest, OneFrameRunsTimersPhysicsSceneChangeAndDrainInThatOrder) {
  gSteps = &journal;
  Scene* a = startWithA();
  a->setSimulation(std::make_unique<JournalSimulation>());
  a->scheduleOnce([this](float) { journal.push_back("timer"); }, 0, "once");
  engine.replaceScene(journalScene(&journal, "B"));
  createAutoreleased<NoisyRef>();
  frames(1);
  EXPECT_EQ(journal, (Journal{"timer", "physics", "exitStart A", "exit A", "cleanup A", "enter B",
                              "enterDone B", "pool drained"}));
  journal.clear();
  // The timer was for one run and the simulation belonged to A, so nothing is left to write.
  frames(1);
  EXPECT_TRUE(journal.empty()) << "B has no world";
}

TEST_F(SceneTest, BackgroundStopsTheClockButStillFreesObjects) {
  startWithA();
  engine.stopAnimation();
  EXPECT_FALSE(engine.isAnimating());
  int64_t live = Ref::liveObjects();
  // Only the pool holds this node, and live was read before it was made, so an equal count
  // afterwards means it was freed.
  Node::create();
  uint64_t count = engine.getFrameCount();
  frames(3);
  EXPECT_EQ(Ref::liveObjects(), live) << "the pool is still drained";
  EXPECT_EQ(engine.getFrameCount(), count) << "no frame ran";
  engine.startAnimation();
  frames(1);
  EXPECT_EQ(engine.getFrameCount(), count + 1);
  engine.setAnimationInterval(1.f / 30);
  EXPECT_FLOAT_EQ(engine.getAnimationInterval(), 1.f / 30);
}

TEST_F(SceneTest, PoppingTheLastSceneEndsTheApplication) {
  startWithA();
  EXPECT_FALSE(engine.isEnded());
  engine.popScene();
  frames(1);
  EXPECT_TRUE(engine.isEnded());
  EXPECT_EQ(engine.getSceneCount(), 0u);
  engine.reset();
  EXPECT_FALSE(engine.isEnded()) << "a reset starts over";
  // end() takes effect at once, while popping the last scene needed a frame.
  engine.end();
  EXPECT_TRUE(engine.isEnded());
}

TEST_F(SceneTest, AChildAddedDuringTheEntryTransitionFinishesEnteringWithIt) {
  startWithA();
  Scene* b = journalScene(&journal, "B");
  engine.replaceScene(TransitionScene::create(TransitionScene::Kind::Fade, 0.5f, b));
  frames(10);
  journal.clear();
  // The fade takes 31 frames with its starting one and 10 have run, so B has entered but not
  // finished. The new child gets its enter now and must wait for B's enterDone to receive its own.
  b->addChild(JournalNode::create(&journal, "late"));
  EXPECT_EQ(journal, (Journal{"enter late"})) << "the scene is still entering";
  frames(30);
  EXPECT_EQ(journal, (Journal{"enter late", "exit A", "enterDone B", "enterDone late", "cleanup A"}));
  journal.clear();
  b->addChild(JournalNode::create(&journal, "after"));
  EXPECT_EQ(journal, (Journal{"enter after", "enterDone after"}));
}

TEST_F(SceneTest, PopToRootFromThreeDeepLandsOnTheRoot) {
  Scene* a = startWithA();
  engine.pushScene(journalScene(&journal, "B"));
  frames(1);
  engine.pushScene(journalScene(&journal, "C"));
  frames(1);
  journal.clear();
  engine.popToRootScene();
  frames(1);
  // B was covered and had exited already, so cleanup is all it gets. C was running and leaves in
  // full before A returns.
  EXPECT_EQ(journal, (Journal{"cleanup B", "exitStart C", "exit C", "cleanup C", "enter A", "enterDone A"}));
  EXPECT_EQ(engine.getRunningScene(), a);
  EXPECT_EQ(engine.getSceneCount(), 1u);
}

// Several changes asked for in one frame: the scene left behind is cleaned up exactly when it is no
// longer on the stack.
TEST_F(SceneTest, ChangesInOneFrameCleanUpOnlyScenesThatLeaveTheStack) {
  Scene* a = startWithA();
  engine.pushScene(journalScene(&journal, "B"));
  engine.replaceScene(journalScene(&journal, "C"));  // C takes B's place above A
  frames(1);
  // B was pushed and replaced within one frame, so it never entered and is only cleaned up. A
  // stays below C and therefore exits without a cleanup.
  EXPECT_EQ(journal, (Journal{"cleanup B", "exitStart A", "exit A", "enter C", "enterDone C"}));
  EXPECT_EQ(engine.getSceneCount(), 2u);
  journal.clear();
  engine.popScene();
  frames(1);
  EXPECT_EQ(journal, (Journal{"exitStart C", "exit C", "cleanup C", "enter A", "enterDone A"}));
  EXPECT_EQ(engine.getRunningScene(), a);

  journal.clear();
  engine.replaceScene(journalScene(&journal, "D"));
  engine.pushScene(journalScene(&journal, "E"));  // A is gone for good even though E was pushed
  frames(1);
  // Each change acts on the top of the stack as it stands at the call: D takes A's place, then E
  // goes above D. D was never shown, so it writes nothing until E is popped below.
  EXPECT_EQ(journal, (Journal{"exitStart A", "exit A", "cleanup A", "enter E", "enterDone E"}));
  journal.clear();
  engine.popScene();
  frames(1);
  EXPECT_EQ(journal, (Journal{"exitStart E", "exit E", "cleanup E", "enter D", "enterDone D"}));
}

}  // namespace
}  // namespace eng::testing
