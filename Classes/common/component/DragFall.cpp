/*
 * Runs one pour of a container from drag to stop. Drag moves reach onReach, which waits until the
 * probe point is inside the drop area and then takes the container away from the finger. Without
 * gravity the owner animates into its pose and pours; with gravity it moves first, waits for the
 * tilt component to report its end angle, and onTipped starts the pour. The steps are chained as
 * owner actions whose callbacks hold a reference to this component. The pour goes on until a
 * fall-end event sent to this component runs fallEnd.
 */
#include "common/component/DragFall.h"

#include <cmath>
#include <vector>

#include "actions/actions.h"
#include "common/component/MoveHideShade.h"
#include "common/component/TouchAccleRoteComponent.h"
#include "common/component/VexRect.h"
#include "core/node.h"
#include "particles/particle_system.h"

DYN_IMPLEMENT_CLASS(DragFall)

const std::string DragFall::fallingAnimation = "pouring";

bool DragFall::init() {
  if (!VexComponent::init()) return false;
  drag_ = eng::createAutoreleased<MoveHideShade>();
  if (!drag_) return false;
  drag_->setMoveType(TouchMoveComponent::kMoveBackToStart);
  addComponent(drag_);
  addListners(ComponentEvents::kFallEnd, [this](VexComponent*, OperateListner*) { fallEnd(); });
  drag_->addListners(ComponentEvents::kTouchMove, [this](VexComponent*, OperateListner* l) { onReach(l); });
  return true;
}

void DragFall::onAdd() {
  VexComponent::onAdd();
  eng::Node* owner = getOwner();
  if (!owner) return;
  // A frame status set before the component is added is kept; otherwise one is made from the
  // owner's name.
  if (!frameStatus_) frameStatus_ = FrameStatus::create(owner->getName());
  // onRemove clears the callback through this pointer, so it reaches the very node that received
  // it.
  exitHookOwner_ = owner;
  // Leaving the scene detaches the container from the timeline, so a later replay of the
  // screen's animation cannot yank it back to where the editor put it.
  owner->setOnExitCallback([this] {
    if (autoRemoveFrameStatus_ && frameStatus_) frameStatus_->remove();
  });
}

void DragFall::onRemove() {
  // The callback points at us; a container that outlives its pour must not call into a dead one.
  if (exitHookOwner_) exitHookOwner_->setOnExitCallback(nullptr);
  exitHookOwner_ = nullptr;
  VexComponent::onRemove();
}

void DragFall::setTargetRect(const eng::Rect& rect) {
  if (drag_) drag_->setTarget(VexRect::create(rect));
}

void DragFall::setCheckPoint(eng::Vec2 point) {
  if (drag_) drag_->setCheckPoint(point);
}

float DragFall::normaliseAngle(float degrees) {
  // The cast drops the fraction towards zero: 270.9 becomes 270 and then -90, while -270 becomes
  // 90. Exactly 180 and -180 stay as they are.
  int angle = int(degrees) % 360;  // whole degrees; the remainder keeps the sign
  if (angle > 180) angle -= 360;
  if (angle < -180) angle += 360;
  return float(angle);
}

float DragFall::clampTipAngle(float angle) {
  if (angle < -kMaxTipAngle) return -kMaxTipAngle;
  if (angle > kMaxTipAngle) return kMaxTipAngle;
  return angle;
}

void DragFall::onReach(OperateListner* listener) {
  eng::Node* owner = getOwner();
  if (!owner || !drag_ || !drag_->checkInlimit()) return;
  eng::Ptr<eng::Ref> self(this);
  drag_->setEnabled(false);
  listener->setEnable(false);  // one reach per pour
  // Ends whatever still runs on the owner, so that it cannot compete with the move into the pose.
  owner->stopAllActions();
  if (needGravity_) {
    moveToGravityPose();
    return;
  }
  eng::FiniteAction* toPose =
      frameStatus_ ? frameStatus_->createAction(moveToTargetTime_, fallingAnimation) : nullptr;
  owner->runAction(
      eng::sequence({toPose, eng::call([self = eng::Ptr<DragFall>(this)] { self->pouring(); })}));
}

