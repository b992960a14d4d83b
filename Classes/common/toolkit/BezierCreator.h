#pragma once
// A smooth path through a list of points, as one move action: a chain of cubic curves, each
// segment given a share of the time in proportion to its length, with the tangent at every inner
// point parallel to the line joining its two neighbours (so the path has no corners).
#include <vector>

#include "base/math.h"

namespace eng {
class FiniteAction;
}

class BezierCreator {
 public:
  // Null for fewer than two points. Positions are in the moved node's parent space.
  static eng::FiniteAction* createAction(const std::vector<eng::Vec2>& points, float duration);
};
