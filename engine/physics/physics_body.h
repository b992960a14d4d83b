#pragma once
// A rigid body attached to a node (Node::setPhysicsBody). While the node is in a scene that has a
// physics world, the world simulates the body: a dynamic body moves its node, a static one follows
// its node. Shapes are given in the node's own units around its anchor point and follow the node's
// scale. A body leaves the simulation when its node leaves the scene or drops the body.
#include <cstdint>
#include <vector>

#include "base/math.h"
#include "core/node_body.h"
#include "physics/physics_material.h"

struct cpBody;
struct cpShape;

namespace eng {

class Node;
class PhysicsWorld;

class PhysicsBody : public NodeBody {
 public:
  static constexpr uint32_t kAllBits = 0xffffffffu;

  // Autoreleased. Boxes and circles are dynamic; edge chains (open polylines) are static.
  static PhysicsBody* createBox(Size size, PhysicsMaterial material = {}, Vec2 offset = {});
  static PhysicsBody* createCircle(float radius, PhysicsMaterial material = {}, Vec2 offset = {});
  static PhysicsBody* createEdgeChain(const Vec2* points, int count, PhysicsMaterial material = {},
                                      float borderWidth = 1);
  static PhysicsBody* createEdgeChain(const std::vector<Vec2>& points, PhysicsMaterial material = {},
                                      float borderWidth = 1);
  ~PhysicsBody() override;

  // Dynamic bodies fall and collide; static ones only stand in the way and follow their node.
  void setDynamic(bool dynamic);
  bool isDynamic() const { return dynamic_; }

  // A disabled body stops where it is and is not simulated; enabling it again resumes it with the
  // velocity it had.
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }

  // Two bodies collide when each one's category meets the other's collision mask, unless both
  // have the same negative group. Contact-begin calls happen for colliding pairs whose categories
  // also meet each other's contact-test mask.
  void setCategoryBitmask(uint32_t bits);
  uint32_t getCategoryBitmask() const { return category_; }
  void setCollisionBitmask(uint32_t bits);
  uint32_t getCollisionBitmask() const { return collision_; }
  void setContactTestBitmask(uint32_t bits) { contactTest_ = bits; }
  uint32_t getContactTestBitmask() const { return contactTest_; }
  void setGroup(int group);
  int getGroup() const { return group_; }

  // Mass of a dynamic body; by default density times area. Values <= 0 return to the default.
  void setMass(float mass);
  float getMass() const;

  // Degrees (clockwise) added to the body's angle to give the node's rotation: a node placed at
  // rotation r with offset r starts with an unrotated body.
  void setRotationOffset(float degrees) { rotationOffset_ = degrees; }
  float getRotationOffset() const { return rotationOffset_; }

  void setVelocity(Vec2 v);
  Vec2 getVelocity() const;
  void setAngularVelocity(float radiansPerSecond);
  float getAngularVelocity() const;

  // World-space pose of the body (scene coordinates) as of the last step.
  Vec2 getPosition() const;
  float getRotation() const;  // degrees, clockwise, without the offset

  // The node that holds the body (null once it dropped the body).
  Node* getNode() const { return node_; }
  // Keeps getNode() truthful between steps, including when the node dies first.
  void attachedTo(Node* node) override { node_ = node; }
  void detachedFrom(Node* node) override {
    if (node_ == node) node_ = nullptr;
  }
  PhysicsWorld* getWorld() const { return world_; }

  // --- shapes (for the world and its debug drawing) ---------------------------------
  enum class ShapeKind { Box, Circle, Segment };
  struct ShapeDef {
    ShapeKind kind = ShapeKind::Box;
    Vec2 a, b;         // box: half size in a; circle: centre in a; segment: ends
    float radius = 0;  // circle radius, segment half width
    Vec2 offset;       // box centre
    PhysicsMaterial material;
  };
  const std::vector<ShapeDef>& shapeDefs() const { return defs_; }
  // The simulated shape of each definition (same order; empty before the first step).
  const std::vector<cpShape*>& shapes() const { return shapes_; }

 private:
  friend class PhysicsWorld;
  template <class T, class... Args>
  friend T* createAutoreleased(Args&&... args);
  PhysicsBody();
  bool init() { return true; }
  void buildShapes(Vec2 scale);
  void freeShapes();
  void applyFilter();
  void updateMass();
  void addToSpace();
  void removeFromSpace();

  std::vector<ShapeDef> defs_;
  cpBody* body_ = nullptr;
  std::vector<cpShape*> shapes_;
  bool dynamic_ = true, enabled_ = true;
  uint32_t category_ = kAllBits, collision_ = kAllBits, contactTest_ = 0;
  int group_ = 0;
  float mass_ = 0;  // 0 = from density
  float rotationOffset_ = 0;
  Vec2 builtScale_{0, 0};

  // Kept by the world between steps.
  PhysicsWorld* world_ = nullptr;
  Node* node_ = nullptr;
  bool inSpace_ = false;
  Vec2 lastPos_;         // node's world anchor position after the last write-back
  float lastAngle_ = 0;  // node's world rotation (clockwise degrees) after the last write-back
  uint64_t seenStep_ = 0;
};

}  // namespace eng
