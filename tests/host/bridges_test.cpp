// The host side of the bridges, with the game's entry points replaced by recorders.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/log.h"
#include "host_bridges.h"
#include "platform/host_object.h"

namespace {
// Exercises HostBridges from the game's side: each test calls host methods by name and signature,
// as the game does, and checks what comes back. The game's entry points are defined here as
// recorders that keep the registered host objects and write each callback to gEntries as text.
// Answers to advert and permission requests arrive only through update(), so a test must call it
// before reading gEntries. The fixture collects trace lines and the command lines that would be
// started, so nearly every test runs without starting a program.
std::vector<std::string> gEntries;  // entry points the host called, in order
// Not owned. registerWithGame() fills these through the init functions below, and gAds goes back
// to null when the bridges unregister.
eng::HostObject* gAds = nullptr;
eng::HostObject* gSystem = nullptr;
eng::HostObject* gPermission = nullptr;
}  // namespace

// These functions stay in the global namespace with exactly these names and parameters, because
// the calls in the bridges are linked to them by name.
void Java_com_common_ads_AdsManager_init(eng::HostObject* h) { gAds = h; }
void Java_com_common_ads_AdsManager_onLoadedSuccess(int k) {
  gEntries.push_back("loaded " + std::to_string(k));
}
void Java_com_common_ads_AdsManager_onLoadedFail(int k) { gEntries.push_back("failed " + std::to_string(k)); }
void Java_com_common_ads_AdsManager_onAdsOpened(int k) { gEntries.push_back("opened " + std::to_string(k)); }
void Java_com_common_ads_AdsManager_onAdsClosed(int k) { gEntries.push_back("closed " + std::to_string(k)); }
void Java_com_common_android_jni_ToviSystemFunction_nativeInit(eng::HostObject* h) { gSystem = h; }
void Java_com_common_android_permission_PermissionJNI_nativeInit(eng::HostObject* h) { gPermission = h; }
void Java_com_common_android_permission_PermissionJNI_nativeNotifyGranted(int code, bool granted) {
  gEntries.push_back("granted " + std::to_string(code) + (granted ? " true" : " false"));
}

namespace host {
namespace {

using Args = std::vector<eng::HostValue>;

class BridgesTest : public ::testing::Test {
 protected:
  // gEntries is global and outlives a test, unlike trace and spawned, which are new with each
  // fixture.
  void SetUp() override { gEntries.clear(); }

  // The callbacks capture this fixture, so bridges built from these settings must not outlive the
  // test; each test keeps them as locals.
  BridgeSettings settings(AdsMode ads) {
    BridgeSettings s;
    s.ads = ads;
    s.externalStorage = "/pictures/";
    s.trace = [this](const std::string& line) { trace.push_back(line); };
    // Takes the place of the function that starts programs and reports success every time.
    Spawner record = [this](const std::vector<std::string>& argv) {
      spawned.push_back(argv);
      return true;
    };
    // The real openers run on top of the recorder, so the argument lists they build are tested
    // while no browser or mail program starts.
    s.openPage = xdgPageOpener(record);
    s.sendMail = xdgMailSender(record);
    return s;
  }

