#pragma once
// A clean world over a scratch resource root ("studio/", "android/"), with recorded audio.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/engine.h"
#include "game_world.h"
#include "platform/file_utils.h"
#include "platform/storage.h"
#include "test_support.h"

namespace launch_test {

class ResourceTest : public world::GameWorldTest {
 protected:
  void SetUp() override {
    eng::FileUtils& files = eng::FileUtils::get();
    eng::Engine::get().setFrameSize(eng::Size(640, 960));
    eng::Engine::get().setDesignResolution(eng::Size(640, 960), eng::ResolutionPolicy::NoBorder);
    files.setResourceRoot(dir.str());
    files.setSearchPaths({"studio/", "android/"});
    files.setWritablePath(dir.file("writable"));
    audio = recordAudio();
  }
  // Writes a resource file (relative to the root, e.g. "android/sound/x.mp3").
  void writeResource(const std::string& rel, const std::string& content = "x") {
    std::filesystem::path p = std::filesystem::path(dir.str()) / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
  }
  // Runs frames of the fixed 1/60 s step for about `seconds`.
  void run(float seconds) {
    for (int i = 0, n = int(seconds * 60 + 0.5f); i < n; ++i) eng::Engine::get().frame(1.f / 60);
  }

  ScratchDir dir;
  eng::RecordingAudioBackend* audio = nullptr;
};

}  // namespace launch_test
