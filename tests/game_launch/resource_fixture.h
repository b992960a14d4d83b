#pragma once
// A clean engine over a scratch resource root ("studio/", "android/"), with recorded audio.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/engine.h"
#include "platform/file_utils.h"
#include "platform/storage.h"
#include "test_support.h"

namespace launch_test {

class ResourceTest : public testing::Test {
 protected:
  void SetUp() override {
    eng::FileUtils& files = eng::FileUtils::get();
    savedRoot_ = files.getResourceRoot();
    savedPaths_ = files.getSearchPaths();
    savedWritable_ = files.getWritablePath();
    eng::Engine::get().reset();
    eng::Engine::get().setFrameSize(eng::Size(640, 960));
    eng::Engine::get().setDesignResolution(eng::Size(640, 960), eng::ResolutionPolicy::NoBorder);
    files.setResourceRoot(dir.str());
    files.setSearchPaths({"studio/", "android/"});
    files.setWritablePath(dir.file("writable"));
    eng::Storage::get().reload();
    audio = recordAudio();
  }
  void TearDown() override {
    eng::Engine::get().reset();
    eng::FileUtils& files = eng::FileUtils::get();
    files.setResourceRoot(savedRoot_);
    files.setSearchPaths(savedPaths_);
    files.setWritablePath(savedWritable_);
    eng::Storage::get().reload();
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

 private:
  std::string savedRoot_, savedWritable_;
  std::vector<std::string> savedPaths_;
};

}  // namespace launch_test
