#include "common/component/AccleRoteComponent.h"

#include "core/node.h"
#include "events/event_dispatcher.h"

DYN_IMPLEMENT_CLASS(AccleRoteComponent)

bool AccleRoteComponent::init() {
  if (!AccleComponent::init()) return false;
  setMagnification(kDefaultMagnification);
  return true;
}

bool AccleRoteComponent::learnOriginalRote() {
  eng::Node* owner = getOwner();
  if (!owner) return false;
  if (originalRote_ == kUnsetRote) originalRote_ = owner->getRotation();
  direction_ = originalRote_ <= endRote_ ? 1 : 0;
  return true;
}

void AccleRoteComponent::dispatcherAccelEvent(const eng::Acceleration& sample, eng::Listener*) {
  if (!isEnabled() || !learnOriginalRote()) return;
  dispatcherRote(originalRote_ + getMagnification() * float(sample.x));
}

void AccleRoteComponent::dispatcherRote(float angle) {
  // Called directly too, so the start angle may still have to be learnt here.
  if (!learnOriginalRote()) return;
  eng::Node* owner = getOwner();
  const float start = originalRote_, end = endRote_;
  // Direction 0 mirrors every comparison: "before the start" is above it, "past the end" below.
  auto before = [this](float a, float b) { return direction_ == 1 ? a < b : a > b; };
  const float previous = owner->getRotation();
  owner->setRotation(angle);

  if (before(angle, start)) {
    owner->setRotation(start);
    return;
  }
  if (before(angle, end)) {
    if (lastKey_ != ComponentEvents::kAccleRoteEnd) {
      dispatcherEvent(ComponentEvents::kAccleRoteNull);
      return;
    }
    const float backBy = direction_ == 1 ? end - angle : angle - end;
    if (backBy >= backThreshold_) {
      lastKey_ = ComponentEvents::kAccleRoteBack;
      dispatcherEvent(ComponentEvents::kAccleRoteBack);
    } else {
      owner->setRotation(previous);  // held at the end until the tilt has come back far enough
    }
    return;
  }
  owner->setRotation(end);
  if (lastKey_ == ComponentEvents::kAccleRoteEnd) {
    dispatcherEvent(ComponentEvents::kAccleRoteNull);
    return;
  }
  lastKey_ = ComponentEvents::kAccleRoteEnd;
  dispatcherEvent(ComponentEvents::kAccleRoteEnd);
}
