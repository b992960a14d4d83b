#pragma once
// The simulation of one scene (Scene::createWithPhysics). Each frame the engine steps the running
// scene's world: bodies of nodes that joined the scene are added, bodies of nodes that left are
// removed, static bodies follow their nodes, then the space advances and dynamic bodies move
// their nodes. Everything happens on the main loop.
#include <cstdint>
#include <functional>
#include <vector>

#include "base/math.h"
#include "base/ptr.h"
#include "core/scene.h"

struct cpSpace;

namespace eng {

class Node;
class PhysicsBody;

// Made by Scene::createWithPhysics and found by Scene::getPhysicsWorld, both defined in
// physics_world.cpp; owned and deleted by its scene.
class PhysicsWorld : public SceneSimulation {
 public:
  explicit PhysicsWorld(Scene* scene);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void setGravity(Vec2 g);
  Vec2 getGravity() const { return gravity_; }

  // Outlines of every shape drawn over the scene (developer aid).
  void setDebugDrawEnabled(bool on) { debugDraw_ = on; }
  bool isDebugDrawEnabled() const { return debugDraw_; }

  // Simulated seconds per real second (0 freezes the world).
  void setSpeed(float s) { speed_ = s < 0 ? 0 : s; }
  float getSpeed() const { return speed_; }

  // Fraction of its spin a dynamic body keeps per second (1 = none lost). Acts as rolling
  // resistance, so round pieces settle in a bowl instead of rocking for ever; free fall is unaffected.
  void setSpinRetention(float perSecond) { spinRetention_ = clampf(perSecond, 0, 1); }
  float getSpinRetention() const { return spinRetention_; }

  // One frame of simulation, in sub-steps of at most 1/60 s.
  void step(float dt) override;

  // Called after the step for each pair that started touching (see PhysicsBody's bitmasks).
  // Removing nodes or bodies from inside the call is safe.
  using ContactBegin = std::function<void(PhysicsBody* a, PhysicsBody* b)>;
  void setContactBeginCallback(ContactBegin cb) { onContactBegin_ = std::move(cb); }

  Scene* getScene() const { return scene_; }
  // Bodies being simulated or held disabled, as of the last step.
  const std::vector<PhysicsBody*>& getBodies() const { return bodies_; }
  cpSpace* space() const { return space_; }

 private:
  friend class PhysicsBody;
  void collect(Node* node, std::vector<std::pair<Node*, PhysicsBody*>>& out) const;
  void syncFromNode(Node* node, PhysicsBody* body, bool fresh);
  void writeToNode(PhysicsBody* body);
  void forget(PhysicsBody* body);  // the body is going away
  void detach(PhysicsBody* body);
  void updateDebugNode();
  void queueContact(PhysicsBody* a, PhysicsBody* b);

  Scene* scene_;
  cpSpace* space_;
  Vec2 gravity_{0, -98};
  bool debugDraw_ = false;
  float speed_ = 1;
  float spinRetention_ = 0.1f;
  uint64_t stepCount_ = 0;
  std::vector<PhysicsBody*> bodies_;
  std::vector<std::pair<Ptr<PhysicsBody>, Ptr<PhysicsBody>>> contacts_;
  ContactBegin onContactBegin_;
  Ptr<Node> debugNode_;
};

}  // namespace eng
