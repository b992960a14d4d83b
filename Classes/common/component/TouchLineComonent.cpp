#include "common/component/TouchLineComonent.h"

#include "base/ptr.h"
#include "core/node.h"
#include "events/touch.h"

DYN_IMPLEMENT_CLASS(TouchLineComonent)

void TouchLineComonent::touchMoveLis(eng::Touch* touch) {
  eng::Vec2 previous = touch->getPreviousLocation();
  eng::Vec2 current = touch->getLocation();
  eng::Node* parent = getOwner() ? getOwner()->getParent() : nullptr;
  if (parent) {
    previous = parent->convertToNodeSpace(previous);
    current = parent->convertToNodeSpace(current);
  }
  eng::Vec2 delta = current - previous;
  float lengthSq = direction_.dot(direction_);
  // Without a direction there is no line to move along: report no movement rather than NaN.
  float t = lengthSq > 0 ? delta.dot(direction_) / lengthSq : 0.f;
  eng::Ptr<eng::Ref> self(this);  // a listener may drop the component
  dispatcherEventWithData(ComponentEvents::kTouchMove, direction_ * t);
  setMoved(touch->getDelta().length() > kMoveSlop);
}
