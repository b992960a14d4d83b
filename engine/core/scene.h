#pragma once
// The root of a screen: fills the visible area; may own a simulation (its physics world).
#include <memory>

#include "core/node.h"

namespace eng {

class PhysicsWorld;

// What a scene runs each frame besides its nodes: its physics world. The scene owns it and deletes
// it with itself; Engine::frame steps the running scene's (both scenes' during a transition).
class SceneSimulation {
 public:
  virtual ~SceneSimulation() = default;
  virtual void step(float dt) = 0;
};

class Scene : public Node {
 public:
  static Scene* create();
  bool init() override;
  ~Scene() override;

  // A scene with a physics world, and that world (null for a scene without one). The physics
  // layer makes the world, so it defines these three (physics/physics_world.cpp): code that calls
  // them links eng_physics.
  static Scene* createWithPhysics();
  bool initWithPhysics();
  PhysicsWorld* getPhysicsWorld() const;

  // Takes ownership; null drops the one there was.
  void setSimulation(std::unique_ptr<SceneSimulation> simulation);
  SceneSimulation* getSimulation() const { return simulation_.get(); }

 protected:
  template <class T, class... Args>
  friend T* createAutoreleased(Args&&... args);
  Scene() = default;
  std::unique_ptr<SceneSimulation> simulation_;
};

// A node that fills the visible area and ignores its anchor for placement.
class Layer : public Node {
 public:
  static Layer* create();
  bool init() override;

 protected:
  template <class T, class... Args>
  friend T* createAutoreleased(Args&&... args);
  Layer() = default;
};

}  // namespace eng
