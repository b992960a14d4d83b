#pragma once
// Draws the outline of every simulated shape over the scene; the world adds it while debug
// drawing is on.
#include "core/node.h"

namespace eng {

class PhysicsWorld;

class PhysicsDebugNode : public Node {
 public:
  static PhysicsDebugNode* create(PhysicsWorld* world);
  void setWorld(PhysicsWorld* world) { world_ = world; }
  void draw(DrawContext& ctx, const Affine& nodeToWorld) override;

 private:
  template <class T, class... Args>
  friend T* createAutoreleased(Args&&... args);
  PhysicsDebugNode() = default;
  PhysicsWorld* world_ = nullptr;
};

}  // namespace eng
