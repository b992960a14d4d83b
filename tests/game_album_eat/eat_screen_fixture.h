#pragma once
// An eating screen on its built scene: a scratch resource root and writable folder searched before
// the game's built resources, the current dish set, no stored decorations, recorded audio and
// frames of the virtual clock. Skips when the built resources are not there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CMVisibleRect.h"
#include "FoodData.h"
#include "Juice/JuiceFoodData.h"
#include "Sandwich/SandwichFoodData.h"
#include "audio/audio_engine.h"
#include "base/ptr.h"
#include "built_game_files.h"
#include "common/ads/AdLoadingLayerBase.h"
#include "common/framework/BaseStepLayer.h"
#include "core/engine.h"
#include "core/scene.h"
#include "events/event_dispatcher.h"
#include "frame_steps.h"
#include "platform/file_utils.h"
#include "render/texture_cache.h"
#include "ui/widget.h"

template <class Screen>
class EatScreenFixture : public testing::Test, protected FrameSteps {
 protected:
  // `dish` (unless empty) becomes the current dish; `landed` is how long the food takes to arrive.
  EatScreenFixture(std::string dish, float landed) : dish_(std::move(dish)), landed_(landed) {}

  void SetUp() override {
    const char* game = std::getenv("ZORVIK_RESOURCES");
    if (!game || !*game) GTEST_SKIP() << "needs the built scene (ZORVIK_RESOURCES)";
    files_.emplace(game);
    savedModule_ = FoodData::getModuleName();
    savedMade_ = FoodData::madeModules;
    savedFlavor_ = JuiceFoodData::getFlavor();
    if (!dish_.empty()) FoodData::setModuleName(dish_);
    FoodData::madeModules.clear();
    clearDecorations();

    auto backend = std::make_unique<eng::RecordingAudioBackend>();
    audio = backend.get();
    eng::AudioEngine::get().setBackend(std::move(backend));
    eng::Engine& engine = eng::Engine::get();
    engine.reset();
    engine.eventDispatcher().setEnabled(true);
    engine.setFrameSize(eng::Size(640, 960));
    CMVisibleRect::setupVisibleRect(640, 960);
    freshScene();
    active_ = true;
  }

  void TearDown() override {
    if (!active_) return;
    AdLoadingLayerBase::loadingDoneCallback = nullptr;
    screen.reset();
    scene.reset();
    eng::Engine::get().reset();
    step(1);
    clearDecorations();
    JuiceFoodData::setFlavor(savedFlavor_);
    eng::TextureCache::get().removeUnused();
    files_.reset();
    FoodData::setModuleName(savedModule_);
    FoodData::madeModules = savedMade_;
  }

  bool ready() const { return active_; }
  // The scratch folder behind the built game's files (its "writable/" is the writable folder).
  const TempDir& scratch() const { return files_->dir(); }
  static void clearDecorations() {
    FoodData::clearDecoration();
    JuiceFoodData::clearDecoration();
    SandwichFoodData::clearDecoration();
  }
  // A new empty running scene, the screen let go.
  void freshScene() {
    screen.reset();
    scene = eng::Scene::create();
    eng::Engine& engine = eng::Engine::get();
    engine.getRunningScene() ? engine.replaceScene(scene.get()) : engine.runWithScene(scene.get());
    step(2);
  }

  Screen* open() {
    screen = Screen::create();
    if (!screen) return nullptr;
    scene->addChild(screen.get());
    step(2);
    return screen.get();
  }
  // Opens the screen and waits for the food to arrive.
  Screen* openLanded() {
    if (!open()) return nullptr;
    run(landed_ + 0.2f);
    return screen.get();
  }
  eng::Node* node(const std::string& name) const { return screen->node(name); }
  eng::Widget* widget(const std::string& name) const { return dynamic_cast<eng::Widget*>(node(name)); }
  // Bites all over "eatContainer", letting the checker measure between rows.
  void eatEverything() {
    eng::Node* container = node("eatContainer");
    ASSERT_NE(container, nullptr);
    eng::Size size = container->getContentSize();
    // Taps on what is already eaten are not taken: later passes, shifted, bite the gaps.
    for (eng::Vec2 shift : {eng::Vec2(0, 0), eng::Vec2(15, 15), eng::Vec2(15, 0), eng::Vec2(0, 15)}) {
      for (float y = 20 + shift.y; y < size.height; y += 30) {
        for (float x = 20 + shift.x; x < size.width; x += 30) tap(container->convertToWorldSpace({x, y}));
        run(0.5f);
      }
    }
    run(1);
  }
  int effects(const std::string& path) const {
    int n = 0;
    for (auto& call : audio->callsOf("playEffect")) n += call.path.find(path) != std::string::npos;
    return n;
  }
  template <class T>
  static T* runningScreen() {
    eng::Scene* running = eng::Engine::get().getRunningScene();
    if (!running) return nullptr;
    for (auto& child : running->getChildren())
      if (auto* found = dynamic_cast<T*>(child)) return found;
    return nullptr;
  }

  eng::Ptr<eng::Scene> scene;
  eng::Ptr<Screen> screen;
  eng::RecordingAudioBackend* audio = nullptr;
  std::optional<BuiltGameFiles> files_;

 private:
  std::string dish_;
  float landed_;
  bool active_ = false;
  std::string savedModule_, savedFlavor_;
  std::vector<std::string> savedMade_;
};
