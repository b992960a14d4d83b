/*
 * Gives component tests a running scene over a temporary resource folder and two records to
 * compare against: the events a component sent, in order and with their data, and the sounds that
 * started. A test attaches its component, calls listen() with the keys it cares about, then drives
 * touches and time through the base fixture.
 */
#pragma once
// A running scene, scripted fingers, a log of component events and the sounds that started.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/audio_engine.h"
#include "common/component/DynAny.h"
#include "common/component/VexComponent.h"
#include "core/engine.h"
#include "core/node.h"
#include "core/scene.h"
#include "events/event_dispatcher.h"
#include "platform/file_utils.h"
#include "screen_fixture.h"
#include "temp_dir.h"

struct EventLog {
  struct Entry {
    std::string key;
    DynAny data;
  };
  std::vector<Entry> entries;

  void listen(VexComponent* component, const std::vector<const char*>& keys) {
    for (const char* key : keys) {
      // The listener holds a pointer to this log, so the log must outlive the component's last
      // event.
      component->addListners(key, [this](VexComponent*, OperateListner* l) {
        entries.push_back({l->getKey(), l->data});
      });
    }
  }
  std::vector<std::string> keys() const {
    std::vector<std::string> out;
    for (auto& e : entries) out.push_back(e.key);
    return out;
  }
  void clear() { entries.clear(); }
};

class SceneTest : public screen_test::SceneWorldTest {
 protected:
  void SetUp() override {
    eng::FileUtils& files = eng::FileUtils::get();
    res.write("android/sound/cut.mp3", "x");
    files.setResourceRoot(res.path());
    // With these folders searched, the file written above is found as "sound/cut.mp3".
    files.setSearchPaths({"studio/", "android/"});
    eng::AudioEngine::get().onEffectStarted = [this](const std::string& path) { sounds.push_back(path); };
    scene = eng::Scene::create();
    eng::Engine::get().runWithScene(scene.get());
    step(1);
  }
  TempDir res;
  std::vector<std::string> sounds;
  eng::Ptr<eng::Scene> scene;
};
