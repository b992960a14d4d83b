// The advert gate against a fake advert host: how long it waits, what holds it, that nothing gets
// through it, and that the stored continuation runs once, in the frame after the finish.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/ads/AdsType.h"
#include "common/ads/Vex_adLoadingLayer.h"
#include "common/framework/KeyBackEvent.h"
#include "home_fixture.h"
#include "ui/button.h"

using home_test::FakeHost;

namespace {

// Plays the advert gate frame by frame against a fake host and checks what it asks for, which
// events it sends and when the stored continuation runs. SetUp installs the host, then lets both
// event listeners and the continuation write into one log, so a test can compare their order.
// openGate runs the frame in which the gate comes up, untilAsked goes on to its request, and
// secondsUntilDone times the rest. The host's replies are played by calling the Java_ entry points
// directly. The gate and its continuation are static state, so the tests look them up again after
// each step.
class AdvertGateTest : public home_test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ads = home_test::adsHost();
    Java_com_common_ads_AdsManager_init(ads.get());
    for (const std::string* name : {&AdLoadingLayerBase::ADS_SHOW, &AdLoadingLayerBase::ADS_CLOSE}) {
      // Each listener captures its own copy of the name: the loop pointer has moved on by the time
      // an event arrives.
      std::string event = *name;
      auto* listener =
          eng::CustomListener::create(event, [this, event](eng::CustomEvent&) { log.push_back(event); });
      events().addListenerWithFixedPriority(listener, 1);
    }
    // The frame number is kept beside the log entry because the log alone cannot tell the frame of
    // the finish from the one after it.
    AdLoadingLayerBase::loadingDoneCallback = [this] {
      log.push_back("done");
      doneFrames.push_back(eng::Engine::get().getFrameCount());
    };
  }

  // Opens the gate as the game does and runs the frame in which it comes up.
  AdLoadingLayerBase* openGate() {
    // EXPECT and not ASSERT, since a fatal check cannot be used in a function that returns a
    // value. Callers get null if the gate did not come up.
    EXPECT_TRUE(Vex_adLoadingLayer::openGate());
    step(1);
    return AdLoadingLayerBase::s_currentInstance;
  }
  // Runs frames until the gate has asked the host for its advert (0.1 s after it came up).
  void untilAsked(const std::string& call = "showAds 4") {
    // Stops at the first request or after 60 frames. The check for exactly 1 then fails both when
    // no request came and when the gate asked twice in one frame.
    for (int i = 0; i < 60 && ads->count(call) == 0; ++i) step(1);
    ASSERT_EQ(ads->count(call), 1);
  }
  // Seconds from now until the continuation ran (or -1 within `limit`).
  float secondsUntilDone(float limit) {
    // The check comes before the step, so a continuation that has already run gives 0. With a
    // limit of 6 at most 360 frames are run.
    for (int i = 0; i < int(limit * 60); ++i) {
      if (!doneFrames.empty()) return i * kFrame;
      step(1);
    }
    // Covers a continuation that ran in the very last step, which the loop no longer looks at.
    return doneFrames.empty() ? -1 : limit;
  }

  eng::Ptr<FakeHost> ads;
  std::vector<std::string> log;
  std::vector<uint64_t> doneFrames;
};

TEST_F(AdvertGateTest, ComesUpInTheNextFrameAboveEverythingAskingForAnInterstitial) {
  EXPECT_TRUE(Vex_adLoadingLayer::openGate());
  // Opening only schedules the gate: until the next frame there is no instance, just the pending
  // action that a scene change can still cancel.
  EXPECT_EQ(AdLoadingLayerBase::s_currentInstance, nullptr);
  EXPECT_NE(AdLoadingLayerBase::s_adShowAction, nullptr);
  step(1);
  AdLoadingLayerBase* gate = AdLoadingLayerBase::s_currentInstance;
  ASSERT_NE(gate, nullptr);
  EXPECT_EQ(gate->getParent(), scene.get());
  EXPECT_EQ(gate->getLocalZOrder(), 9999);
  EXPECT_EQ(gate->getMaxWait(), 3.0f);
  EXPECT_EQ(gate->getMinWait(), 0.0f);
  EXPECT_EQ(gate->getAdKind(), kTypeInterstitialAds);
  EXPECT_EQ(AdLoadingLayerBase::s_adShowAction, nullptr) << "the pending show action is forgotten";
  EXPECT_EQ(log, std::vector<std::string>{"ADS_SHOW"});
}

