#pragma once
// A rectangle as a polygon: left and bottom edges inside, right and top edges outside.
#include "common/component/VexPolygon.h"

class VexRect : public VexPolygon {
 public:
  static VexRect* create(const eng::Rect& rect);  // autoreleased
  virtual bool initData(const eng::Rect& rect);
  eng::Vec2 getMidPos() const { return rect_.origin + rect_.size.toVec2() * 0.5f; }
  const eng::Rect& getRect() const { return rect_; }

 protected:
  template <class T, class... Args>
  friend T* eng::createAutoreleased(Args&&... args);
  VexRect() = default;

 private:
  eng::Rect rect_;
};
