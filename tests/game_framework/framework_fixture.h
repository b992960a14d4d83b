#pragma once
// A clean world on a chosen device frame, a scratch resource folder searched before the game's
// built resources (so the real dialog scenes load) and a scratch writable folder, recorded audio,
// and frames of the virtual clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CMVisibleRect.h"
#include "audio/audio_engine.h"
#include "built_game_files.h"
#include "common/framework/BaseStepLayer.h"
#include "core/engine.h"
#include "core/scene.h"
#include "events/event_dispatcher.h"
#include "platform/file_utils.h"
#include "raster/image.h"
#include "screen_fixture.h"

namespace framework_test {

class FrameworkTest : public screen_test::SceneWorldTest {
 protected:
  void SetUp() override {
    audio = recordAudio();
    device(640, 960);
  }

  // The device frame in pixels, fitted like the launch does (640 x 960 design area).
  static void device(float width, float height) {
    eng::Engine::get().setFrameSize(eng::Size(width, height));
    CMVisibleRect::setupVisibleRect(640, 960);
  }

  // A resource file under the scratch root ("studio/x.csb", "android/p.png").
  void writeResource(const std::string& rel, const std::string& content) { files_.dir().write(rel, content); }
  void writePicture(const std::string& rel, int width, int height) {
    eng::Image picture(width, height);
    picture.clear(200, 120, 40, 255);
    ASSERT_TRUE(picture.save(files_.dir().write(rel, "")));
  }

  // Runs `scene` as the only scene and lets its entry finish.
  static void runScene(eng::Scene* scene) {
    eng::Engine::get().runWithScene(scene);
    step(2);
  }

  // These screens are tapped with finger 3.
  static void tap(eng::Vec2 p) { FrameSteps::tap(p, 3); }

  static bool gameResources() { return !BuiltGameFiles::gameFolder().empty(); }

  eng::RecordingAudioBackend* audio = nullptr;

 private:
  BuiltGameFiles files_;
};

}  // namespace framework_test
