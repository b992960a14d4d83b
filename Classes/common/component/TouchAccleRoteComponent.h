#pragma once
// Tilt as AccleRoteComponent, plus a tap on the owner as a shortcut: the owner snaps to the end
// angle, "ACCLE_ROTE_END" is sent and the component switches itself off.
#include "common/component/AccleRoteComponent.h"

class TouchNodeComponent;

class TouchAccleRoteComponent : public AccleRoteComponent {
  DYN_DECLARE_CLASS(TouchAccleRoteComponent)

  bool init() override;

  // The tap sub-component (found as "TouchNodeComponent"); it does not swallow touches.
  TouchNodeComponent* getTapComponent() const { return tap_; }

 protected:
  TouchAccleRoteComponent() = default;
  void onTapEnd();

 private:
  TouchNodeComponent* tap_ = nullptr;  // held by the sub-component table
};
