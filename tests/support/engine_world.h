#pragma once
// One reset of everything the engine keeps between tests, and the fixture that applies it before
// and after each test. The engine's singletons outlive a test: scenes, listeners and actions, the
// frame and design sizes, the frame renderer's size and threads, the picture caches, the audio
// back end and its observers, the file lookup folders, the settings store, the log sink, the
// translations and the random sequence. A test that leaves any of them changed would change the
// next one, so a fixture states what it needs on top of a clean world instead of undoing its own
// changes by hand.
//
// The reset runs in the fixture's constructor, before the derived fixture's members are made (so
// a member that points the file lookup somewhere keeps its say), and in TearDown, while the test's
// hosts and nodes are still alive for the scenes' exits to reach. A fixture that has a TearDown of
// its own calls this one last.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "audio/audio_engine.h"
#include "base/log.h"
#include "base/ref.h"
#include "core/engine.h"
#include "events/event_dispatcher.h"
#include "platform/file_utils.h"
#include "platform/storage.h"
#include "render/frame_renderer.h"
#include "render/sprite_frame_cache.h"
#include "render/texture_cache.h"
#include "text/translation.h"

namespace world {

// What the engine's singletons held when the program started, before any test ran.
struct EngineStart {
  eng::Size frameSize, design;
  float interval = 0;
  std::string resourceRoot;
  std::vector<std::string> searchPaths;
  float musicVolume = 1, effectsVolume = 1;
  int rendererWidth = 0, rendererHeight = 0, rendererThreads = 1;

  static EngineStart& get() {
    static EngineStart start;
    return start;
  }
  void take() {
    eng::Engine& engine = eng::Engine::get();
    frameSize = engine.getFrameSize();
    design = engine.getDesignResolution();
    interval = engine.getAnimationInterval();
    resourceRoot = eng::FileUtils::get().getResourceRoot();
    searchPaths = eng::FileUtils::get().getSearchPaths();
    musicVolume = eng::AudioEngine::get().getBackgroundMusicVolume();
    effectsVolume = eng::AudioEngine::get().getEffectsVolume();
    eng::FrameRenderer& renderer = eng::FrameRenderer::get();
    rendererWidth = renderer.frameWidth();
    rendererHeight = renderer.frameHeight();
    rendererThreads = renderer.threads();
  }
};

// Runs `take` once main has begun (every static is made by then), before the first test and only
// then (a repeated run sets its environments up again).
class TakeAtStart : public testing::Environment {
 public:
  explicit TakeAtStart(std::function<void()> take) : take_(std::move(take)) {}
  void SetUp() override {
    if (take_) std::exchange(take_, nullptr)();
  }

 private:
  std::function<void()> take_;
};
inline bool takeAtStart(std::function<void()> take) {
  testing::AddGlobalTestEnvironment(new TakeAtStart(std::move(take)));
  return true;
}
inline const bool kEngineStartTaken = takeAtStart([] { EngineStart::get().take(); });

// The engine as a fresh program has it: no scene, nothing scheduled, no listener, empty caches,
// a fresh recording audio back end, the starting sizes and folders, the settings read anew.
inline void resetEngine() {
  const EngineStart& start = EngineStart::get();
  eng::Engine& engine = eng::Engine::get();
  engine.reset();  // scenes, listeners, actions, schedules, input switches, the frame count
  engine.setAnimationInterval(start.interval);
  eng::FrameRenderer& renderer = eng::FrameRenderer::get();
  if (renderer.frameWidth() != start.rendererWidth || renderer.frameHeight() != start.rendererHeight)
    renderer.setFrameSize(start.rendererWidth, start.rendererHeight);  // before the engine's own size
  renderer.setThreads(start.rendererThreads);
  renderer.setBackground(0, 0, 0);
  renderer.setRedrawAll(false);
  engine.setFrameSize(start.frameSize);
  engine.setDesignResolution(start.design, eng::ResolutionPolicy::NoBorder);
  eng::AutoreleasePool::current().drain();

  eng::SpriteFrameCache::get().clear();
  eng::TextureCache::get().clear();

  eng::AudioEngine& audio = eng::AudioEngine::get();
  audio.onEffectStarted = nullptr;
  audio.onMusicStarted = nullptr;
  audio.setMuted(false);
  audio.setBackgroundMusicVolume(start.musicVolume);
  audio.setEffectsVolume(start.effectsVolume);
  audio.setBackend(nullptr);         // a fresh recording back end: nothing playing
  audio.recording()->calls.clear();  // nor recorded (it was just handed the volumes)

  eng::FileUtils& files = eng::FileUtils::get();
  files.setResourceRoot(start.resourceRoot);
  files.setSearchPaths(start.searchPaths);
  files.setWritablePath("");  // the defaults
  files.setCachePath("");
  files.setHomeLookup({});
  files.simulateCrashDuringNextWrite(-1);
  files.purgeCache();
  eng::Storage::get().reload();  // read again on first use, from wherever the test points

  eng::Translator::get().clear();
  std::srand(1);  // the sequence a program starts with: what a test shuffles is dealt the same way
  eng::setLogSink({});
  eng::setLogMinLevel(eng::LogLevel::Debug);
}

// A test of the engine alone: a clean engine before and after.
class EngineWorldTest : public testing::Test {
 protected:
  EngineWorldTest() { resetEngine(); }
  void TearDown() override { resetEngine(); }
};

}  // namespace world