TEST_F(AdvertGateTest, WithoutAnyAdvertItFinishesAfterThreeSeconds) {
  openGate();
  float seconds = secondsUntilDone(6);
  EXPECT_GE(seconds, 3.0f);
  // The upper bound is 3 s of waiting, 0.1 s before the request and 3 frames of tolerance, about
  // 3.15 s in all.
  EXPECT_LE(seconds, 3.0f + 0.1f + 3 * kFrame) << "3 s counted from the request, plus the finish frame";
  EXPECT_EQ(log, (std::vector<std::string>{"ADS_SHOW", "ADS_CLOSE", "done"}));
  EXPECT_EQ(AdLoadingLayerBase::s_currentInstance, nullptr);
  EXPECT_EQ(scene->getChildrenCount(), 0u) << "the gate removed itself";
}

TEST_F(AdvertGateTest, AFailedLoadFinishesAtOnceAndTheContinuationRunsOnceInTheFrameAfter) {
  openGate();
  untilAsked();
  // The reply arrives between two frames. It is only noted here; the gate acts on it in its next
  // frame check.
  Java_com_common_ads_AdsManager_onLoadedFail(kTypeInterstitialAds);
  step(1);  // the frame check sees the failure and finishes
  ASSERT_NE(AdLoadingLayerBase::s_currentInstance, nullptr);
  EXPECT_TRUE(AdLoadingLayerBase::s_currentInstance->isFinishing());
  EXPECT_TRUE(doneFrames.empty()) << "not in the frame of the finish";
  // Read after the step, so this is the number of the frame that finished the gate. The
  // continuation must carry the next one.
  uint64_t finishFrame = eng::Engine::get().getFrameCount();
  step(1);
  ASSERT_EQ(doneFrames.size(), 1u);
  EXPECT_EQ(doneFrames[0], finishFrame + 1);
  EXPECT_FALSE(AdLoadingLayerBase::loadingDoneCallback) << "one-shot";
  // Five more seconds would reveal a second run, for instance from the maximum wait still ticking.
  run(5);
  EXPECT_EQ(doneFrames.size(), 1u);
}

TEST_F(AdvertGateTest, AFailureOfAnotherKindIsNotTheGatesBusiness) {
  openGate();
  untilAsked();
  Java_com_common_ads_AdsManager_onLoadedFail(kTypeBannerAds);
  // One second is well below the 3 s wait, so a finish in this time could only come from the
  // banner's failure.
  run(1);
  EXPECT_TRUE(doneFrames.empty());
}

TEST_F(AdvertGateTest, AnAdvertThatExpandsHoldsTheFinishUntilItCollapses) {
  ads->answers["showAds"] = true;
  openGate();
  untilAsked();
  Java_com_common_ads_AdsManager_onAdsOpened(kTypeInterstitialAds);
  run(10);  // far beyond the maximum wait
  EXPECT_TRUE(doneFrames.empty());
  EXPECT_NE(AdLoadingLayerBase::s_currentInstance, nullptr);
  // Closing the advert releases the held finish, but the continuation has to wait for a frame of
  // the engine and must not run on the host's call stack.
  Java_com_common_ads_AdsManager_onAdsClosed(kTypeInterstitialAds);
  EXPECT_TRUE(doneFrames.empty()) << "never inside the host's call";
  step(1);
  EXPECT_EQ(doneFrames.size(), 1u);
  EXPECT_EQ(AdLoadingLayerBase::s_currentInstance, nullptr);
}

