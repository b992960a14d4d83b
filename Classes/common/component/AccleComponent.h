#pragma once
// Listens to the accelerometer and passes on only the samples that moved enough on every axis.
// The screen switches the accelerometer on; components only listen, and only while their owner
// is in the running scene (the listener sits in scene-graph order at the owner).
#include "common/component/VexComponent.h"

namespace eng {
struct Acceleration;
}

class AccleComponent : public VexComponent {
  DYN_DECLARE_CLASS(AccleComponent)

  // Per-axis values in g.
  struct Vec3 {
    double x = 0, y = 0, z = 0;
  };

  bool init() override;

  virtual float getMagnification() const { return magnification_; }
  virtual void setMagnification(float magnification) { magnification_ = magnification; }
  // The least change per axis that lets a sample through.
  virtual Vec3 getChangeInterval() const { return changeInterval_; }
  virtual void setChangeInterval(const Vec3& interval) { changeInterval_ = interval; }
  // Filters one sample; `event` is the listener that delivered it (null when called directly).
  virtual void accelEvent(const eng::Acceleration& sample, eng::Listener* event);
  // An accepted sample. Nothing in the base.
  virtual void dispatcherAccelEvent(const eng::Acceleration& /*sample*/, eng::Listener* /*event*/) {}

  // The last accepted sample.
  Vec3 getLastSample() const { return lastSample_; }

 protected:
  AccleComponent() = default;
  eng::Listener* createLis() override;

 private:
  float magnification_ = 1.f;
  Vec3 changeInterval_{0.025, 0, 0};
  Vec3 lastSample_;
};
