#include "common/component/AccleComponent.h"

#include <cmath>

#include "events/event_dispatcher.h"

DYN_IMPLEMENT_CLASS(AccleComponent)

bool AccleComponent::init() { return VexComponent::init(); }

void AccleComponent::accelEvent(const eng::Acceleration& sample, eng::Listener* event) {
  const double dx = std::fabs(lastSample_.x - sample.x);
  const double dy = std::fabs(lastSample_.y - sample.y);
  const double dz = std::fabs(lastSample_.z - sample.z);
  // Every axis must reach its threshold. A zero threshold lets any value through, on z as on y:
  // a tilt along x that leaves z exactly as it was (a stepped tilt, a scripted one) still counts.
  if (dx < changeInterval_.x || dy < changeInterval_.y || dz < changeInterval_.z) return;
  lastSample_ = {sample.x, sample.y, sample.z};
  dispatcherAccelEvent(sample, event);
}

eng::Listener* AccleComponent::createLis() {
  eng::AccelerationListener* listener = eng::AccelerationListener::create(nullptr);
  if (!listener) return nullptr;
  listener->onSample = [this, listener](const eng::Acceleration& a) { accelEvent(a, listener); };
  if (getDispatche()) getDispatche()->addListenerWithSceneGraphPriority(listener, getLifeNode());
  return listener;
}
