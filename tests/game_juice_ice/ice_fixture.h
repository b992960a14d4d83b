#pragma once
// A clean engine on a 640 x 960 frame running one scene, a scratch resource folder searched first
// (then the game's built resources) with a scratch writable folder, recorded audio, and a scripted
// finger and accelerometer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CMVisibleRect.h"
#include "audio/audio_engine.h"
#include "base/ptr.h"
#include "built_game_files.h"
#include "common/files/FilePathUtil.h"
#include "core/engine.h"
#include "core/scene.h"
#include "events/event_dispatcher.h"
#include "platform/file_utils.h"
#include "render/sprite_frame_cache.h"
#include "render/texture_cache.h"
#include "screen_fixture.h"

namespace ice_test {

class IceTest : public screen_test::SceneWorldTest {
 protected:
  void SetUp() override {
    audio = recordAudio();
    phoneFrame();
    scene = runEmptyScene();
  }

  static bool gameResources() { return !BuiltGameFiles::gameFolder().empty(); }

  void resource(const std::string& rel, const std::string& content) { files_.dir().write(rel, content); }

  // How often the effect started (the backend is given the full path).
  int effects(const std::string& path, bool loop = false) const {
    int n = 0;
    for (auto& call : audio->callsOf("playEffect")) {
      const std::string& full = call.path;
      n += call.loop == loop && full.size() >= path.size() + 1 &&
           full.compare(full.size() - path.size(), path.size(), path) == 0 &&
           full[full.size() - path.size() - 1] == '/';
    }
    return n;
  }

  // One accelerometer sample (sideways tilt x, in g), then one frame.
  static void tilt(double x) {
    eng::Acceleration a;
    a.x = x;
    a.z = -0.8;
    events().dispatchAcceleration(a);
    step();
  }

  eng::Ptr<eng::Scene> scene;
  eng::RecordingAudioBackend* audio = nullptr;

 private:
  BuiltGameFiles files_;
};

}  // namespace ice_test
