#pragma once
// A clean world on a 640 x 960 frame, a scratch resource root searched before the game's built
// resources (and a scratch writable folder), recorded audio, captured log lines, and frames of the
// virtual clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CMVisibleRect.h"
#include "audio/audio_engine.h"
#include "base/log.h"
#include "built_game_files.h"
#include "common/framework/BaseStepLayer.h"
#include "core/engine.h"
#include "core/scene.h"
#include "events/event_dispatcher.h"
#include "platform/file_utils.h"
#include "raster/image.h"
#include "screen_fixture.h"

namespace eat_test {

class EatTest : public screen_test::SceneWorldTest {
 protected:
  void SetUp() override {
    audio = recordAudio();
    eng::setLogSink([this](eng::LogLevel level, const std::string& text) {
      logLines.push_back(std::string(eng::logLevelName(level)) + " " + text);
    });
    phoneFrame();
  }

  // A resource file under the scratch root ("studio/x.csb", "android/p.png").
  void writeResource(const std::string& rel, const std::string& content) { files_.dir().write(rel, content); }
  // An opaque picture of one colour.
  void writePicture(const std::string& rel, int width, int height, uint8_t r = 200, uint8_t g = 120,
                    uint8_t b = 40) {
    eng::Image picture(width, height);
    picture.clear(r, g, b, 255);
    ASSERT_TRUE(picture.save(files_.dir().write(rel, "")));
  }
  std::string scratch(const std::string& rel) const { return files_.dir().path() + rel; }

  // Runs `scene` as the only scene and lets its entry finish.
  static void runScene(eng::Scene* scene) {
    eng::Engine::get().runWithScene(scene);
    step(2);
  }
  static void touch(int phase, eng::Vec2 p) {
    eng::EventDispatcher& events = eng::Engine::get().eventDispatcher();
    if (phase == 0) events.touchBegan(5, p);
    if (phase == 1) events.touchMoved(5, p);
    if (phase == 2) events.touchEnded(5, p);
  }
  static void tap(eng::Vec2 p) { FrameSteps::tap(p, 5); }

  bool logged(const std::string& line) const {
    for (const std::string& l : logLines) {
      if (l == line) return true;
    }
    return false;
  }

  eng::RecordingAudioBackend* audio = nullptr;
  std::vector<std::string> logLines;

 private:
  BuiltGameFiles files_;
};

}  // namespace eat_test
