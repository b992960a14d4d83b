#pragma once
// A clean engine on a chosen device frame, a scratch resource folder searched before the game's
// built resources (so the real dialog scenes load), recorded audio, and frames of the virtual clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BaseStepLayer.h"
#include "CMVisibleRect.h"
#include "audio/audio_engine.h"
#include "core/engine.h"
#include "core/scene.h"
#include "events/event_dispatcher.h"
#include "platform/file_utils.h"
#include "render/image.h"

namespace framework_test {

class FrameworkTest : public testing::Test {
 protected:
  void SetUp() override {
    eng::FileUtils& files = eng::FileUtils::get();
    savedRoot_ = files.getResourceRoot();
    savedPaths_ = files.getSearchPaths();
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    scratch_ = std::filesystem::temp_directory_path() /
               ("zorvik_framework_" + std::string(info->test_suite_name()) + "_" + info->name());
    std::filesystem::remove_all(scratch_);
    std::filesystem::create_directories(scratch_);
    std::vector<std::string> paths = {"studio/", "android/"};
    if (const char* game = std::getenv("ZORVIK_RESOURCES"); game && *game) {
      paths.push_back(std::string(game) + "/studio/");
      paths.push_back(std::string(game) + "/android/");
    }
    files.setResourceRoot(scratch_.string());
    files.setSearchPaths(paths);

    auto backend = std::make_unique<eng::RecordingAudioBackend>();
    audio = backend.get();
    eng::AudioEngine::get().setBackend(std::move(backend));

    eng::Engine& engine = eng::Engine::get();
    engine.reset();
    device(640, 960);
  }

  void TearDown() override {
    eng::Engine::get().reset();
    eng::Engine::get().frame(kFrame);  // drains the autorelease pool
    BaseStepLayer::keyBack = nullptr;
    if (BaseStepLayer::clickBtns) BaseStepLayer::clickBtns->clear();
    eng::FileUtils& files = eng::FileUtils::get();
    files.setResourceRoot(savedRoot_);
    files.setSearchPaths(savedPaths_);
    std::filesystem::remove_all(scratch_);
  }

  static constexpr float kFrame = 1.f / 60;

  // The device frame in pixels, fitted like the launch does (640 x 960 design area).
  static void device(float width, float height) {
    eng::Engine::get().setFrameSize(eng::Size(width, height));
    CMVisibleRect::setupVisibleRect(640, 960);
  }

  static void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) eng::Engine::get().frame(kFrame);
  }
  static void run(float seconds) { step(int(seconds * 60 + 0.5f)); }

  // A resource file under the scratch root ("studio/x.csb", "android/p.png").
  void writeResource(const std::string& rel, const std::string& content) {
    std::filesystem::path p = scratch_ / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
  }
  void writePicture(const std::string& rel, int width, int height) {
    std::filesystem::path p = scratch_ / rel;
    std::filesystem::create_directories(p.parent_path());
    eng::Image picture(width, height);
    picture.clear(200, 120, 40, 255);
    ASSERT_TRUE(picture.save(p.string()));
  }

  // Runs `scene` as the only scene and lets its entry finish.
  static void runScene(eng::Scene* scene) {
    eng::Engine::get().runWithScene(scene);
    step(2);
  }

  static void back() {
    eng::EventDispatcher& events = eng::Engine::get().eventDispatcher();
    events.dispatchKey(eng::KeyCode::Back, true);
    events.dispatchKey(eng::KeyCode::Back, false);
    step();
  }
  static void tap(eng::Vec2 p) {
    eng::EventDispatcher& events = eng::Engine::get().eventDispatcher();
    events.touchBegan(3, p);
    step();
    events.touchEnded(3, p);
    step();
  }

  static bool gameResources() {
    const char* game = std::getenv("ZORVIK_RESOURCES");
    return game && *game;
  }

  eng::RecordingAudioBackend* audio = nullptr;

 private:
  std::filesystem::path scratch_;
  std::string savedRoot_;
  std::vector<std::string> savedPaths_;
};

}  // namespace framework_test
