/*
 * Draws the world's bodies from their live Chipmunk shapes, so the picture shows the simulated
 * pose and not the node's. On each draw it walks the world's bodies, picks a colour by state, and
 * converts every shape's local points to scene space through its cpBody. The world pointer is not
 * owned; the world clears it on destruction, after which nothing is drawn.
 */
#include "physics/physics_debug_node.h"

#include <chipmunk/chipmunk.h>

#include <cmath>

#include "physics/physics_body.h"
#include "physics/physics_world.h"
#include "render/draw_context.h"

namespace eng {
namespace {

const Color4B kDynamicColor{255, 60, 60, 110};
const Color4B kStaticColor{60, 200, 255, 160};
const Color4B kDisabledColor{160, 160, 160, 90};

// A segment as a thin quad (at least one point wide so it stays visible).
void drawSegment(DrawContext& ctx, const Affine& t, Vec2 a, Vec2 b, float halfWidth, Color4B color) {
  // The default chain radius of 0.5 is raised to 1, giving a quad 2 points across.
  Vec2 n = (b - a).normalized().rotated(kPi / 2) * std::max(halfWidth, 1.f);
  Vec2 quad[4] = {a - n, b - n, b + n, a + n};
  ctx.drawPolygon(t, quad, 4, color);
}

// `kind` must match the real shape, because the Chipmunk getters below work on one shape type
// each.
void drawShape(DrawContext& ctx, const Affine& t, PhysicsBody::ShapeKind kind, cpShape* shape,
               Color4B color) {
  cpBody* body = cpShapeGetBody(shape);
  auto world = [&](cpVect local) {
    cpVect w = cpBodyLocalToWorld(body, local);
    return Vec2(float(w.x), float(w.y));
  };
  if (kind == PhysicsBody::ShapeKind::Circle) {
    Vec2 c = world(cpCircleShapeGetOffset(shape));
    float r = float(cpCircleShapeGetRadius(shape));
    Vec2 pts[20];
    // Twenty corners, 18 degrees apart, approximate the circle.
    for (int i = 0; i < 20; ++i) pts[i] = c + Vec2(r, 0).rotated(2 * kPi * float(i) / 20);
    ctx.drawPolygon(t, pts, 20, color);
    // A spoke from centre to rim makes the body's rotation visible.
    drawSegment(ctx, t, c, world(cpvadd(cpCircleShapeGetOffset(shape), cpv(r, 0))), 1, kStaticColor);
  } else if (kind == PhysicsBody::ShapeKind::Segment) {
    drawSegment(ctx, t, world(cpSegmentShapeGetA(shape)), world(cpSegmentShapeGetB(shape)),
                float(cpSegmentShapeGetRadius(shape)), color);
  } else {
    // Capped at the size of `pts`; a box has 4 corners.
    int n = std::min(cpPolyShapeGetCount(shape), 16);
    Vec2 pts[16];
    for (int i = 0; i < n; ++i) pts[i] = world(cpPolyShapeGetVert(shape, i));
    ctx.drawPolygon(t, pts, n, color);
  }
}

}  // namespace

PhysicsDebugNode* PhysicsDebugNode::create(PhysicsWorld* world) {
  auto* node = createAutoreleased<PhysicsDebugNode>();
  node->world_ = world;
  node->setName("physicsDebug");
  return node;
}

void PhysicsDebugNode::draw(DrawContext& ctx, const Affine& nodeToWorld) {
  if (!world_) return;
  // Shapes are in scene space; undo this node's own place in it.
  Affine t = nodeToWorld * getNodeToWorldTransform().inverse();
  for (PhysicsBody* body : world_->getBodies()) {
    // Disabled is tested first, so it hides whether the body is dynamic or static.
    Color4B color = !body->isEnabled() ? kDisabledColor : body->isDynamic() ? kDynamicColor : kStaticColor;
    const auto& shapes = body->shapes();
    // A body has no shapes until its first build, and then nothing is drawn for it.
    for (size_t i = 0; i < shapes.size() && i < body->shapeDefs().size(); ++i) {
      drawShape(ctx, t, body->shapeDefs()[i].kind, shapes[i], color);
    }
  }
}

}  // namespace eng