  std::vector<std::string> trace;
  std::vector<std::vector<std::string>> spawned;
};

TEST_F(BridgesTest, RegistersEveryBridgeWithTheMethodsTheGameLooksUp) {
  HostBridges bridges(settings(AdsMode::None));
  bridges.registerWithGame();
  ASSERT_TRUE(gAds && gSystem && gPermission);
  // Signatures are in JNI notation: "(IZ)V" takes an int and a boolean and returns nothing, J is a
  // long and "Ljava/lang/String;" a string.
  const struct {
    eng::HostObject* host;
    const char *name, *signature;
  } methods[] = {
      {gAds, "preLoadAds", "(I)V"},
      {gAds, "showAds", "(I)Z"},
      {gAds, "setVisible", "(IZ)V"},
      {gAds, "isFullScreenShowing", "()Z"},
      {gAds, "setAutoShow", "(IZ)V"},
      {gAds, "isAutoShow", "(I)Z"},
      {gAds, "remove", "(I)V"},
      {gAds, "isPreloaded", "(I)Z"},
      {gAds, "setLayout", "(II)V"},
      {gAds, "destroy", "()V"},
      {gSystem, "cacheMoreGame", "()V"},
      {gSystem, "showMoreGame", "()V"},
      {gSystem, "listAssetFiles", "(Ljava/lang/String;)I"},
      {gSystem, "getSdCardPath", "()Ljava/lang/String;"},
      {gSystem, "refreshDCIM", "(Ljava/lang/String;)V"},
      {gSystem, "sendEmailAndFilePic", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"},
      {gPermission, "requestRuntimePermissions", "(IJ)V"},
  };
  for (const auto& m : methods) EXPECT_TRUE(m.host->hasMethod(m.name, m.signature)) << m.name;
  EXPECT_FALSE(gAds->hasMethod("showAds", "(I)V"));  // the signature is part of the name
  bridges.unregisterFromGame();
  EXPECT_EQ(gAds, nullptr);
}

TEST_F(BridgesTest, WithoutAdvertsEveryRequestFailsOnTheNextFrame) {
  HostBridges bridges(settings(AdsMode::None));
  bridges.registerWithGame();
  bridges.adsHost()->call("preLoadAds", "(I)V", {int32_t(4)});
  EXPECT_EQ(std::get<bool>(bridges.adsHost()->call("showAds", "(I)Z", {int32_t(2)})), false);
  EXPECT_EQ(std::get<bool>(bridges.adsHost()->call("isPreloaded", "(I)Z", {int32_t(4)})), false);
  EXPECT_TRUE(gEntries.empty()) << "answers come on the main loop, not inside the call";
  bridges.update(1.f / 60);
  // Failures come back in the order of the requests. isPreloaded is a plain question answered at
  // once, so it leaves a trace line but no entry.
  EXPECT_EQ(gEntries, (std::vector<std::string>{"failed 4", "failed 2"}));
  EXPECT_EQ(trace, (std::vector<std::string>{"host preLoadAds 4", "host showAds 2", "host isPreloaded 4"}));
}

TEST_F(BridgesTest, DemoAdvertShowsACardForTwoSecondsThenCloses) {
  HostBridges bridges(settings(AdsMode::Demo));
  bridges.registerWithGame();
  auto* ads = bridges.adsHost();
  EXPECT_TRUE(std::get<bool>(ads->call("showAds", "(I)Z", {int32_t(4)})));
  // The refused request leaves no entry: the list checked at the end names only kind 4.
  EXPECT_FALSE(std::get<bool>(ads->call("showAds", "(I)Z", {int32_t(2)}))) << "one card at a time";
  EXPECT_TRUE(std::get<bool>(ads->call("isFullScreenShowing", "()Z", {})));
  float elapsed = 0;
  // The limit of 200 frames, about 3.3 seconds, makes a card that never closes fail the test
  // instead of hanging it.
  for (int frame = 0; frame < 200 && bridges.isCardShowing(); ++frame) {
    bridges.update(1.f / 60);
    elapsed += 1.f / 60;
  }
  // Time moves in whole frames and the sum of floats drifts a little, so one and a half frames of
  // difference are allowed.
  EXPECT_NEAR(elapsed, HostBridges::kDemoCardSeconds, 1.5f / 60);
  bridges.update(1.f / 60);
  EXPECT_EQ(gEntries, (std::vector<std::string>{"opened 4", "closed 4"}));
  EXPECT_FALSE(std::get<bool>(ads->call("isFullScreenShowing", "()Z", {})));
}

TEST_F(BridgesTest, SystemFunctionsAnswerAndMailIsStartedWithoutAShell) {
  HostBridges bridges(settings(AdsMode::None));
  // The bridges are not registered here, since the host objects answer calls without it.
  auto* sys = bridges.systemHost();
  EXPECT_EQ(std::get<std::string>(sys->call("getSdCardPath", "()Ljava/lang/String;", {})), "/pictures/");
  sys->call("sendEmailAndFilePic", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
            {std::string("Zorvik; rm -rf ~"), std::string("Play \"with\" me"), std::string("/share/a.png")});
  ASSERT_EQ(spawned.size(), 1u);
  // Each text stays a single argument, with its semicolon and quotes unchanged. Nothing splits or
  // interprets it, as a shell would.
  EXPECT_EQ(spawned[0], (std::vector<std::string>{"xdg-email", "--subject", "Zorvik; rm -rf ~", "--body",
                                                  "Play \"with\" me", "--attach", "/share/a.png"}));
  // In the trace, strings are put in quotes and quotes inside them are escaped, so where each
  // argument ends stays clear.
  EXPECT_EQ(trace.back(),
            "host sendEmailAndFilePic \"Zorvik; rm -rf ~\" \"Play \\\"with\\\" me\" \"/share/a.png\"");
}

// The desktop has no gallery: the player reads in the log where the album picture went; headless
// the trace line says it already.
TEST_F(BridgesTest, TheDesktopLogsWhereTheAlbumPictureWent) {
  std::vector<std::string> logs;
  eng::setLogSink([&logs](eng::LogLevel level, const std::string& text) {
    logs.push_back(std::string(eng::logLevelName(level)) + " " + text);
  });
  HostBridges desktop(settings(AdsMode::None));
  desktop.systemHost()->call("refreshDCIM", "(Ljava/lang/String;)V", {std::string("/pictures/Zorvik/1.jpg")});
  BridgeSettings quiet = settings(AdsMode::None);
  // Having no page opener and no mail sender is what makes these bridges headless.
  quiet.openPage = nullptr, quiet.sendMail = nullptr;
  HostBridges headless(quiet);
  headless.systemHost()->call("refreshDCIM", "(Ljava/lang/String;)V",
                              {std::string("/pictures/Zorvik/2.jpg")});
  // The sink refers to the local logs, so it has to be removed before that vector goes away.
  eng::setLogSink(nullptr);
  EXPECT_EQ(logs, std::vector<std::string>{"info album: picture saved to /pictures/Zorvik/1.jpg"});
}

TEST_F(BridgesTest, WebPagesOpenInTheBrowserButNeverAsAnOption) {
  HostBridges bridges(settings(AdsMode::None));
  EXPECT_TRUE(bridges.openUrl("https://example.org/privacy"));
  // A leading dash would make xdg-open read the address as an option, so it is refused before
  // anything starts. The request is still traced.
  EXPECT_FALSE(bridges.openUrl("--help"));
  ASSERT_EQ(spawned.size(), 1u);
  EXPECT_EQ(spawned[0], (std::vector<std::string>{"xdg-open", "https://example.org/privacy"}));
  EXPECT_EQ(trace, (std::vector<std::string>{"host openURL \"https://example.org/privacy\"",
                                             "host openURL \"--help\""}));
}

TEST_F(BridgesTest, HeadlessTracesPagesWithoutOpeningThem) {
  BridgeSettings s = settings(AdsMode::None);
  s.openPage = nullptr, s.sendMail = nullptr;
  HostBridges bridges(s);
  // Without an opener the call still reports success, so the game goes on as if the page had
  // opened.
  EXPECT_TRUE(bridges.openUrl("https://example.org/"));
  EXPECT_TRUE(spawned.empty());
  EXPECT_EQ(trace.size(), 1u);
}

// A desktop without xdg-utils: the privacy page and the mail cannot be opened, and the log says so.
TEST_F(BridgesTest, WithoutTheDesktopToolsPagesAndMailSaySoInTheLog) {
  std::vector<std::string> logs;
  eng::setLogSink([&logs](eng::LogLevel, const std::string& text) { logs.push_back(text); });
  // Starts a real program that does nothing, to show that a successful start logs nothing.
  EXPECT_TRUE(spawnDetached({"true"}));
  EXPECT_TRUE(logs.empty());

  const char* path = std::getenv("PATH");
  // Copied into a string because the pointer from getenv may no longer hold the old value after
  // setenv.
  std::string savedPath = path ? path : "";
  ::setenv("PATH", "/nonexistent-folder", 1);  // no program can be found
  BridgeSettings s = settings(AdsMode::None);
  // The real spawner is used here, so the failure comes from the system and not from a recorder.
  s.openPage = xdgPageOpener(spawnDetached);
  s.sendMail = xdgMailSender(spawnDetached);
  HostBridges bridges(s);
  EXPECT_FALSE(bridges.openUrl("https://example.org/privacy"));
  bridges.systemHost()->call("sendEmailAndFilePic",
                             "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                             {std::string("Zorvik"), std::string("Play"), std::string("/share/a.png")});
  ::setenv("PATH", savedPath.c_str(), 1);
  eng::setLogSink({});
  // Each failure gives two lines: the spawner says why the program did not run, then the bridge
  // says what the player is missing.
  EXPECT_EQ(
      logs,
      (std::vector<std::string>{
          "host: cannot run xdg-open: No such file or directory (it comes with the desktop's xdg-utils)",
          "host: the web page https://example.org/privacy was not opened",
          "host: cannot run xdg-email: No such file or directory (it comes with the desktop's xdg-utils)",
          "host: no mail was started for the share picture /share/a.png",
      }));
}

TEST_F(BridgesTest, PermissionsAreGrantedOnTheNextFrame) {
  HostBridges bridges(settings(AdsMode::None));
  // 1 << 40 does not fit in 32 bits, so cutting the long short anywhere on the way would show in
  // the traced 1099511627776.
  bridges.permissionHost()->call("requestRuntimePermissions", "(IJ)V", {int32_t(7), int64_t(1) << 40});
  EXPECT_TRUE(gEntries.empty());
  bridges.update(1.f / 60);
  EXPECT_EQ(gEntries, (std::vector<std::string>{"granted 7 true"}));
  EXPECT_EQ(trace, (std::vector<std::string>{"host requestRuntimePermissions 7 1099511627776"}));
}

}  // namespace
}  // namespace host
