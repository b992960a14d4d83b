#pragma once
// One finger, in design (world) coordinates, origin bottom-left.
#include "base/math.h"
#include "base/ref.h"

namespace eng {

class Touch : public Ref {
 public:
  static Touch* create(int id, Vec2 location);  // autoreleased
  int getId() const { return id_; }
  Vec2 getLocation() const { return location_; }
  Vec2 getPreviousLocation() const { return previous_; }
  Vec2 getStartLocation() const { return start_; }
  Vec2 getDelta() const { return location_ - previous_; }
  void moveTo(Vec2 p) { previous_ = location_, location_ = p; }
  bool init(int id, Vec2 location) {
    // All three points start equal, so the delta is zero until the first move.
    id_ = id, location_ = previous_ = start_ = location;
    return true;
  }

 protected:
  template <class T, class... Args>
  friend T* createAutoreleased(Args&&... args);
  Touch() = default;
  int id_ = 0;
  Vec2 location_, previous_, start_;
};

}  // namespace eng
