#pragma once
// Tap and hold on the owner: began, moves (with the touch location), a 0.4 s rest as "stand",
// and end when released on the owner, cancel otherwise.
#include "common/component/TouchComponent.h"

class TouchNodeComponent : public TouchComponent {
  DYN_DECLARE_CLASS(TouchNodeComponent)

  static constexpr float kStandDelay = 0.4f;  // seconds of rest that count as holding still
  static constexpr float kMoveSlop = 4.f;     // points a move may travel and still count as resting

  bool isCotain(eng::Touch* touch) override;
  bool touchBeganLis(eng::Touch* touch) override;
  void touchMoveLis(eng::Touch* touch) override;
  void touchEndLis(eng::Touch* touch) override;
  void touchCanceLis(eng::Touch* touch) override;

  virtual eng::Vec2 getLocationPoint() const { return locationPoint_; }
  virtual void setLocationPoint(eng::Vec2 p) { locationPoint_ = p; }
  virtual void checkTouchMove(float dt);
  bool isMoved() const { return moved_; }

 protected:
  TouchNodeComponent() = default;
  void setMoved(bool moved) { moved_ = moved; }

  static constexpr const char* kStandTimer = "checkTouchMove";

 private:
  eng::Vec2 locationPoint_;
  bool moved_ = false;
};
