// Timers on the injected clock: exact frames, repeats, delays, pausing, safe changes from callbacks.
#include "core/scheduler.h"

#include "fixture.h"

namespace eng::testing {
namespace {

class SchedulerTest : public EngineTest {
 protected:
  // The timers sit in the engine's shared scheduler, and a timer is identified by its target's
  // address together with its string key.
  Scheduler& s = Engine::get().scheduler();
  int target = 0;  // any address will do
  // Frame numbers (1-based, counted from now) on which `key` fired.
  std::vector<int> fired;
  int frameNo = 0;
  // Raises frameNo before the engine frame, so a callback that runs inside the first frame records
  // 1, not 0.
  void run(int n) {
    for (int i = 0; i < n; ++i) {
      ++frameNo;
      Engine::get().frame(kDt);
    }
  }
  // The callback reads frameNo when it fires, not when it is scheduled.
  Scheduler::Callback record() {
    return [this](float) { fired.push_back(frameNo); };
  }
};

TEST_F(SchedulerTest, TimersFireOnTheExactFrame) {
  struct Case {
    float interval;
    unsigned repeat;
    float delay;
    std::vector<int> frames;
  };
  // The repeat count adds runs after the first: 2 gives three. At 60 frames a second a delay of
  // 0.4 s ends on frame 24; a delay of 1 s and one repeat after 0.25 s give 60 and 60 + 15 = 75.
  std::vector<Case> cases = {
      {0, 0, 0.4f, {24}},                              // once after 0.4 s
      {0.5f, 2, 0, {30, 60, 90}},                      // three runs, every 0.5 s
      {0.25f, 1, 1.0f, {60, 75}},                      // delay, then the interval
      {0, Scheduler::kRepeatForever, 0, {1, 2, 3, 4}}  // every frame
  };
  for (auto& c : cases) {
    fired.clear();
    frameNo = 0;
    s.schedule(record(), &target, c.interval, c.repeat, c.delay, false, "k");
    run(100);
    s.unscheduleAllForTarget(&target);
    // The endless timer fires in all 100 frames, so its record is cut to the four listed before
    // the comparison.
    if (c.repeat == Scheduler::kRepeatForever) fired.resize(c.frames.size());
    EXPECT_EQ(fired, c.frames) << "interval " << c.interval << " delay " << c.delay;
  }
}

TEST_F(SchedulerTest, PausedTargetKeepsItsProgress) {
  s.schedule(record(), &target, 0.5f, Scheduler::kRepeatForever, 0, false, "k");
  // Uses up 20 of the interval's 30 frames. The 100 paused frames raise frameNo but not the timer,
  // so it fires at 20 + 100 + 10 = 130.
  run(20);
  s.pauseTarget(&target);
  run(100);
  EXPECT_TRUE(fired.empty());
  s.resumeTarget(&target);
  run(10);
  EXPECT_EQ(fired, (std::vector<int>{130})) << "the 10 frames left of the first interval";
}

TEST_F(SchedulerTest, StartPausedWaitsForResume) {
  // The delay of 0.1 s is 6 frames and starts counting only at the resume: 30 + 6 = 36.
  s.schedule(record(), &target, 0, 0, 0.1f, true, "k");
  run(30);
  EXPECT_TRUE(fired.empty());
  EXPECT_TRUE(s.isTargetPaused(&target));
  s.resumeTarget(&target);
  run(6);
  EXPECT_EQ(fired, (std::vector<int>{36}));
}

TEST_F(SchedulerTest, RescheduleReplacesAndUnscheduleStops) {
  s.schedule(record(), &target, 1.0f, Scheduler::kRepeatForever, 0, false, "k");
  // Same key and target, so this takes the place of the 1 s timer and fires once, at frame 6.
  s.schedule(record(), &target, 0.1f, 0, 0, false, "k");
  EXPECT_TRUE(s.isScheduled("k", &target));
  run(6);
  EXPECT_EQ(fired, (std::vector<int>{6}));
  EXPECT_FALSE(s.isScheduled("k", &target)) << "a finished timer is gone";
  s.schedule(record(), &target, 0, Scheduler::kRepeatForever, 0, false, "k");
  s.unschedule("k", &target);
  // The endless timer was removed before it saw a frame, so the single entry is still the one from
  // frame 6.
  run(3);
  EXPECT_EQ(fired.size(), 1u);
}

TEST_F(SchedulerTest, CallbacksMayChangeTheScheduleSafely) {
  int other = 0;
  int otherRuns = 0;
  s.schedule(
      [&](float) {
        fired.push_back(frameNo);
        s.unschedule("self", &target);                                           // itself
        s.schedule([&](float) { ++otherRuns; }, &other, 0, 0, 0, false, "new");  // a new target
        s.scheduleUpdate(&other, -5, false, [&](float) { ++otherRuns; });        // a new update
      },
      &target, 0, Scheduler::kRepeatForever, 0, false, "self");
  run(1);
  EXPECT_EQ(otherRuns, 0) << "added during an update: first runs in the next one";
  // In frames 2 and 3 the once-timer adds one run and the update adds two.
  run(2);
  EXPECT_EQ(fired, (std::vector<int>{1}));
  EXPECT_EQ(otherRuns, 3);  // the once-timer once, the update twice
  // The update would go on repeating with references to these locals, so it has to go before they
  // do.
  s.unscheduleAllForTarget(&other);
}

TEST_F(SchedulerTest, UpdatesRunByPriorityAndBeforeTimers) {
  std::vector<std::string> order;
  int a = 0, b = 0, c = 0;
  // Scheduled first but expected last, so the order cannot come from the order of the calls.
  s.schedule([&](float) { order.push_back("timer"); }, &a, 0, 0, 0, false, "t");
  s.scheduleUpdate(&b, 5, false, [&](float) { order.push_back("late"); });
  s.scheduleUpdate(&c, -1, false, [&](float) { order.push_back("early"); });
  s.performInNextFrame([&] { order.push_back("queued"); });
  run(1);
  EXPECT_EQ(order, (std::vector<std::string>{"queued", "early", "late", "timer"}));
  s.unscheduleAllForTarget(&b);
  s.unscheduleAllForTarget(&c);
}

TEST_F(SchedulerTest, TimeScaleStretchesTime) {
  // At half speed the delay of 0.5 s takes a full second of frames, 60 instead of 30.
  s.setTimeScale(0.5f);
  s.schedule(record(), &target, 0, 0, 0.5f, false, "k");
  run(60);
  EXPECT_EQ(fired, (std::vector<int>{60}));
}

// The game's stand timers re-arm themselves from their own callback.
TEST_F(SchedulerTest, AOnceTimerMayReArmItselfFromItsCallback) {
  // The lambda calls itself through a reference to this variable, which must therefore outlive the
  // timers it arms.
  std::function<void(float)> again = [this, &again](float) {
    fired.push_back(frameNo);
    // Re-arms under the key that is just firing. The new delay counts from this frame, hence 6,
    // 12, 18, and the size check ends the chain after the third run.
    if (fired.size() < 3) s.schedule(again, &target, 0, 0, 0.1f, false, "stand");
  };
  s.schedule(again, &target, 0, 0, 0.1f, false, "stand");
  run(40);
  EXPECT_EQ(fired, (std::vector<int>{6, 12, 18}));
  EXPECT_FALSE(s.isScheduled("stand", &target));
}

}  // namespace
}  // namespace eng::testing
