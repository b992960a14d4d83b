#pragma once
// A hit shape in world coordinates (the screen's design space). A polygon without points
// contains every point.
#include <vector>

#include "base/math.h"
#include "base/ref.h"

class VexPolygon : public eng::Ref {
 public:
  static VexPolygon* create(const std::vector<eng::Vec2>& points);  // autoreleased
  virtual bool containsPoint(eng::Vec2 p) const;
  virtual bool init() { return true; }
  virtual float distanceToPoint(eng::Vec2 /*p*/) const { return 0; }

  std::vector<eng::Vec2> points;

 protected:
  template <class T, class... Args>
  friend T* eng::createAutoreleased(Args&&... args);
  VexPolygon() = default;
};
