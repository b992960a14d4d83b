#pragma once
// The root of a screen: fills the visible area; may own a physics world.
#include "core/node.h"

namespace eng {

class PhysicsWorld;

class Scene : public Node {
 public:
  static Scene* create();
  static Scene* createWithPhysics();
  bool init() override;
  bool initWithPhysics();
  ~Scene() override;

  PhysicsWorld* getPhysicsWorld() const { return physicsWorld_; }

  // Physics layer installs these so core stays free of it.
  static void (*physicsWorldFactory)(Scene* scene);
  static void (*physicsWorldDestroy)(PhysicsWorld* world);
  static void (*physicsWorldStep)(PhysicsWorld* world, float dt);
  void setPhysicsWorld(PhysicsWorld* w) { physicsWorld_ = w; }

 protected:
  template <class T, class... Args>
  friend T* createAutoreleased(Args&&... args);
  Scene() = default;
  PhysicsWorld* physicsWorld_ = nullptr;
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