void DragFall::moveToGravityPose() {
  eng::Node* owner = getOwner();
  // The current rotation serves as the pour angle when the pose has neither a rotation frame nor a
  // plain-rotation skew.
  float angle = owner->getRotation();
  std::vector<eng::FiniteAction*> moves;
  if (frameStatus_) {
    for (const auto& frame : frameStatus_->searchFrame(fallingAnimation)) {
      switch (frame->getProperty()) {
        case eng::TrackProperty::Position:
          moves.push_back(eng::moveTo(moveToTargetTime_, frame->vec));
          break;
        case eng::TrackProperty::Scale:
          moves.push_back(eng::scaleTo(moveToTargetTime_, frame->vec.x, frame->vec.y));
          break;
        case eng::TrackProperty::Rotation:
          angle = frame->number;  // the tilt does the turning
          break;
        case eng::TrackProperty::Skew:
          // Skews of 30 and 30.4 differ by less than 1 and count as a rotation of 30; 10 and 25
          // stay a real skew.
          if (std::fabs(frame->vec.x - frame->vec.y) >= 1) {
            moves.push_back(eng::skewTo(moveToTargetTime_, frame->vec.x, frame->vec.y));
          } else {
            angle = frame->vec.x;  // a plain rotation written as equal skews
          }
          break;
        default:
          break;
      }
    }
  }
  pourAngle_ = normaliseAngle(angle);

  if (!tilt_) {
    tilt_ = eng::createAutoreleased<TouchAccleRoteComponent>();
    if (!tilt_) return;
    addComponent(tilt_);
  }
  // A pose of 270 gives a pour angle of -90, but the tilt ends at -55; onTipped covers the rest.
  tilt_->setEndRote(clampTipAngle(pourAngle_));
  // Off while the moves run; the callback at the end of the sequence turns it on.
  tilt_->setEnabled(false);
  moves.push_back(eng::call([this, keep = eng::Ptr<DragFall>(this)] {
    if (!tilt_) return;
    tilt_->setEnabled(true);
    tilt_->addListners(ComponentEvents::kAccleRoteEnd,
                       [this](VexComponent*, OperateListner* l) { onTipped(l); });
  }));
  owner->runAction(eng::sequence(moves));
}

void DragFall::onTipped(OperateListner* listener) {
  eng::Node* owner = getOwner();
  if (!owner) return;
  listener->setEnable(false);
  // The tilt must let go of the rotation before the actions below start to change it.
  if (tilt_) tilt_->setEnabled(false);
  bool hasPourEnd = frameStatus_ && !frameStatus_->searchFrame(kPourEndAnimation).empty();
  if (hasPourEnd) {
    // Pour while sliding into the end pose, then a little sway as the last drops run out.
    eng::FiniteAction* sway = eng::group(
        {eng::sequence({eng::moveBy(1, {-30, 0}), eng::moveBy(1, {40, 0})}), eng::rotateBy(2, -10)});
    owner->runAction(eng::sequence({eng::call([self = eng::Ptr<DragFall>(this)] { self->pouring(); }),
                                    frameStatus_->createAction(1, kPourEndAnimation), sway}));
  } else {
    // Without an end pose the container first finishes its turn, for example from -55 to -90, and
    // only then pours.
    owner->runAction(eng::sequence({eng::rotateTo(0.6f, pourAngle_),
                                    eng::call([self = eng::Ptr<DragFall>(this)] { self->pouring(); })}));
  }
}

void DragFall::showPouring() {
  eng::Node* owner = getOwner();
  if (!owner) return;
  eng::Node* pouringPicture = owner->getChildByName("pouring");
  if (!pouringPicture) return;
  if (eng::Node* noshade = owner->getChildByName("noshade")) {
    noshade->setOpacity(0);
  } else if (eng::Node* moving = owner->getChildByName("moving")) {
    moving->setOpacity(0);
  } else {
    // With cascading off, the owner's zero opacity does not hide the pouring child as well.
    owner->setCascadeOpacityEnabled(false);
    owner->setOpacity(0);
  }
  pouringPicture->setOpacity(255);
}

void DragFall::pouring() {
  eng::Node* owner = getOwner();
  if (!owner) return;
  // Listeners of the start event may drop this component, so it is held until the call returns.
  eng::Ptr<eng::Ref> self(this);
  showPouring();
  if (eng::Node* inner = owner->getChildByName("inner")) inner->runAction(eng::scaleTo(1, 0.7f, 0.5f));
  playSound();
  if (auto* stream = dynamic_cast<eng::ParticleSystem*>(owner->getChildByName("particle"))) {
    if (!stream->isActive()) {
      stream->reset();  // restarts emitting from a clean stream
    }
  }
  dispatcherEvent(ComponentEvents::kFallStart);
}

void DragFall::fallEnd() {
  eng::Node* owner = getOwner();
  if (owner) {
    if (auto* stream = dynamic_cast<eng::ParticleSystem*>(owner->getChildByName("particle"))) {
      if (stream->isActive()) stream->stop();
    }
  }
  // Outside the owner check, so the sound stops even when there is no owner.
  stopSound();
}
