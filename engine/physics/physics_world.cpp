#include "physics/physics_world.h"

#include <chipmunk/chipmunk.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "base/log.h"
#include "core/node.h"
#include "core/scene.h"
#include "physics/physics_body.h"
#include "physics/physics_debug_node.h"

namespace eng {
namespace {

constexpr float kMaxSubstep = 1.f / 60;
constexpr int kMaxSubsteps = 8;        // a long hitch slows the world rather than exploding it
constexpr float kMoveEpsilon = 0.01f;  // points / degrees: below this the node was not moved

float worldAngleCW(const Affine& t) { return -radToDeg(std::atan2(t.b, t.a)); }

// Shortest way round the circle: 359 and 1 differ by 358, which gives 2.
float angleDistance(float a, float b) {
  float d = std::fmod(std::fabs(a - b), 360.f);
  return std::min(d, 360.f - d);
}

}  // namespace

// --- the scene's side: the physics layer makes the world ----------------------------------------

Scene* Scene::createWithPhysics() { return createAutoreleased<Scene>(&Scene::initWithPhysics); }

bool Scene::initWithPhysics() {
  if (!init()) return false;
  setSimulation(std::make_unique<PhysicsWorld>(this));
  return true;
}

PhysicsWorld* Scene::getPhysicsWorld() const { return dynamic_cast<PhysicsWorld*>(simulation_.get()); }

PhysicsWorld::PhysicsWorld(Scene* scene) : scene_(scene), space_(cpSpaceNew()) {
  cpSpaceSetUserData(space_, this);
  setGravity(gravity_);
  cpCollisionHandler* handler = cpSpaceAddDefaultCollisionHandler(space_);
  handler->userData = this;
  // Runs inside cpSpaceStep, where the space must not be changed, so it only queues the pair. Both
  // masks have to match: with the default contact mask of 0 nothing is reported. Returning cpTrue
  // lets the collision go ahead either way.
  handler->beginFunc = [](cpArbiter* arb, cpSpace*, cpDataPointer data) -> cpBool {
    CP_ARBITER_GET_SHAPES(arb, sa, sb);
    auto* a = static_cast<PhysicsBody*>(cpShapeGetUserData(sa));
    auto* b = static_cast<PhysicsBody*>(cpShapeGetUserData(sb));
    if ((a->getCategoryBitmask() & b->getContactTestBitmask()) &&
        (b->getCategoryBitmask() & a->getContactTestBitmask())) {
      static_cast<PhysicsWorld*>(data)->queueContact(a, b);
    }
    return cpTrue;
  };
}

PhysicsWorld::~PhysicsWorld() {
  // Bodies can outlive the world, so they leave the space before it is freed and lose their world
  // pointer, which their destructor would otherwise use.
  for (PhysicsBody* b : bodies_) {
    b->removeFromSpace();
    b->world_ = nullptr;
    b->node_ = nullptr;
  }
  bodies_.clear();
  contacts_.clear();
  if (debugNode_) static_cast<PhysicsDebugNode*>(debugNode_.get())->setWorld(nullptr);
  debugNode_.reset();
  cpSpaceFree(space_);
}

void PhysicsWorld::setGravity(Vec2 g) {
  gravity_ = g;
  cpSpaceSetGravity(space_, cpv(g.x, g.y));
}

// Parents come before their children; this order decides which node wins when two hold the same
// body.
void PhysicsWorld::collect(Node* node, std::vector<std::pair<Node*, PhysicsBody*>>& out) const {
  if (PhysicsBody* b = node->getPhysicsBody()) out.emplace_back(node, b);
  for (Node* child : node->getChildren()) collect(child, out);
}

// Places the body where its node is: always for static bodies, and for dynamic ones when
// something other than the simulation moved the node (an action, a reparenting, its parent).
void PhysicsWorld::syncFromNode(Node* node, PhysicsBody* body, bool fresh) {
  Affine w = node->getNodeToWorldTransform();
  Vec2 pos = w.apply(node->getAnchorPointInPoints());
  float angle = worldAngleCW(w);
  Vec2 scale{std::hypot(w.a, w.b), std::hypot(w.c, w.d)};
  if (fresh || !scale.fuzzyEquals(body->builtScale_, 1e-4f)) body->buildShapes(scale);
  // The last pose is the one writeToNode read back, so the simulation's own moves do not count as
  // outside moves and the body keeps its exact pose.
  bool moved = fresh || !body->dynamic_ || (pos - body->lastPos_).length() > kMoveEpsilon ||
               angleDistance(angle, body->lastAngle_) > kMoveEpsilon;
  if (moved) {
    cpBodySetPosition(body->body_, cpv(pos.x, pos.y));
    // A node at 30 degrees with offset 30 gives a body angle of 0.
    cpBodySetAngle(body->body_, -degToRad(angle - body->rotationOffset_));
    // Setting a pose leaves the shapes' cached bounds as they were, so they are refreshed here.
    if (body->inSpace_ && !body->dynamic_) cpSpaceReindexShapesForBody(space_, body->body_);
  }
  body->lastPos_ = pos;
  body->lastAngle_ = angle;
}

// Moves the node so its anchor sits on the body, turned as the body is.
void PhysicsWorld::writeToNode(PhysicsBody* body) {
  Node* node = body->node_;
  Node* parent = node->getParent();
  cpVect p = cpBodyGetPosition(body->body_);
  Vec2 pos{float(p.x), float(p.y)};
  float worldCW = -radToDeg(float(cpBodyGetAngle(body->body_))) + body->rotationOffset_;
  float parentCW = parent ? worldAngleCW(parent->getNodeToWorldTransform()) : 0;
  // Rotation is relative to the parent: 90 in the world under a parent at 30 gives 60.
  node->setRotation(worldCW - parentCW);
  Vec2 target = parent ? parent->convertToNodeSpace(pos) : pos;
  // Measured after the rotation is set, because turning the node can shift its anchor. With the
  // target at (50, 20) and the anchor at (48, 20), the node moves by (2, 0).
  Vec2 anchorNow = node->getNodeToParentTransform().apply(node->getAnchorPointInPoints());
  node->setPosition(node->getPosition() + (target - anchorNow));
  // What the node reads back, so the next step can tell our own move from someone else's.
  Affine w = node->getNodeToWorldTransform();
  body->lastPos_ = w.apply(node->getAnchorPointInPoints());
  body->lastAngle_ = worldAngleCW(w);
}

void PhysicsWorld::step(float dt) {
  if (!scene_) return;
  ++stepCount_;
  std::vector<std::pair<Node*, PhysicsBody*>> found;
  collect(scene_, found);
  for (auto [node, body] : found) {
    // Already met in this step, so a second node holds the same body.
    if (body->seenStep_ == stepCount_ && body->world_ == this) {
      ENG_LOGW("a physics body is attached to two nodes; only the first one moves");
      continue;
    }
    bool fresh = body->world_ != this;
    if (fresh) {
      if (body->world_) body->world_->detach(body);
      body->world_ = this;
      bodies_.push_back(body);
    }
    body->seenStep_ = stepCount_;
    body->node_ = node;
    syncFromNode(node, body, fresh);
  }
  // Bodies whose node left the scene (or dropped them) leave the simulation.
  for (size_t i = bodies_.size(); i-- > 0;) {
    // Going backwards lets detach erase an entry without the loop skipping another.
    if (bodies_[i]->seenStep_ != stepCount_) detach(bodies_[i]);
  }
  for (PhysicsBody* b : bodies_) {
    // Comes after the sync, so a new body enters the space with its shapes built and its pose set.
    if (b->enabled_ && !b->inSpace_) b->addToSpace();
    if (!b->enabled_ && b->inSpace_) b->removeFromSpace();
  }

  float t = dt * speed_;
  if (t > 0) {
    // A t of 0.05 gives 3 substeps; the small tolerance stops rounding from adding a fourth. A t
    // of 1 is cut to 8 substeps of 1/60, about 0.13 seconds, and the rest is dropped.
    int n = std::clamp(int(std::ceil(t / kMaxSubstep - 1e-4f)), 1, kMaxSubsteps);
    float sub = std::min(t / float(n), kMaxSubstep);
    // Retention is per second: at 0.5, each 1/60 substep keeps about 0.9885, which comes to 0.5
    // after 60 of them.
    float keep = std::pow(spinRetention_, sub);
    for (int i = 0; i < n; ++i) {
      cpSpaceStep(space_, sub);
      for (PhysicsBody* b : bodies_) {
        if (b->dynamic_ && b->inSpace_)
          cpBodySetAngularVelocity(b->body_, cpBodyGetAngularVelocity(b->body_) * keep);
      }
    }
  }
  for (PhysicsBody* b : bodies_) {
    if (b->dynamic_ && b->inSpace_) writeToNode(b);
  }
  updateDebugNode();

  // Callbacks get a local list once the space is idle, so changes they cause do not disturb the
  // loop. The queue is emptied even without a callback, so old contacts never reach one set later.
  auto pending = std::move(contacts_);
  contacts_.clear();
  if (onContactBegin_) {
    for (auto& [a, b] : pending) onContactBegin_(a.get(), b.get());
  }
}

void PhysicsWorld::queueContact(PhysicsBody* a, PhysicsBody* b) {
  // A ball touching two segments of one chain begins two contacts but is queued once, in whichever
  // order the bodies come.
  for (auto& [x, y] : contacts_) {
    if ((x.get() == a && y.get() == b) || (x.get() == b && y.get() == a)) return;  // one per pair and step
  }
  contacts_.emplace_back(a, b);
}

// With its world pointer cleared, a body that is found again counts as fresh, so its shapes are
// rebuilt and its pose is taken from the node.
void PhysicsWorld::detach(PhysicsBody* body) {
  body->removeFromSpace();
  body->world_ = nullptr;
  body->node_ = nullptr;
  bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), body), bodies_.end());
}

void PhysicsWorld::forget(PhysicsBody* body) { detach(body); }

void PhysicsWorld::updateDebugNode() {
  // Added on a step, not when the flag is set, so the screen stays the scene's first child.
  if (debugDraw_ && !debugNode_) {
    debugNode_ = PhysicsDebugNode::create(this);
    scene_->addChild(debugNode_.get(), INT_MAX);
  } else if (!debugDraw_ && debugNode_) {
    debugNode_->removeFromParent();
    debugNode_.reset();
  }
}

}  // namespace eng
