#pragma once
// A running scene to attach components to, scripted fingers and a log of component events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/component/ComponentEvents.h"
#include "common/component/DynAny.h"
#include "common/component/VexComponent.h"
#include "core/engine.h"
#include "core/node.h"
#include "core/scene.h"
#include "events/event_dispatcher.h"
#include "screen_fixture.h"

// Every event a component sends, in order, with its payload.
struct EventLog {
  struct Entry {
    std::string key;
    DynAny data;
  };
  std::vector<Entry> entries;

  void listen(VexComponent* component) {
    for (const char* key :
         {ComponentEvents::kTouchBegan, ComponentEvents::kTouchMove, ComponentEvents::kTouchMoveAll,
          ComponentEvents::kTouchMoveInRect, ComponentEvents::kTouchMoveStand, ComponentEvents::kTouchEnd,
          ComponentEvents::kTouchCancel}) {
      component->addListners(key, [this](VexComponent*, OperateListner* l) {
        entries.push_back({l->getKey(), l->data});
      });
    }
  }
  std::vector<std::string> keys() const {
    std::vector<std::string> out;
    for (auto& e : entries) out.push_back(e.key);
    return out;
  }
  int count(const std::string& key) const {
    int n = 0;
    for (auto& e : entries) n += e.key == key;
    return n;
  }
  const Entry* last(const std::string& key) const {
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
      if (it->key == key) return &*it;
    }
    return nullptr;
  }
  void clear() { entries.clear(); }
};

class SceneFixture : public screen_test::SceneWorldTest {
 protected:
  void SetUp() override {
    scene = eng::Scene::create();
    eng::Engine::get().runWithScene(scene.get());
    step(1);
  }
  // A 100 x 100 node, anchor at its centre, in the scene.
  eng::Node* addBox(eng::Vec2 position, int z = 0, eng::Node* parent = nullptr) {
    eng::Node* node = eng::Node::create();
    node->setContentSize({100, 100});
    node->setAnchorPoint({0.5f, 0.5f});
    node->setPosition(position);
    (parent ? parent : scene.get())->addChild(node, z);
    return node;
  }

  // A drag of finger 1 from `from` through each point of `path`, one move per frame.
  static void drag(eng::Vec2 from, const std::vector<eng::Vec2>& path) {
    events().touchBegan(1, from);
    step(1);
    for (eng::Vec2 p : path) {
      events().touchMoved(1, p);
      step(1);
    }
  }

  eng::Ptr<eng::Scene> scene;
};
