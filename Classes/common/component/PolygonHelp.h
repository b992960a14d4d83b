#pragma once
// Point-in-polygon tests and conversions of centre-relative outlines into node and world space.
#include <vector>

#include "base/math.h"

namespace eng {
class Node;
}

class PolygonHelp {
 public:
  // Even-odd rule with an upward ray; false for an empty outline.
  static bool isPointInPolygon(eng::Vec2 point, const std::vector<eng::Vec2>& points);
  // Every point of `inner` lies in `outer` (true for an empty `inner`).
  static bool isPolygonInPolygon(const std::vector<eng::Vec2>& inner, const std::vector<eng::Vec2>& outer);
  // Points given relative to the node's centre, returned in the node's own space.
  static std::vector<eng::Vec2> convertoNodePoints(eng::Node* node, const std::vector<eng::Vec2>& points);
  // The same, further converted into world coordinates.
  static std::vector<eng::Vec2> convertoWordPoints(eng::Node* node, const std::vector<eng::Vec2>& points);
};
