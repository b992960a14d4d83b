// The start-up sequence and the background / foreground call-ins.
#include <gtest/gtest.h>

#include <memory>

#include "AblumLayer.h"
#include "CMVisibleRect.h"
#include "GameSettings.h"
#include "common/systemfunction/NativeEntryPoints.h"
#include "core/application.h"
#include "core/engine.h"
#include "core/scene.h"
#include "game_world.h"
#include "platform/file_utils.h"
#include "test_support.h"

using launch_test::FakeHost;
using launch_test::LogCapture;

namespace {

// Takes a fresh application through its start-up, background, foreground and surface call-ins,
// then checks the effects on the engine, the audio backend and the host bridges. Set-up fixes the
// frame size before the application is created, because the expected visible size depends on it.
// Launching is left to each test, so a test can register hosts, or none, beforehand.
class LaunchTest : public world::GameWorldTest {
 protected:
  void SetUp() override {
    eng::Engine::get().setFrameSize(eng::Size(768, 1024));
    app.reset(eng::createGameApplication());
  }
  std::unique_ptr<eng::Application> app;
};

TEST_F(LaunchTest, PrimesTheBridgesInOrderAndRunsAFirstScene) {
  std::vector<std::string> hostCalls;
  auto ads = FakeHost::adsHost();
  auto system = FakeHost::systemHost();
  // Both hosts write to one list. With separate lists the test could not tell that cacheMoreGame
  // comes after the advert calls.
  ads->sharedLog = system->sharedLog = &hostCalls;
  Java_com_common_ads_AdsManager_init(ads.get());
  Java_com_common_android_jni_ToviSystemFunction_nativeInit(system.get());

  ASSERT_TRUE(app->applicationDidFinishLaunching());
  EXPECT_EQ(hostCalls,
            (std::vector<std::string>{"host preLoadAds 8", "host setAutoShow 8 false", "host preLoadAds 4",
                                      "host preLoadAds 2", "host cacheMoreGame"}));
  eng::Engine& engine = eng::Engine::get();
  EXPECT_EQ(eng::FileUtils::get().getSearchPaths(), (std::vector<std::string>{"studio/", "android/"}));
  EXPECT_FALSE(engine.isDisplayStats());
  EXPECT_FLOAT_EQ(engine.getAnimationInterval(), 1.f / 60);
  EXPECT_EQ(CMVisibleRect::getDesignSize(), eng::Size(640, 960));
  // The 768 x 1024 frame is scaled by height: 1024 / 960 = 1.0667, and 768 / 1.0667 = 720. The 640
  // design width therefore has 80 units to spare.
  EXPECT_NEAR(engine.getVisibleSize().width, 720, 1e-3f);
  EXPECT_EQ(AblumLayer::mailTitle, "Zorvik");
  EXPECT_EQ(AblumLayer::mailcontent, GameSettings::kShareMailBody);
  engine.frame(1.f / 60);
  EXPECT_NE(engine.getRunningScene(), nullptr);
}

TEST_F(LaunchTest, WithoutAHostTheCallsAreLoggedAndTheGameStillStarts) {
  LogCapture log;
  ASSERT_TRUE(app->applicationDidFinishLaunching());
  // Looks for these lines among whatever else start-up logs, in no particular order.
  for (const char* line :
       {"error AdsManagerJni::preLoadAds() failed!", "error AdsManagerJni::setAutoShow() failed!",
        "error SystemFunctionManager::cacheMoreGame() failed!"}) {
    EXPECT_TRUE(log.has(line)) << line;
  }
  eng::Engine::get().frame(1.f / 60);
  EXPECT_NE(eng::Engine::get().getRunningScene(), nullptr);
}

TEST_F(LaunchTest, BackgroundStopsTheLoopAndPausesOnlyTheMusic) {
  eng::RecordingAudioBackend* audio = launch_test::recordAudio();
  app->applicationDidEnterBackground();
  EXPECT_FALSE(eng::Engine::get().isAnimating());
  app->applicationWillEnterForeground();
  EXPECT_TRUE(eng::Engine::get().isAnimating());
  std::vector<std::string> ops;
  // Volume calls are left out of the comparison. Any other audio operation stays in, so pausing or
  // stopping effects would fail the test.
  for (const auto& c : audio->calls) {
    if (c.op.find("setMusicVolume") == std::string::npos &&
        c.op.find("setEffectsVolume") == std::string::npos)
      ops.push_back(c.op);
  }
  EXPECT_EQ(ops, (std::vector<std::string>{"pauseMusic", "resumeMusic"}));
}

TEST_F(LaunchTest, RequestsASurfaceWithStencil) {
  app->initSurfaceAttributes();
  const eng::SurfaceAttributes& s = app->getSurfaceAttributes();
  // initSurfaceAttributes must run before this is read. Putting the fields in one vector checks
  // them in a single comparison: 8 bits per colour channel, 24 for depth, 8 for stencil and no
  // multisampling.
  EXPECT_EQ((std::vector<int>{s.red, s.green, s.blue, s.alpha, s.depth, s.stencil, s.multisample}),
            (std::vector<int>{8, 8, 8, 8, 24, 8, 0}));
}

}  // namespace