TEST_F(AdvertGateTest, ALoadedAdvertIsShownWhileTheGateStillWaits) {
  openGate();
  untilAsked();
  Java_com_common_ads_AdsManager_onLoadedSuccess(kTypeInterstitialAds);
  // The first request is the one untilAsked saw, which the host refused. The second is made inside
  // the success call itself, as no frame runs in between.
  EXPECT_EQ(ads->count("showAds 4"), 2);
}

TEST_F(AdvertGateTest, TouchesAndTheBackKeyDoNothingWhileTheGateIsUp) {
  int presses = 0, backs = 0;
  eng::Button* button = eng::Button::create();
  button->setContentSize(eng::Size(200, 200));
  button->setPosition(eng::Vec2(320, 480));
  // Only the Ended phase counts, so one full tap adds exactly 1.
  button->setTouchHandler(
      [&](eng::Widget*, eng::TouchPhase phase) { presses += phase == eng::TouchPhase::Ended; });
  scene->addChild(button);
  KeyBackEvent::getInstance()->addBackEvent(
      [&] {
        ++backs;
        return true;
      },
      button);
  step(1);

  openGate();
  tap(eng::Vec2(320, 480));
  backKey();
  EXPECT_EQ(presses, 0);
  EXPECT_EQ(backs, 0);

  // Four seconds outlast the 3.1 s that a gate without an advert stays up.
  run(4);  // the gate has gone
  ASSERT_EQ(AdLoadingLayerBase::s_currentInstance, nullptr);
  // The counterpart to the zeros above: the same button and back handler respond now, so it was
  // the gate that held the input back.
  tap(eng::Vec2(320, 480));
  backKey();
  EXPECT_EQ(presses, 1) << "the same tap works once the gate is gone";
  EXPECT_EQ(backs, 1);
}

