#pragma once
// An eating screen on its built scene: a scratch resource root and writable folder searched before
// the game's built resources, the current dish set, recorded audio and frames of the virtual clock,
// in a clean world (no dish made, no stored decorations). Skips when the built resources are not there.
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
#include "platform/file_utils.h"
#include "render/texture_cache.h"
#include "screen_fixture.h"
#include "ui/widget.h"

template <class Screen>
class EatScreenFixture : public screen_test::SceneWorldTest {
 protected:
  // `dish` (unless empty) becomes the current dish; `landed` is how long the food takes to arrive.
  EatScreenFixture(std::string dish, float landed) : dish_(std::move(dish)), landed_(landed) {}

  void SetUp() override {
    const char* game = std::getenv("ZORVIK_RESOURCES");
    if (!game || !*game) GTEST_SKIP() << "needs the built scene (ZORVIK_RESOURCES)";
    files_.emplace(game);
    if (!dish_.empty()) FoodData::setModuleName(dish_);
    audio = recordAudio();
    phoneFrame();
    freshScene();
  }

  // The scratch folder behind the built game's files (its "writable/" is the writable folder).
  const TempDir& scratch() const { return files_->dir(); }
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
};
