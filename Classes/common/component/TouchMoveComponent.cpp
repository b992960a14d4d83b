#include "common/component/TouchMoveComponent.h"

#include "actions/actions.h"
#include "common/component/PolygonHelp.h"
#include "core/node.h"
#include "events/touch.h"

DYN_IMPLEMENT_CLASS(TouchMoveComponent)

namespace {
constexpr const char* kStandTimer = "checkTouchMove";
constexpr const char* kBackTimer = "bakeToStartEnd";

eng::Vec2 toParentSpace(eng::Node* node, eng::Vec2 world) {
  eng::Node* parent = node->getParent();
  return parent ? parent->convertToNodeSpace(world) : world;
}
}  // namespace

TouchMoveComponent::~TouchMoveComponent() = default;

eng::Vec2 TouchMoveComponent::getCheckPointInPoints(eng::Vec2 position) const {
  eng::Node* owner = getOwner();
  if (!owner) return position;
  const eng::Size& size = owner->getContentSize();
  // For an owner 100 by 60 and a check point of (0.5, 0.5) the probe starts at (50, 30) in its own
  // space. Adding the step from the current position to the proposed one tests a place without
  // moving the owner there.
  eng::Vec2 probe = owner->convertToWorldSpace({size.width * checkPoint_.x, size.height * checkPoint_.y});
  return probe + position - owner->getPosition();
}

// --- targets --------------------------------------------------------------------------------

void TouchMoveComponent::setTarget(VexPolygon* polygon) {
  targets_.clear();
  if (polygon) targets_.emplace_back(polygon);
}

void TouchMoveComponent::setTargets(const std::vector<VexPolygon*>& polygons) {
  targets_.clear();
  for (VexPolygon* p : polygons) {
    // Nulls are left out, so indexes follow the stored list: from {a, null, b}, b is reported as
    // 1.
    if (p) targets_.emplace_back(p);
  }
}

void TouchMoveComponent::removeTargets(int index) {
  if (index < 0 || index >= int(targets_.size())) return;
  // Targets behind the removed one move down by one, and so do the indexes sent to listeners.
  targets_.erase(targets_.begin() + index);
}

void TouchMoveComponent::removeTargets(VexPolygon* polygon) {
  for (auto it = targets_.begin(); it != targets_.end(); ++it) {
    if (it->get() == polygon) {
      // Only the first match goes; a polygon listed twice remains a target once.
      targets_.erase(it);
      return;
    }
  }
}

int TouchMoveComponent::getTargetIndex(eng::Vec2 worldPoint) const {
  for (size_t i = 0; i < targets_.size(); ++i) {
    if (targets_[i]->containsPoint(worldPoint)) return int(i);
  }
  return -1;
}

bool TouchMoveComponent::checkInlimit() const {
  eng::Node* owner = getOwner();
  return owner && getTargetIndex(getCheckPointInPoints(owner->getPosition())) != -1;
}

// --- z-order --------------------------------------------------------------------------------

void TouchMoveComponent::raise() {
  // Callers must have checked the owner, which is used here without a test.
  eng::Node* owner = getOwner();
  if (eng::Node* parent = owner->getParent()) {
    parent->reorderChild(owner, kRaisedZOrder);
  } else {
    owner->setLocalZOrder(kRaisedZOrder);
  }
}

void TouchMoveComponent::restoreZOrder() {
  if (!savedZ_) return;
  eng::Node* owner = getOwner();
  int z = *savedZ_;
  savedZ_.reset();
  if (!owner) return;
  if (eng::Node* parent = owner->getParent()) {
    parent->reorderChild(owner, z);
  } else {
    owner->setLocalZOrder(z);
  }
}

// --- touches --------------------------------------------------------------------------------

bool TouchMoveComponent::isCotain(eng::Touch* touch) {
  return isPointInNode(getOwner(), touch->getLocation());
}

bool TouchMoveComponent::touchBeganLis(eng::Touch* touch) {
  if (!isCotain(touch)) return false;
  touching_ = true;
  locationPoint_ = touch->getLocation();
  dispatcherEvent(ComponentEvents::kTouchBegan);
  return true;
}

int TouchMoveComponent::restrictedTargetIndex(eng::Touch* touch, eng::Vec2 proposed) const {
  if (!checkPolygon_) return getTargetIndex(getCheckPointInPoints(proposed));
  // The outline, centred where the finger is, in world coordinates.
  eng::Node* owner = getOwner();
  // A finger at (70, 50) in a 100 by 100 owner gives an offset of (20, 0), which shifts every
  // outline point by that much.
  eng::Vec2 offset =
      owner->convertToNodeSpace(touch->getLocation()) - owner->getContentSize().toVec2() * 0.5f;
  std::vector<eng::Vec2> moved;
  moved.reserve(checkPolygon_->points.size());
  for (eng::Vec2 p : checkPolygon_->points) moved.push_back(p + offset);
  moved = PolygonHelp::convertoWordPoints(owner, moved);
  for (size_t i = 0; i < targets_.size(); ++i) {
    // The outline has to fit into a single target; lying across two adjoining ones is not enough.
    if (PolygonHelp::isPolygonInPolygon(moved, targets_[i]->points)) return int(i);
  }
  return -1;
}

