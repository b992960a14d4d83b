// The three platform bridges: skipped calls before registration, method look-up at registration,
// the host calls they make and the routing of the host's answers.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "common/RuntimePermission/android/RuntimePermissionManager.h"
#include "common/ads/AdsManager.h"
#include "common/ads/InterstitialAds.h"
#include "common/systemfunction/NativeEntryPoints.h"
#include "common/systemfunction/android/ToviSystemFunction.h"
#include "game_world.h"
#include "platform/file_utils.h"
#include "raster/image.h"
#include "test_support.h"

using launch_test::FakeHost;
using launch_test::LogCapture;

namespace {

// Drives the ads, permission and system-function bridges from both ends. In one direction a test
// calls a manager and reads the text lines a FakeHost recorded; in the other it calls the exported
// Java_ functions as the host would and reads the state or events on the game side. Handing a host
// to an init function registers that bridge, so tests that expect host calls do this first. Canned
// answers are keyed by method name plus signature and must be in place before the call that reads
// them.
class BridgesTest : public world::GameWorldTest {
 protected:
};

// Turns each callback into one text line of event and kind, so a single vector comparison checks
// order, kind and the absence of extra events. The host's opened and closed notifications arrive
// here as expanded and collapsed.
struct RecordingDelegate : AdsManagerDelegate {
  std::vector<std::string> events;
  void onAdsLoaded(int kind) override { events.push_back("loaded " + std::to_string(kind)); }
  // The message is dropped, so the tests compare failures by kind alone.
  void onAdsLoadFailed(const std::string&, int kind) override {
    events.push_back("failed " + std::to_string(kind));
  }
  void onAdsClicked(int kind) override { events.push_back("clicked " + std::to_string(kind)); }
  void onAdsExpanded(int kind) override { events.push_back("expanded " + std::to_string(kind)); }
  void onAdsCollapsed(int kind) override { events.push_back("collapsed " + std::to_string(kind)); }
};

TEST_F(BridgesTest, CallsBeforeRegistrationAreSkippedWithAnErrorLineAndADefault) {
  struct Case {
    // True when the skipped call gave back its default. Calls without a result just return true,
    // which leaves the log line as their check.
    std::function<bool()> callGivesDefault;
    const char* line;
  };
  // Several cases capture this object by reference, so it has to live until the loop below has run
  // them.
  ToviSystemFunction system;
  const Case cases[] = {
      {[] {
         AdsManager::getInstance()->preloadAds(kTypeInterstitialAds);
         return true;
       },
       "error AdsManagerJni::preLoadAds() failed!"},
      {[] { return !AdsManager::getInstance()->showAds(kTypeInterstitialAds); },
       "error AdsManagerJni::showAds() failed!"},
      {[] { return !AdsManager::getInstance()->isFullScreenShowing(); },
       "error AdsManagerJni::isFullScreenShowing() failed!"},
      {[] { return !InterstitialAds::getInstance()->isPreloaded(); },
       "error AdsManagerJni::isPreloaded() failed!"},
      {[&] { return system.getSDCardPath().empty(); },
       "error SystemFunctionManager::getSdCardPath() failed!"},
      {[&] { return system.listAssetFiles("PNG") == 0; },
       "error SystemFunctionManager::listAssetFiles() failed!"},
      {[&] {
         system.cacheMoreGame();
         return true;
       },
       "error SystemFunctionManager::cacheMoreGame() failed!"},
      {[&] {
         system.sendEmailAndFilePic("s", "b", "p");
         return true;
       },
       "error SystemFunctionManager::sendEmailAndFilePic() failed!"},
      {[] {
         RuntimePermissionManager::getInstance()->requestRuntimePermissions(1, 1LL << 23);
         return true;
       },
       "error RuntimePermissionManager::requestRuntimePermissions() failed!"},
  };
  for (const Case& c : cases) {
    // A fresh capture per case keeps lines apart. Comparing with a one-element vector also fails
    // if a skipped call logs twice or logs something else besides.
    LogCapture log;
    EXPECT_TRUE(c.callGivesDefault()) << c.line;
    EXPECT_EQ(log.lines, std::vector<std::string>{c.line});
  }
}

TEST_F(BridgesTest, AMissingMethodLeavesTheBridgeUnregistered) {
  auto host = FakeHost::adsHost();
  // The look-up goes by name and signature together, so the (II)Z entry added next does not
  // satisfy a search for (I)Z.
  host->answers.erase({"showAds", "(I)Z"});
  host->answers[{"showAds", "(II)Z"}] = true;  // right name, wrong signature
  {
    // The block ends this capture before the second one starts, so the registration error cannot
    // mix with the line from the skipped call.
    LogCapture log;
    Java_com_common_ads_AdsManager_init(host.get());
    EXPECT_EQ(log.lines, std::vector<std::string>{"error get MethodShowAds class Failed!"});
  }
  LogCapture log;
  // The host does offer preLoadAds, yet the call is skipped: one method that cannot be found
  // disables the whole bridge, not just showAds.
  AdsManager::getInstance()->preloadAds(kTypeBannerAds);
  EXPECT_TRUE(host->calls.empty());
  EXPECT_TRUE(log.has("error AdsManagerJni::preLoadAds() failed!"));

  // A complete host registers; null unregisters again.
  auto system = FakeHost::systemHost();
  Java_com_common_android_jni_ToviSystemFunction_nativeInit(system.get());
  // Each call uses a new temporary object. The registration therefore does not belong to an
  // object, and one nativeInit serves them all until null is passed.
  ToviSystemFunction().showMoreGame();
  Java_com_common_android_jni_ToviSystemFunction_nativeInit(nullptr);
  ToviSystemFunction().showMoreGame();
  // One entry for two calls: the call made after nativeInit(nullptr) never reached the old host.
  EXPECT_EQ(system->calls, std::vector<std::string>{"host showMoreGame"});
}

TEST_F(BridgesTest, PreloadAllAsksForTheBannerWithoutAutoShowThenTheFullScreenKinds) {
  auto host = FakeHost::adsHost();
  Java_com_common_ads_AdsManager_init(host.get());
  AdsManager::getInstance()->preloadAllAds();
  // Kind 8 is the banner and 4 the interstitial. Auto-show is switched off for 8 right after its
  // preload and before the next kind is requested, and the exact list fails if that order changes.
  EXPECT_EQ(host->calls, (std::vector<std::string>{"host preLoadAds 8", "host setAutoShow 8 false",
                                                   "host preLoadAds 4", "host preLoadAds 2"}));
}

TEST_F(BridgesTest, ShowAdsGivesTrueForBannersAndTheHostsAnswerForFullScreen) {
  auto host = FakeHost::adsHost();
  // The host refuses every showAds, so the true expected for the banner cannot be its answer,
  // while the interstitial passes the refusal on.
  host->answers[{"showAds", "(I)Z"}] = false;
  host->answers[{"isPreloaded", "(I)Z"}] = true;
  host->answers[{"isFullScreenShowing", "()Z"}] = true;
  Java_com_common_ads_AdsManager_init(host.get());
  AdsManager* ads = AdsManager::getInstance();
  EXPECT_TRUE(ads->showAds(kTypeBannerAds));
  // Reads as visible although the host answered false. The exact call list below has no entry for
  // this query, so it is answered without asking the host.
  EXPECT_TRUE(ads->isBannerVisible());
  EXPECT_FALSE(ads->showAds(kTypeInterstitialAds));
  EXPECT_FALSE(ads->showAds(3));  // no such kind: nothing reaches the host
  EXPECT_TRUE(InterstitialAds::getInstance()->isPreloaded());
  EXPECT_TRUE(ads->isFullScreenShowing());
  EXPECT_EQ(host->calls, (std::vector<std::string>{"host showAds 8", "host showAds 4", "host isPreloaded 4",
                                                   "host isFullScreenShowing"}));
}

TEST_F(BridgesTest, HostNotificationsReachTheListenerAndCountOpenFullScreenAdverts) {
  RecordingDelegate delegate;
  AdsManager* ads = AdsManager::getInstance();
  ads->setListener(&delegate);
  // No init call comes first in this test: notifications from the host do not need a registered
  // host object.
  Java_com_common_ads_AdsManager_onLoadedSuccess(4);
  Java_com_common_ads_AdsManager_onAdsOpened(4);
  Java_com_common_ads_AdsManager_onAdsOpened(2);
  EXPECT_EQ(ads->getFullScreenAdsOpen(), 2);
  Java_com_common_ads_AdsManager_onAdsOpened(8);  // a banner is no full-screen advert
  EXPECT_EQ(ads->getFullScreenAdsOpen(), 2);
  // The count goes 2, 1, 0 over the first two closes, and the third must not take it to -1, or the
  // next opened advert would count as none.
  Java_com_common_ads_AdsManager_onAdsClosed(4);
  Java_com_common_ads_AdsManager_onAdsClosed(2);
  Java_com_common_ads_AdsManager_onAdsClosed(2);  // unmatched close: the count stays at zero
  EXPECT_EQ(ads->getFullScreenAdsOpen(), 0);
  Java_com_common_ads_AdsManager_onLoadedFail(2);
  Java_com_common_ads_AdsManager_onAdsClicked(16);
  Java_com_common_ads_AdsManager_onOtherEvent(4);
  Java_com_common_ads_AdsManager_onLoadedSuccess(5);  // unknown kind: dropped
  // Counting and reporting are separate: the banner's opening and the unmatched close leave the
  // count alone but still reach the listener. The other event and the unknown kind 5 add no entry.
  EXPECT_EQ(delegate.events,
            (std::vector<std::string>{"loaded 4", "expanded 4", "expanded 2", "expanded 8", "collapsed 4",
                                      "collapsed 2", "collapsed 2", "failed 2", "clicked 16"}));

  // A leaving listener only unhooks itself.
  RecordingDelegate newer;
  ads->setListener(&newer);
  // The old listener is no longer the current one, so removing it must not clear the newer one.
  // This matters when a new listener is set before the old one goes away.
  ads->removeListener(&delegate);
  EXPECT_EQ(ads->getListener(), &newer);
  ads->removeListener(&newer);
  EXPECT_EQ(ads->getListener(), nullptr);
}

TEST_F(BridgesTest, PermissionRequestsAndAnswers) {
  auto host = FakeHost::permissionHost();
  Java_com_common_android_permission_PermissionJNI_nativeInit(host.get());
  RuntimePermissionManager* perms = RuntimePermissionManager::getInstance();
  perms->requestRuntimePermissions(2, int64_t(1) << 23);
  // Asserted, because the next lines index the first entry.
  ASSERT_EQ(host->rawArgs.size(), 1u);
  EXPECT_EQ(host->rawArgs[0][0], eng::HostValue(int32_t(2)));
  EXPECT_EQ(host->rawArgs[0][1], eng::HostValue(int64_t(1) << 23));  // the mask travels as 64 bits

  Java_com_common_android_permission_PermissionJNI_nativeNotifyGranted(1, true);  // no callback: dropped
  std::vector<std::pair<int, bool>> answers;
  // The callback writes to a local vector by reference, so it has to be cleared before that vector
  // goes out of scope.
  perms->setResultCallback([&](int code, bool granted) { answers.push_back({code, granted}); });
  Java_com_common_android_permission_PermissionJNI_nativeNotifyGranted(2, false);
  perms->clearResultCallback();
  Java_com_common_android_permission_PermissionJNI_nativeNotifyGranted(2, true);
  // One answer out of three. The one sent before a callback was set is not kept for later
  // delivery, and the one after clearing is dropped.
  EXPECT_EQ(answers, (std::vector<std::pair<int, bool>>{{2, false}}));
}

TEST_F(BridgesTest, SystemFunctionsPassTheHostsAnswers) {
  auto host = FakeHost::systemHost();
  host->answers[{"getSdCardPath", "()Ljava/lang/String;"}] = std::string("/sdcard");
  host->answers[{"listAssetFiles", "(Ljava/lang/String;)I"}] = int32_t(7);
  Java_com_common_android_jni_ToviSystemFunction_nativeInit(host.get());
  ToviSystemFunction system;
  EXPECT_EQ(system.getSDCardPath(), "/sdcard");
  EXPECT_EQ(system.listAssetFiles("PNG/icons"), 7);
  system.sendEmailAndFilePic("Zorvik", "Come and play", "/sdcard/shareCache/share/1.png");
  EXPECT_EQ(host->calls.back(),
            "host sendEmailAndFilePic \"Zorvik\" \"Come and play\" \"/sdcard/shareCache/share/1.png\"");
}

TEST_F(BridgesTest, SaveToAlbumWritesAJpegUnderTheStoragePathAndAsksTheHostToIndexIt) {
  launch_test::ScratchDir dir;
  auto host = FakeHost::systemHost();
  host->answers[{"getSdCardPath", "()Ljava/lang/String;"}] = dir.str();
  Java_com_common_android_jni_ToviSystemFunction_nativeInit(host.get());
  eng::Image picture(8, 6);
  picture.clear(255, 128, 0, 255);

  std::vector<bool> outcomes;
  ToviSystemFunction system;
  system.saveToAlbum(
      &picture, [&](bool ok) { outcomes.push_back(ok); }, "Zorvik");
  system.saveToAlbum(
      &picture, [&](bool ok) { outcomes.push_back(ok); }, "Zorvik");
  // Read straight after the calls with no frame run in between, so the callback must have fired
  // before saveToAlbum returned.
  EXPECT_EQ(outcomes, (std::vector<bool>{true, true}));

  std::vector<std::string> files;
  // The last argument of saveToAlbum names the folder below the storage path.
  for (const auto& e : std::filesystem::directory_iterator(dir.file("Zorvik")))
    files.push_back(e.path().string());
  ASSERT_EQ(files.size(), 2u);  // two saves within one millisecond still give two files
  eng::Image back;
  EXPECT_TRUE(back.load(files[0]));
  EXPECT_EQ(back.width(), 8);
  int refreshes = 0;
  // rfind with position 0 tests for a prefix. The file name after the folder differs per save, so
  // it is left out of the match, and each matching call adds 1.
  for (const std::string& c : host->calls)
    refreshes += c.rfind("host refreshDCIM \"" + dir.str() + "/Zorvik/", 0) == 0;
  EXPECT_EQ(refreshes, 2);

  // No storage path: reported as a failure, nothing written, nothing to index.
  host->answers[{"getSdCardPath", "()Ljava/lang/String;"}] = std::string();
  // Emptied so that the final list holds this save's calls alone: the path query and no
  // refreshDCIM.
  host->calls.clear();
  system.saveToAlbum(
      &picture, [&](bool ok) { outcomes.push_back(ok); }, "Zorvik");
  EXPECT_EQ(outcomes.back(), false);
  EXPECT_EQ(host->calls, std::vector<std::string>{"host getSdCardPath"});
}

}  // namespace
