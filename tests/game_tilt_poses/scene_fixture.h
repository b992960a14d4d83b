#pragma once
// A running scene with the accelerometer on, and a log of the tilt keys a component sends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/component/ComponentEvents.h"
#include "common/component/VexComponent.h"
#include "core/engine.h"
#include "core/node.h"
#include "core/scene.h"
#include "events/event_dispatcher.h"
#include "screen_fixture.h"

struct TiltLog {
  std::vector<std::string> keys;
  void listen(VexComponent* component) {
    for (const char* key :
         {ComponentEvents::kAccleRoteEnd, ComponentEvents::kAccleRoteBack, ComponentEvents::kAccleRoteNull}) {
      component->addListners(key, [this](VexComponent*, OperateListner* l) { keys.push_back(l->getKey()); });
    }
  }
  // The keys sent since the last call.
  std::vector<std::string> take() {
    std::vector<std::string> out;
    out.swap(keys);
    return out;
  }
};

class RunningScene : public screen_test::SceneWorldTest {
 protected:
  void SetUp() override {
    events().setAccelerometerEnabled(true);
    scene = eng::Scene::create();
    eng::Engine::get().runWithScene(scene.get());
    step(1);
  }
  // One sample through the engine, as a phone would send it.
  static void tilt(double x, double y = 0, double z = -1) {
    eng::Acceleration a;
    a.x = x, a.y = y, a.z = z;
    events().dispatchAcceleration(a);
  }

  // A 100 x 100 node, anchor at its centre, in the scene.
  eng::Node* addBox(eng::Vec2 position, int z = 0) {
    eng::Node* node = eng::Node::create();
    node->setContentSize({100, 100});
    node->setAnchorPoint({0.5f, 0.5f});
    node->setPosition(position);
    scene->addChild(node, z);
    return node;
  }

  eng::Ptr<eng::Scene> scene;
};
