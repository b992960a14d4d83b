#pragma once
// A clean world on a 640 x 960 frame running one scene, a scratch resource folder searched first,
// recorded audio, and a scripted finger; for the pour component and the making-step base.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CMVisibleRect.h"
#include "audio/audio_engine.h"
#include "base/ptr.h"
#include "core/engine.h"
#include "core/node.h"
#include "core/scene.h"
#include "events/event_dispatcher.h"
#include "platform/file_utils.h"
#include "render/texture_cache.h"
#include "screen_fixture.h"
#include "temp_dir.h"

namespace making_test {

class MakingTest : public screen_test::SceneWorldTest {
 protected:
  void SetUp() override {
    eng::FileUtils& files = eng::FileUtils::get();
    files.setResourceRoot(dir_.path());
    files.setSearchPaths({"studio/", "android/"});

    audio = recordAudio();

    phoneFrame();
    events().setAccelerometerEnabled(true);
    scene = runEmptyScene();
  }

  void resource(const std::string& rel, const std::string& content) { dir_.write(rel, content); }
  std::string scratch(const std::string& rel) const { return dir_.path() + rel; }
  // A sound file that exists (the recording back end never decodes it).
  void sound(const std::string& path) { resource("android/" + path, "mp3"); }
  int played(const std::string& path) const {
    int n = 0;
    for (auto& call : audio->callsOf("playEffect")) n += call.path.find(path) != std::string::npos;
    return n;
  }

  static void tilt(double x) {
    eng::Acceleration a;
    a.x = x, a.y = 0, a.z = -1;
    events().dispatchAcceleration(a);
    step();
  }

  eng::Ptr<eng::Scene> scene;
  eng::RecordingAudioBackend* audio = nullptr;

 private:
  TempDir dir_;
  std::string savedRoot_;
  std::vector<std::string> savedPaths_;
};

}  // namespace making_test