TEST_F(AdvertGateTest, LeavingAnyOtherWayClearsTheContinuationWithoutRunningIt) {
  struct Case {
    const char* how;
    void (*leave)(eng::Scene* scene);
  };
  const Case cases[] = {
      {"the scene is replaced", [](eng::Scene*) { eng::Engine::get().replaceScene(eng::Scene::create()); }},
      {"the gate is taken off",
       [](eng::Scene*) { AdLoadingLayerBase::s_currentInstance->removeFromParent(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    doneFrames.clear();
    // Set anew for each case, because the case before has left the slot empty. The value 1 is just
    // a mark; only whether the list stays empty matters.
    AdLoadingLayerBase::loadingDoneCallback = [this] { doneFrames.push_back(1); };
    // The first case replaces the scene, so the fixture's pointer has to follow to the scene the
    // next gate opens on.
    scene = eng::Engine::get().getRunningScene();
    openGate();
    ASSERT_NE(AdLoadingLayerBase::s_currentInstance, nullptr);
    c.leave(scene.get());
    step(2);
    EXPECT_FALSE(AdLoadingLayerBase::loadingDoneCallback);
    EXPECT_EQ(AdLoadingLayerBase::s_currentInstance, nullptr);
    // Runs past the normal end of the wait, so that a continuation merely put off would still be
    // caught.
    run(4);
    EXPECT_TRUE(doneFrames.empty());
  }
}

TEST_F(AdvertGateTest, APendingGateIsCancelledWhenItsSceneGoesFirst) {
  EXPECT_TRUE(Vex_adLoadingLayer::openGate());
  // No frame has run since the gate was opened, so its show action is still pending when the scene
  // goes.
  eng::Engine::get().replaceScene(eng::Scene::create());
  run(4);
  EXPECT_TRUE(doneFrames.empty());
  EXPECT_EQ(AdLoadingLayerBase::s_currentInstance, nullptr);
}

TEST_F(AdvertGateTest, NoGateWhileAFullScreenAdvertIsOnScreen) {
  ads->answers["isFullScreenShowing"] = true;
  EXPECT_FALSE(Vex_adLoadingLayer::openGate());
  step(2);
  EXPECT_EQ(AdLoadingLayerBase::s_currentInstance, nullptr);
  EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(AdvertGateTest, MovingOnThroughTheGateRunsTheMoveWithTheSlotAlreadyEmpty) {
  bool slotEmpty = false;
  int moves = 0;
  EXPECT_TRUE(Vex_adLoadingLayer::moveOnThroughGate([&] {
    // Evaluated inside the move. An empty slot at this point is what allows a move to store the
    // continuation of a further gate.
    slotEmpty = !AdLoadingLayerBase::loadingDoneCallback;
    ++moves;
  }));
  run(4);
  EXPECT_EQ(moves, 1);
  EXPECT_TRUE(slotEmpty) << "the gate takes the move out before it runs it";
  EXPECT_TRUE(doneFrames.empty()) << "the fixture's continuation was replaced";
}

TEST_F(AdvertGateTest, WhileAFullScreenAdvertIsOnScreenTheMoveIsDroppedOrKeptAsAsked) {
  using When = Vex_adLoadingLayer::WhenNoGate;
  ads->answers["isFullScreenShowing"] = true;
  for (When when : {When::Drop, When::Keep}) {
    bool moved = false;
    EXPECT_FALSE(Vex_adLoadingLayer::moveOnThroughGate([&] { moved = true; }, when));
    step(2);
    EXPECT_EQ(AdLoadingLayerBase::s_currentInstance, nullptr);
    EXPECT_EQ(bool(AdLoadingLayerBase::loadingDoneCallback), when == When::Keep);
    // Run by hand to prove that the kept function is the move handed in, and not the one SetUp had
    // stored.
    if (AdLoadingLayerBase::loadingDoneCallback) AdLoadingLayerBase::loadingDoneCallback();
    EXPECT_EQ(moved, when == When::Keep);
    // The kept function refers to this round's local flag, so it must not stay in the static slot
    // after the round.
    AdLoadingLayerBase::loadingDoneCallback = nullptr;
  }
}

TEST_F(AdvertGateTest, OpeningAgainWhileUpRestartsTheWaitOnTheSameGate) {
  AdLoadingLayerBase* gate = openGate();
  // About 1.1 s of the first wait is left after this. Only a restarted wait can make the 3 s
  // expected below.
  run(2);
  EXPECT_EQ(openGate(), gate);
  EXPECT_EQ(scene->getChildrenCount(), 1u);
  float seconds = secondsUntilDone(6);
  EXPECT_GE(seconds, 3.0f) << "the wait started again";
}

TEST_F(AdvertGateTest, AMissingCrossPromotionFallsBackToAPreloadedInterstitialOnce) {
  ads->answers["isPreloaded"] = true;
  // The call returns the show action, and the second pair of brackets runs it at once. This way
  // round, the gate asks for kind 2 before kind 4.
  AdLoadingLayerBase::showLoading<Vex_adLoadingLayer>(true, nullptr, 9999)();
  step(1);
  untilAsked("showAds 2");
  run(Vex_adLoadingLayer::kMaxWait + kSlack);
  EXPECT_EQ(ads->count("showAds 4"), 1) << "after the maximum wait, one interstitial";
  EXPECT_TRUE(doneFrames.empty());
  float seconds = secondsUntilDone(6);
  // Less than the full 3 s, because part of the second wait has already passed within the slack of
  // the run above.
  EXPECT_GE(seconds, 2.5f) << "the interstitial gets a full wait of its own";
  // Still one: when the interstitial fails to come as well, the gate ends and does not fall back
  // again.
  EXPECT_EQ(ads->count("showAds 4"), 1);
}

TEST_F(AdvertGateTest, AContinuationThatOpensTheNextGateKeepsThatGatesContinuation) {
  bool second = false;
  AdLoadingLayerBase::loadingDoneCallback = [&] {
    // The slot is refilled while the first continuation is still running, which works because the
    // gate took that one out before the call.
    AdLoadingLayerBase::loadingDoneCallback = [&] { second = true; };
    Vex_adLoadingLayer::openGate();
  };
  openGate();
  // The first gate is gone after about 3.1 s, so at 4 s the second is up and still waiting. The
  // next run lets it finish too.
  run(4);
  ASSERT_TRUE(AdLoadingLayerBase::loadingDoneCallback) << "the first gate's going must not clear it";
  run(4);
  EXPECT_TRUE(second);
}

}  // namespace
