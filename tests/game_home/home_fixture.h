/*
 * Stands in for the Java side of the game and gives the home tests a running engine. A FakeHost is
 * built from a table of method names and JNI signatures; it records each call as text and replies
 * with the answer preset for that name, which a test may change at any time. adsHost and
 * systemHost supply the tables for the two bridges. EngineTest starts an empty scene, and the
 * tests then install the host they need through its native entry point.
 */
#pragma once
// Fake advert and system hosts, and a clean world with one running scene, for the food-state and
// advert-gate tests.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/ptr.h"
#include "common/ads/AdLoadingLayerBase.h"
#include "common/ads/AdsManager.h"
#include "common/framework/BaseStepLayer.h"
#include "common/systemfunction/NativeEntryPoints.h"
#include "core/engine.h"
#include "core/scene.h"
#include "events/event_dispatcher.h"
#include "platform/host_object.h"
#include "screen_fixture.h"

namespace home_test {

// Answers every method of a bridge; remembers the calls as "name args".
class FakeHost : public eng::HostObject {
 public:
  static eng::Ptr<FakeHost> make(std::vector<std::pair<std::string, std::string>> methods) {
    eng::Ptr<FakeHost> host(eng::createAutoreleased<FakeHost>());
    // The answers are filled before the table is moved into the host, since the parameter must not
    // be read after that.
    for (auto& m : methods) host->answers[m.first] = eng::HostValue();
    host->signatures = std::move(methods);
    return host;
  }
  bool hasMethod(const std::string& name, const std::string& signature) const override {
    for (auto& m : signatures) {
      // Both parts must match, as JNI tells overloads of one name apart by signature.
      if (m.first == name && m.second == signature) return true;
    }
    return false;
  }
  eng::HostValue call(const std::string& name, const std::string&,
                      const std::vector<eng::HostValue>& args) override {
    // "host showAds 4" is stored as "showAds 4", the form the tests compare with.
    calls.push_back(eng::formatHostCall(name, args).substr(5));  // without the leading "host "
    if (name == "listAssetFiles" && !args.empty()) {
      // A folder without an entry counts as empty, not as an error.
      auto it = folderCounts.find(std::get<std::string>(args[0]));
      return int32_t(it == folderCounts.end() ? 0 : it->second);
    }
    // A name that was never preset gets an empty value here and is added to the map.
    return answers[name];
  }
  int count(const std::string& call) const {
    int n = 0;
    // The whole text must match, arguments included: "showAds 4" does not count a "showAds 2".
    for (auto& c : calls) n += c == call;
    return n;
  }

  std::vector<std::pair<std::string, std::string>> signatures;
  std::map<std::string, eng::HostValue> answers;  // by method name
  std::map<std::string, int> folderCounts;        // listAssetFiles answers
  std::vector<std::string> calls;
};

inline eng::Ptr<FakeHost> adsHost() {
  auto host = FakeHost::make({{"preLoadAds", "(I)V"},
                              {"showAds", "(I)Z"},
                              {"setVisible", "(IZ)V"},
                              {"isFullScreenShowing", "()Z"},
                              {"setAutoShow", "(IZ)V"},
                              {"isAutoShow", "(I)Z"},
                              {"remove", "(I)V"},
                              {"isPreloaded", "(I)Z"},
                              {"setLayout", "(II)V"},
                              {"destroy", "()V"}});
  // Methods whose signature ends in Z return a boolean, so the empty value set by make is replaced
  // with a real false.
  host->answers["showAds"] = false;
  host->answers["isFullScreenShowing"] = false;
  host->answers["isPreloaded"] = false;
  host->answers["isAutoShow"] = false;
  return host;
}

inline eng::Ptr<FakeHost> systemHost() {
  return FakeHost::make(
      {{"cacheMoreGame", "()V"},
       {"showMoreGame", "()V"},
       {"listAssetFiles", "(Ljava/lang/String;)I"},
       {"getSdCardPath", "()Ljava/lang/String;"},
       {"refreshDCIM", "(Ljava/lang/String;)V"},
       {"sendEmailAndFilePic", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"}});
}

// A clean world running one empty scene on the phone's frame.
class EngineTest : public screen_test::SceneWorldTest {
 protected:
  void SetUp() override {
    eng::Engine& engine = eng::Engine::get();
    // Frame and design size are equal, so a point in a test is the same in both.
    engine.setFrameSize(eng::Size(640, 960));
    engine.setDesignResolution(eng::Size(640, 960), eng::ResolutionPolicy::NoBorder);
    scene = eng::Scene::create();
    engine.runWithScene(scene.get());
    // One frame is run here so that a test begins with the scene already running.
    step(1);
  }

  // The home screens are tapped with finger 0.
  static void tap(eng::Vec2 p) { FrameSteps::tap(p, 0); }

  eng::Ptr<eng::Scene> scene;
};

}  // namespace home_test