void TouchMoveComponent::touchMoveLis(eng::Touch* touch) {
  eng::Node* owner = getOwner();
  if (!owner) return;
  eng::Ptr<eng::Ref> self(this);  // listeners may drop the component while we work
  // Saved only while nothing is stored, or the next move would overwrite the real z-order with the
  // raised one.
  if (brintTop_ && !savedZ_) {
    savedZ_ = owner->getLocalZOrder();
    raise();
  }
  // Nothing here clears startPos_, so later drags return to the same place until setOrnagnalPos()
  // changes it.
  if (!startPos_) startPos_ = owner->getPosition();

  eng::Vec2 movement = touch->getDelta();
  if (owner->getParent()) {
    movement =
        toParentSpace(owner, touch->getLocation()) - toParentSpace(owner, touch->getPreviousLocation());
  }
  eng::Vec2 proposed = owner->getPosition() + movement;

  moved_ = movement.length() > kMoveSlop;
  if (moved_) {
    unSchedule(kStandTimer);
  } else {
    unSchedule(kStandTimer);  // restart from zero, as in TouchNodeComponent
    scheduleOnce([this](float dt) { checkTouchMove(dt); }, kStandDelay, kStandTimer);
  }
  locationPoint_ = touch->getLocation();

  switch (moveType_) {
    case kMoveRestricted: {
      // Taken from the finger itself rather than added up, so an owner held at a target's edge
      // rejoins the finger once the place is allowed again.
      proposed = toParentSpace(owner, touch->getLocation());
      if (restrictedTargetIndex(touch, proposed) != -1) {
        owner->setPosition(proposed);
        dispatcherEventWithData(ComponentEvents::kTouchMove, movement);
      }
      dispatcherEventWithData(ComponentEvents::kTouchMoveAll, movement);
      break;
    }
    case kMoveReportTarget: {
      proposed = toParentSpace(owner, touch->getLocation());
      int index = getTargetIndex(getCheckPointInPoints(proposed));
      owner->setPosition(proposed);
      dispatcherEventWithData(ComponentEvents::kTouchMoveInRect, index);
      break;
    }
    default: {
      if (brintTop_ && owner->getLocalZOrder() != kRaisedZOrder) raise();
      owner->setPosition(proposed);
      dispatcherEventWithData(ComponentEvents::kTouchMove, movement);
      break;
    }
  }
}

void TouchMoveComponent::finishTouch() {
  touching_ = false;
  unSchedule(kStandTimer);
}

void TouchMoveComponent::touchEndLis(eng::Touch*) {
  finishTouch();
  eng::Node* owner = getOwner();
  if (!owner) return;
  eng::Ptr<eng::Ref> self(this);
  switch (moveType_) {
    case kMoveBackToStart: {
      int index = getTargetIndex(getCheckPointInPoints(owner->getPosition()));
      if (index == -1) {
        // No end event in this case: kTouchCancel follows when the glide is over.
        backToStart();
        return;
      }
      savedZ_.reset();  // an accepted drop stays on top
      dispatcherEventWithData(ComponentEvents::kTouchEnd, index);
      break;
    }
    case kMoveReportTarget: {
      int index = getTargetIndex(getCheckPointInPoints(owner->getPosition()));
      // Off target the saved z-order stays, so a later cancel can still restore it.
      if (index != -1) savedZ_.reset();
      dispatcherEventWithData(ComponentEvents::kTouchEnd, index);
      break;
    }
    default:
      savedZ_.reset();
      dispatcherEvent(ComponentEvents::kTouchEnd);
      break;
  }
}

void TouchMoveComponent::touchCanceLis(eng::Touch*) {
  finishTouch();
  if (moveType_ == kMoveBackToStart) {
    backToStart();
    return;
  }
  restoreZOrder();
  dispatcherEvent(ComponentEvents::kTouchCancel);
}

void TouchMoveComponent::checkTouchMove(float) {
  if (!moved_) dispatcherEvent(ComponentEvents::kTouchMoveStand);
}

// --- return to start ------------------------------------------------------------------------

void TouchMoveComponent::backToStart() {
  eng::Node* owner = getOwner();
  if (!startPos_ || !owner) return;
  owner->stopActionByTag(kBackActionTag);
  eng::FiniteAction* glide = eng::easeElasticOut(eng::moveTo(kBackDuration, *startPos_), 0.3f);
  glide->setTag(kBackActionTag);
  owner->runAction(glide);
  // A second return restarts the timer, so the finishing step waits for the newest glide.
  unSchedule(kBackTimer);
  scheduleOnce([this](float dt) { bakeToStartEnd(dt); }, kBackDuration, kBackTimer);
}

void TouchMoveComponent::bakeToStartEnd(float) {
  // Done only now, so the owner stays above its siblings while it glides.
  restoreZOrder();
  // Sets the exact start, wherever the elastic glide left the owner.
  if (eng::Node* owner = getOwner(); owner && startPos_) owner->setPosition(*startPos_);
  dispatcherEvent(ComponentEvents::kTouchCancel);
}
