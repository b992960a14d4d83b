#pragma once
// An axis-aligned ellipse with half-axes a (along x) and b (along y).
#include "common/component/VexPolygon.h"

class VexEllipse : public VexPolygon {
 public:
  static VexEllipse* create(eng::Vec2 centre, float a, float b);  // autoreleased
  virtual bool initData(eng::Vec2 centre, float a, float b);
  bool containsPoint(eng::Vec2 p) const override;
  eng::Vec2 getCentre() const { return centre_; }
  float getA() const { return a_; }
  float getB() const { return b_; }

 protected:
  template <class T, class... Args>
  friend T* eng::createAutoreleased(Args&&... args);
  VexEllipse() = default;

 private:
  eng::Vec2 centre_;
  float a_ = 0, b_ = 0;
};
