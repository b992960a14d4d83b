#pragma once
// A clean engine (engine_world.h) with a running scene and a scripted finger through the engine's dispatcher.
#include <gtest/gtest.h>

#include "core/engine.h"
#include "core/scene.h"
#include "engine_world.h"
#include "events/event_dispatcher.h"

namespace uitest {

class UiTest : public world::EngineWorldTest {
 protected:
  void SetUp() override {
    scene = eng::Scene::create();
    eng::Engine::get().runWithScene(scene);
    eng::Engine::get().frame(1.f / 60);  // the scene becomes the running one
  }
  eng::EventDispatcher& touches() { return eng::Engine::get().eventDispatcher(); }
  void tap(eng::Vec2 p) {
    touches().touchBegan(1, p);
    touches().touchEnded(1, p);
  }
  void drag(eng::Vec2 from, eng::Vec2 to, int steps = 5) {
    touches().touchBegan(1, from);
    for (int i = 1; i <= steps; ++i) {
      touches().touchMoved(1, eng::Vec2::lerp(from, to, float(i) / steps));
      eng::Engine::get().frame(1.f / 60);
    }
    touches().touchEnded(1, to);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) eng::Engine::get().frame(1.f / 60);
  }
  eng::Scene* scene = nullptr;
};

}  // namespace uitest
