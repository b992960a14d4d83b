#pragma once
// Reports finger movement projected on a line (the knife stroke). Set a non-zero direction first.
#include "common/component/TouchNodeComponent.h"

class TouchLineComonent : public TouchNodeComponent {
  DYN_DECLARE_CLASS(TouchLineComonent)

  eng::Vec2 getDirection() const { return direction_; }
  void setDirection(eng::Vec2 d) { direction_ = d; }

  void touchMoveLis(eng::Touch* touch) override;

 protected:
  TouchLineComonent() = default;

 private:
  eng::Vec2 direction_;
};
