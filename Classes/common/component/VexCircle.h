#pragma once
// A disc: points at most `radius` from the centre are inside.
#include "common/component/VexPolygon.h"

class VexCircle : public VexPolygon {
 public:
  static VexCircle* create(eng::Vec2 centre, float radius);  // autoreleased
  virtual bool initData(eng::Vec2 centre, float radius);
  bool containsPoint(eng::Vec2 p) const override;
  eng::Vec2 getCentre() const { return centre_; }
  float getRadius() const { return radius_; }

 protected:
  template <class T, class... Args>
  friend T* eng::createAutoreleased(Args&&... args);
  VexCircle() = default;

 private:
  eng::Vec2 centre_;
  float radius_ = 0;
};
