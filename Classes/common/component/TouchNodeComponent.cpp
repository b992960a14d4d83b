#include "common/component/TouchNodeComponent.h"

#include "events/touch.h"

DYN_IMPLEMENT_CLASS(TouchNodeComponent)

bool TouchNodeComponent::isCotain(eng::Touch* touch) {
  return isPointInNode(getOwner(), touch->getLocation());
}

bool TouchNodeComponent::touchBeganLis(eng::Touch* touch) {
  if (!isCotain(touch)) return false;
  setLocationPoint(touch->getLocation());
  dispatcherEvent(ComponentEvents::kTouchBegan);
  return true;
}

void TouchNodeComponent::touchMoveLis(eng::Touch* touch) {
  moved_ = touch->getDelta().length() > kMoveSlop;
  dispatcherEventWithData(ComponentEvents::kTouchMove, touch->getLocation());
  if (!moved_) {
    // Restart from zero: rescheduling a live timer would keep its elapsed time, and a slowly
    // crawling finger would count as resting.
    unSchedule(kStandTimer);
    scheduleOnce([this](float dt) { checkTouchMove(dt); }, kStandDelay, kStandTimer);
  } else {
    unSchedule(kStandTimer);
  }
}

void TouchNodeComponent::checkTouchMove(float) {
  if (!moved_) dispatcherEvent(ComponentEvents::kTouchMoveStand);
}

void TouchNodeComponent::touchEndLis(eng::Touch* touch) {
  unSchedule(kStandTimer);  // a lifted finger is not resting on the owner
  if (isPointInNode(getOwner(), touch->getLocation())) {
    dispatcherEventWithData(ComponentEvents::kTouchEnd, touch->getLocation());
  } else {
    dispatcherEvent(ComponentEvents::kTouchCancel);
  }
}

void TouchNodeComponent::touchCanceLis(eng::Touch*) {
  unSchedule(kStandTimer);
  dispatcherEvent(ComponentEvents::kTouchCancel);
}
