#include "common/component/TouchAccleRoteComponent.h"

#include "common/component/TouchNodeComponent.h"
#include "core/node.h"

DYN_IMPLEMENT_CLASS(TouchAccleRoteComponent)

bool TouchAccleRoteComponent::init() {
  if (!AccleRoteComponent::init()) return false;
  tap_ = eng::createAutoreleased<TouchNodeComponent>();
  if (!tap_) return false;
  tap_->setSwallowTouches(false);
  addComponent(tap_);
  tap_->addListners(ComponentEvents::kTouchEnd, [this](VexComponent*, OperateListner*) { onTapEnd(); });
  return true;
}

void TouchAccleRoteComponent::onTapEnd() {
  eng::Node* owner = getOwner();
  if (!owner) return;
  tap_->setEnabled(false);
  owner->setRotation(getEndRote());
  // The tap counts as reaching the end: a later tilt must come back by the threshold first.
  setLastKey(ComponentEvents::kAccleRoteEnd);
  dispatcherEvent(ComponentEvents::kAccleRoteEnd);
  setEnabled(false);
}
