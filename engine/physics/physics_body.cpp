/*
 * Keeps a list of unscaled shape definitions and turns it into a Chipmunk body with collision
 * shapes. The factories fill in definitions, body type and mass but create no shapes; those appear
 * when the world calls buildShapes with the node's scale, and again when that scale changes.
 * Changing the type or the shapes takes a simulated body out of the space first and puts it back
 * afterwards. The definitions and the built shapes share one order, so an index means the same
 * shape in both lists.
 */
#include "physics/physics_body.h"

#include <chipmunk/chipmunk.h>

#include <cmath>

#include "base/log.h"
#include "physics/physics_world.h"

namespace eng {
namespace {

cpVect cv(Vec2 v) { return cpv(v.x, v.y); }
Vec2 ev(cpVect v) { return {float(v.x), float(v.y)}; }

// Chipmunk refuses zero masses and moments on dynamic bodies.
constexpr double kMinMass = 1e-4;

// Area at scale s. A circle cannot turn into an ellipse, so it uses the mean of both scales:
// radius 10 at scale (2, 4) counts as radius 30. A segment's half width is not scaled and counts
// as at least 0.5, so a zero-width edge still has an area.
double shapeArea(const PhysicsBody::ShapeDef& d, Vec2 s) {
  switch (d.kind) {
    case PhysicsBody::ShapeKind::Box:
      return 4.0 * d.a.x * s.x * d.a.y * s.y;
    case PhysicsBody::ShapeKind::Circle:
      return cpAreaForCircle(0, d.radius * (s.x + s.y) * 0.5);
    case PhysicsBody::ShapeKind::Segment: {
      cpVect a = cpv(d.a.x * s.x, d.a.y * s.y), b = cpv(d.b.x * s.x, d.b.y * s.y);
      return cpAreaForSegment(a, b, std::max(0.5f, d.radius));
    }
  }
  return 0;
}

}  // namespace

// Mass and moment of 1 are placeholders that updateMass replaces for a dynamic body once its
// definitions exist.
PhysicsBody::PhysicsBody() { body_ = cpBodyNew(1, 1); }

// The world must forget the body first: that takes it out of the space and out of the world's list
// while the shapes and the cpBody still exist.
PhysicsBody::~PhysicsBody() {
  if (world_) world_->forget(this);
  freeShapes();
  cpBodyFree(body_);
}

PhysicsBody* PhysicsBody::createBox(Size size, PhysicsMaterial material, Vec2 offset) {
  auto* b = createAutoreleased<PhysicsBody>();
  ShapeDef d{};
  d.kind = ShapeKind::Box;
  d.a = {std::fabs(size.width) * 0.5f, std::fabs(size.height) * 0.5f};
  d.offset = offset;
  d.material = material;
  b->defs_.push_back(d);
  b->updateMass();
  return b;
}

PhysicsBody* PhysicsBody::createCircle(float radius, PhysicsMaterial material, Vec2 offset) {
  auto* b = createAutoreleased<PhysicsBody>();
  ShapeDef d{};
  d.kind = ShapeKind::Circle;
  // A circle keeps its centre in `a`; `offset` is read for boxes only.
  d.a = offset;
  d.radius = std::fabs(radius);
  d.material = material;
  b->defs_.push_back(d);
  b->updateMass();
  return b;
}

PhysicsBody* PhysicsBody::createEdgeChain(const Vec2* points, int count, PhysicsMaterial material,
                                          float borderWidth) {
  auto* b = createAutoreleased<PhysicsBody>();
  // Four points give three segments. A null pointer or fewer than two points gives a body without
  // shapes.
  for (int i = 0; points && i + 1 < count; ++i) {
    ShapeDef d{};
    d.kind = ShapeKind::Segment;
    d.a = points[i];
    d.b = points[i + 1];
    d.radius = std::fabs(borderWidth) * 0.5f;
    d.material = material;
    b->defs_.push_back(d);
  }
  b->setDynamic(false);
  b->updateMass();
  return b;
}

PhysicsBody* PhysicsBody::createEdgeChain(const std::vector<Vec2>& points, PhysicsMaterial material,
                                          float borderWidth) {
  return createEdgeChain(points.data(), int(points.size()), material, borderWidth);
}

void PhysicsBody::setDynamic(bool dynamic) {
  dynamic_ = dynamic;
  // Static bodies are kinematic for chipmunk: they are moved by their node, never by forces.
  cpBodyType want = dynamic ? CP_BODY_TYPE_DYNAMIC : CP_BODY_TYPE_KINEMATIC;
  if (cpBodyGetType(body_) == want) return;
  bool wasIn = inSpace_;
  if (wasIn) removeFromSpace();
  cpBodySetType(body_, want);
  if (!dynamic) {
    // A kinematic body keeps moving by its velocity, so leftover speed would carry it away from
    // its node.
    cpBodySetVelocity(body_, cpvzero);
    cpBodySetAngularVelocity(body_, 0);
  }
  // Has to follow cpBodySetType, which clears the mass and moment of a body that turns dynamic.
  updateMass();
  if (wasIn) addToSpace();
}

void PhysicsBody::setCategoryBitmask(uint32_t bits) {
  category_ = bits;
  applyFilter();
}

void PhysicsBody::setCollisionBitmask(uint32_t bits) {
  collision_ = bits;
  applyFilter();
}

void PhysicsBody::setGroup(int group) {
  group_ = group;
  applyFilter();
}

// Without shapes the setters only store their value; buildShapes calls this again because new
// shapes start with Chipmunk's default filter.
void PhysicsBody::applyFilter() {
  // Only negative groups exclude; chipmunk never lets shapes of one non-zero group collide.
  cpGroup group = group_ < 0 ? cpGroup(uintptr_t(uint32_t(group_))) : CP_NO_GROUP;
  cpShapeFilter filter = cpShapeFilterNew(group, category_, collision_);
  for (cpShape* s : shapes_) cpShapeSetFilter(s, filter);
}

void PhysicsBody::setMass(float mass) {
  mass_ = mass > 0 ? mass : 0;
  updateMass();
}

float PhysicsBody::getMass() const {
  if (mass_ > 0) return mass_;
  double m = 0;
  for (const auto& d : defs_)
    m += d.material.density * shapeArea(d, builtScale_.x > 0 ? builtScale_ : Vec2(1, 1));
  return float(m);
}

// Mass from the explicit value or the densities; the moment spreads that mass over the shapes
// in proportion to their areas.
void PhysicsBody::updateMass() {
  // Chipmunk rejects setting a mass on a body that is not dynamic.
  if (!dynamic_) return;
  Vec2 s = builtScale_.x > 0 ? builtScale_ : Vec2(1, 1);
  double total = std::max(kMinMass, double(getMass()));
  double areaSum = 0;
  for (const auto& d : defs_) areaSum += shapeArea(d, s);
  double moment = 0;
  for (const auto& d : defs_) {
    // With areas 300 and 100 and a total mass of 8, the shapes get 6 and 2. If no shape has an
    // area, they share equally.
    double m = areaSum > 0 ? total * shapeArea(d, s) / areaSum : total / double(defs_.size());
    switch (d.kind) {
      case ShapeKind::Box:
        // cpMomentForBox assumes a centred box; the second term (mass times squared distance)
        // moves the moment to the body's origin. The circle and segment helpers take the position
        // themselves.
        moment += cpMomentForBox(m, 2 * d.a.x * s.x, 2 * d.a.y * s.y) +
                  m * cpvlengthsq(cpv(d.offset.x * s.x, d.offset.y * s.y));
        break;
      case ShapeKind::Circle:
        moment += cpMomentForCircle(m, 0, d.radius * (s.x + s.y) * 0.5, cpv(d.a.x * s.x, d.a.y * s.y));
        break;
      case ShapeKind::Segment:
        moment +=
            cpMomentForSegment(m, cpv(d.a.x * s.x, d.a.y * s.y), cpv(d.b.x * s.x, d.b.y * s.y), d.radius);
        break;
    }
  }
  cpBodySetMass(body_, total);
  cpBodySetMoment(body_, std::max(kMinMass, moment));
}

void PhysicsBody::freeShapes() {
  for (cpShape* s : shapes_) {
    // A shape must leave its space before it is freed, or the space would keep a dangling pointer.
    if (cpShapeGetSpace(s)) cpSpaceRemoveShape(cpShapeGetSpace(s), s);
    cpShapeFree(s);
  }
  shapes_.clear();
}

// Replaces the shapes with new ones for this scale and leaves the body in or out of the space as
// it was.
void PhysicsBody::buildShapes(Vec2 scale) {
  bool wasIn = inSpace_;
  if (wasIn) removeFromSpace();
  freeShapes();
  // Set before updateMass below, which reads it for the areas.
  builtScale_ = scale;
  for (const auto& d : defs_) {
    cpShape* s = nullptr;
    switch (d.kind) {
      case ShapeKind::Box: {
        cpVect c = cpv(d.offset.x * scale.x, d.offset.y * scale.y);
        double hx = d.a.x * scale.x, hy = d.a.y * scale.y;
        s = cpBoxShapeNew2(body_, cpBBNew(c.x - hx, c.y - hy, c.x + hx, c.y + hy), 0);
        break;
      }
      case ShapeKind::Circle:
        s = cpCircleShapeNew(body_, d.radius * (scale.x + scale.y) * 0.5,
                             cpv(d.a.x * scale.x, d.a.y * scale.y));
        break;
      case ShapeKind::Segment:
        s = cpSegmentShapeNew(body_, cpv(d.a.x * scale.x, d.a.y * scale.y),
                              cpv(d.b.x * scale.x, d.b.y * scale.y), d.radius);
        break;
    }
    cpShapeSetElasticity(s, d.material.restitution);
    cpShapeSetFriction(s, d.material.friction);
    // The world's contact handler reads this pointer back to find the body a shape belongs to.
    cpShapeSetUserData(s, this);
    shapes_.push_back(s);
  }
  // Neighbouring segments of a chain: round shapes roll over the joints instead of catching on them.
  for (size_t i = 0; i < shapes_.size(); ++i) {
    if (defs_[i].kind != ShapeKind::Segment) continue;
    // For points P0 to P3 the middle segment P1-P2 gets P0 and P3 as neighbours. At the ends of
    // the chain a segment passes its own end point, which means no neighbour there.
    cpVect prev = i > 0 && defs_[i - 1].kind == ShapeKind::Segment ? cpSegmentShapeGetA(shapes_[i - 1])
                                                                   : cpSegmentShapeGetA(shapes_[i]);
    cpVect next = i + 1 < shapes_.size() && defs_[i + 1].kind == ShapeKind::Segment
                      ? cpSegmentShapeGetB(shapes_[i + 1])
                      : cpSegmentShapeGetB(shapes_[i]);
    cpSegmentShapeSetNeighbors(shapes_[i], prev, next);
  }
  applyFilter();
  updateMass();
  if (wasIn) addToSpace();
}

// Does nothing when the body is already in or has no world yet. Chipmunk does not allow adding or
// removing while cpSpaceStep runs, so neither this nor removeFromSpace may be called from a
// collision callback.
void PhysicsBody::addToSpace() {
  if (inSpace_ || !world_) return;
  cpSpace* space = world_->space();
  cpSpaceAddBody(space, body_);
  for (cpShape* s : shapes_) cpSpaceAddShape(space, s);
  inSpace_ = true;
}

// The shapes and the cpBody stay alive with their velocity, which lets a disabled body resume
// later.
void PhysicsBody::removeFromSpace() {
  if (!inSpace_) return;
  cpSpace* space = cpBodyGetSpace(body_);
  for (cpShape* s : shapes_) {
    if (cpShapeGetSpace(s)) cpSpaceRemoveShape(space, s);
  }
  if (space) cpSpaceRemoveBody(space, body_);
  inSpace_ = false;
}

// Ignored for static bodies, whose motion comes from their node.
void PhysicsBody::setVelocity(Vec2 v) {
  if (dynamic_) cpBodySetVelocity(body_, cv(v));
}
Vec2 PhysicsBody::getVelocity() const { return ev(cpBodyGetVelocity(body_)); }
void PhysicsBody::setAngularVelocity(float w) {
  if (dynamic_) cpBodySetAngularVelocity(body_, w);
}
float PhysicsBody::getAngularVelocity() const { return float(cpBodyGetAngularVelocity(body_)); }
Vec2 PhysicsBody::getPosition() const { return ev(cpBodyGetPosition(body_)); }
// Chipmunk angles are counterclockwise radians, hence the sign: a quarter turn counterclockwise
// reads as -90.
float PhysicsBody::getRotation() const { return -radToDeg(float(cpBodyGetAngle(body_))); }

}  // namespace eng
