// The hit shapes and their helper: small enough to share one file.
#include <algorithm>
#include <new>

#include "common/component/PolygonHelp.h"
#include "common/component/VexCircle.h"
#include "common/component/VexEllipse.h"
#include "common/component/VexPolygon.h"
#include "common/component/VexRect.h"
#include "core/node.h"

VexPolygon* VexPolygon::create(const std::vector<eng::Vec2>& points) {
  return eng::createAutoreleased<VexPolygon>([&](VexPolygon* shape) {
    shape->points = points;
    return shape->init();
  });
}

bool VexPolygon::containsPoint(eng::Vec2 p) const {
  // The empty case is decided here, because isPointInPolygon answers false for a polygon without
  // points.
  return points.empty() || PolygonHelp::isPointInPolygon(p, points);
}

VexRect* VexRect::create(const eng::Rect& rect) {
  return eng::createAutoreleased<VexRect>(&VexRect::initData, rect);
}

bool VexRect::initData(const eng::Rect& rect) {
  if (!init()) return false;
  rect_ = rect;
  float x = rect.origin.x, y = rect.origin.y, w = rect.size.width, h = rect.size.height;
  // The corners go round the rectangle in order, since each neighbouring pair, and the last with
  // the first, forms an edge.
  points = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
  return true;
}

VexCircle* VexCircle::create(eng::Vec2 centre, float radius) {
  return eng::createAutoreleased<VexCircle>(&VexCircle::initData, centre, radius);
}

// `points` stays empty, which the base class would take as containing everything, so the circle
// needs its own containsPoint.
bool VexCircle::initData(eng::Vec2 centre, float radius) {
  if (!init()) return false;
  centre_ = centre;
  radius_ = radius;
  return true;
}

bool VexCircle::containsPoint(eng::Vec2 p) const {
  // Comparing squares saves the root. With radius 5 an offset of (3, 4) gives 25 <= 25, so the rim
  // is inside.
  return (p - centre_).lengthSquared() <= radius_ * radius_;
}

VexEllipse* VexEllipse::create(eng::Vec2 centre, float a, float b) {
  return eng::createAutoreleased<VexEllipse>(&VexEllipse::initData, centre, a, b);
}

bool VexEllipse::initData(eng::Vec2 centre, float a, float b) {
  if (!init()) return false;
  centre_ = centre;
  a_ = a;
  b_ = b;
  return true;
}

bool VexEllipse::containsPoint(eng::Vec2 p) const {
  float dx = p.x - centre_.x, dy = p.y - centre_.y;
  // With a = 4 and b = 2, an offset of (2, 1) gives 0.25 + 0.25 = 0.5, inside; (4, 0) gives
  // exactly 1 and still counts.
  return dx * dx / (a_ * a_) + dy * dy / (b_ * b_) <= 1.f;
}

// Counts the edges above the point; an odd number means inside. In the square from (0, 0) to (10,
// 10), the point (5, 5) has only the top edge above it, so it is inside.
bool PolygonHelp::isPointInPolygon(eng::Vec2 point, const std::vector<eng::Vec2>& points) {
  if (points.empty()) return false;
  bool inside = false;
  for (size_t i = 0, n = points.size(); i < n; ++i) {
    eng::Vec2 a = points[i], b = points[(i + 1) % n];
    float lo = std::min(a.x, b.x), hi = std::max(a.x, b.x);
    // A corner shared by two edges that continue in the same x direction is counted once, and the
    // divisor on the next line is never zero.
    if (point.x < lo || point.x >= hi) continue;  // half-open: vertical edges never count
    float edgeY = a.y + (point.x - a.x) * (b.y - a.y) / (b.x - a.x);
    // Strictly less: a point on a bottom edge is inside, one on a top edge outside.
    if (point.y < edgeY) inside = !inside;
  }
  return inside;
}

// Tests corners only, not where edges cross. An empty inner polygon counts as inside.
bool PolygonHelp::isPolygonInPolygon(const std::vector<eng::Vec2>& inner,
                                     const std::vector<eng::Vec2>& outer) {
  for (eng::Vec2 p : inner) {
    if (!isPointInPolygon(p, outer)) return false;
  }
  return true;
}

std::vector<eng::Vec2> PolygonHelp::convertoNodePoints(eng::Node* node,
                                                       const std::vector<eng::Vec2>& points) {
  if (!node) return {};
  // Moves points given relative to the node's centre to its bottom-left origin: in a 100 x 60
  // node, (-50, -30) becomes (0, 0).
  eng::Vec2 half = node->getContentSize().toVec2() * 0.5f;
  std::vector<eng::Vec2> out;
  out.reserve(points.size());
  for (eng::Vec2 p : points) out.push_back(p + half);
  return out;
}

std::vector<eng::Vec2> PolygonHelp::convertoWordPoints(eng::Node* node,
                                                       const std::vector<eng::Vec2>& points) {
  std::vector<eng::Vec2> out = convertoNodePoints(node, points);
  // A null node has produced an empty list, so the loop does not touch it.
  for (eng::Vec2& p : out) p = node->convertToWorldSpace(p);
  return out;
}
