#pragma once
// What a node holds as its body (Node::setPhysicsBody). The physics layer's PhysicsBody implements
// it; the node tells its body when it takes it on and when it lets it go, so the body always knows
// its node without the core knowing physics.
#include "base/ref.h"

namespace eng {

class Node;

class NodeBody : public Ref {
 public:
  // `node` now holds this body.
  virtual void attachedTo(Node* node) = 0;
  // `node` no longer holds this body: it took another, dropped it or is being destroyed.
  virtual void detachedFrom(Node* node) = 0;
};

}  // namespace eng
