#include "common/component/CutComponent.h"

#include <cmath>

#include "actions/action_manager.h"
#include "actions/actions.h"
#include "base/log.h"
#include "common/component/TouchLineComonent.h"
#include "common/component/TouchMoveComponent.h"
#include "common/framework/SoundPlayer.h"
#include "core/engine.h"
#include "core/node.h"

DYN_IMPLEMENT_CLASS(CutComponent)

namespace {

float distanceSq(eng::Vec2 a, eng::Vec2 b) {
  eng::Vec2 d = a - b;
  return d.dot(d);
}

// The blade saws across the longer extent of the line.
eng::Vec2 sawVector(eng::Vec2 start, eng::Vec2 end) {
  if (std::fabs(start.x - end.x) > std::fabs(start.y - end.y)) return {CutComponent::kSawDistance, 0};
  return {0, CutComponent::kSawDistance};
}

}  // namespace

CutComponent::~CutComponent() = default;

bool CutComponent::init() {
  if (!VexComponent::init()) return false;
  cutCount_ = 0;
  lineComponent_ = makeLineComponent();
  moveComponent_ = eng::createAutoreleased<TouchMoveComponent>();
  if (!lineComponent_ || !moveComponent_) return false;
  addComponent(lineComponent_.get());
  moveComponent_->setSwallowTouches(false);
  moveComponent_->setBrintTop(false);
  moveComponent_->setMoveType(TouchMoveComponent::kMoveBackToStart);
  moveComponent_->addListners(ComponentEvents::kTouchMove,
                              [this](VexComponent*, OperateListner*) { dragMoved(); });
  addComponent(moveComponent_.get());
  return true;
}

eng::Ptr<TouchLineComonent> CutComponent::makeLineComponent() {
  eng::Ptr<TouchLineComonent> line = eng::createAutoreleased<TouchLineComonent>();
  if (line) line->setSwallowTouches(false);
  return line;
}

void CutComponent::setTarget(VexPolygon* polygon) { moveComponent_->setTarget(polygon); }

void CutComponent::setCutPoints(const std::vector<eng::Vec2>& points) {
  if (points.size() < 2 || points.size() % 2 != 0)
    ENG_LOGW("CutComponent: %zu cut points; they are read in pairs", points.size());
  cutPoints_ = points;
}

// --- the blade ---------------------------------------------------------------------------------

eng::Node* CutComponent::inner() const {
  eng::Node* owner = getOwner();
  return owner ? owner->getChildByName(kInnerName) : nullptr;
}

void CutComponent::pauseInner() const {
  if (eng::Node* blade = inner()) eng::Engine::get().actionManager().pauseTarget(blade);
}

void CutComponent::resumeInner() const {
  if (eng::Node* blade = inner()) eng::Engine::get().actionManager().resumeTarget(blade);
}

// The endless stroke back and forth, paused until the knife advances.
void CutComponent::runSaw(eng::Vec2 start, eng::Vec2 end) const {
  eng::Node* blade = inner();
  if (!blade) return;
  eng::Vec2 saw = sawVector(start, end);
  blade->runAction(
      eng::repeatForever(eng::sequence({eng::moveBy(kSawStroke, saw * -1.f), eng::moveBy(kSawStroke, saw)})));
  eng::Engine::get().actionManager().pauseTarget(blade);
}

// --- the knife's road --------------------------------------------------------------------------

void CutComponent::dragMoved() {
  if (!moveComponent_->isEnabled() || !moveComponent_->checkInlimit()) return;
  eng::Ptr<eng::Ref> self(this);
  moveComponent_->setEnabled(false);  // from here on the knife only follows its cut lines
  dispatcherEvent(ComponentEvents::kMoveToTarget);
  eng::Node* owner = getOwner();
  if (!owner || cutPoints_.size() < 2) return;
  // The handle disappears; the blade (a child) stays.
  owner->setCascadeOpacityEnabled(false);
  owner->setOpacity(0);
  if (eng::Node* blade = inner()) blade->setVisible(true);
  owner->runAction(eng::sequence({eng::moveTo(kToFirstLine, cutPoints_[0]),
                                  eng::call([self = eng::Ptr<CutComponent>(this)] { self->armLine(); })}));
}

void CutComponent::armLine() {
  if (cutPoints_.size() < 2 || !getOwner()) return;
  eng::Vec2 start = cutPoints_[0], end = cutPoints_[1];
  cutPos_ = start;
  if (!lineComponent_) {
    lineComponent_ = makeLineComponent();
    if (!lineComponent_) return;
    addComponent(lineComponent_.get());
  }
  lineComponent_->setDirection(start - end);
  // One stroke only: the saw started between lines is replaced, so strokes never add up.
  if (eng::Node* blade = inner()) blade->stopAllActions();
  runSaw(start, end);
  lineComponent_->addListners(ComponentEvents::kTouchMove,
                              [this](VexComponent* sender, OperateListner* l) { touchMoveCut(sender, l); });
  auto pause = [this](VexComponent*, OperateListner*) { pauseInner(); };
  lineComponent_->addListners(ComponentEvents::kTouchEnd, pause);
  lineComponent_->addListners(ComponentEvents::kTouchCancel, pause);
}

void CutComponent::touchMoveCut(VexComponent*, OperateListner* listener) {
  eng::Node* owner = getOwner();
  if (cutPoints_.size() < 2 || !owner || !listener) return;
  const eng::Vec2 candidate = cutPos_ + listener->data.value<eng::Vec2>();
  const eng::Vec2 start = cutPoints_[0], end = cutPoints_[1];
  const float lineSq = distanceSq(start, end);
  // Behind the start (outside the circle about the end through the start): the knife stays.
  if (distanceSq(end, candidate) > lineSq) {
    pauseInner();
    return;
  }
  const bool advances = distanceSq(start, candidate) > distanceSq(start, cutPos_);
  owner->setPosition(candidate);
  cutPos_ = candidate;
  if (!advances) {
    pauseInner();
    return;
  }
  resumeInner();
  if (distanceSq(start, candidate) >= lineSq) completeCut();
}

void CutComponent::completeCut() {
  eng::Ptr<eng::Ref> self(this);  // the screen's callbacks may drop the component
  SoundPlayer::getInstance()->playEffect(kCutSound);
  if (eng::Node* blade = inner()) blade->stopAllActions();
  cutPoints_.erase(cutPoints_.begin(), cutPoints_.begin() + 2);
  ++cutCount_;
  // The line is still inside its own touch handler: it is let go at the end of the frame, even
  // if the screen drops this component (and with it the last other reference) in a callback.
  eng::Ptr<TouchLineComonent> done = std::move(lineComponent_);
  lineComponent_ = nullptr;
  done->retain();
  done->autorelease();
  removeComponent(done.get());
  dispatcherEventWithData(ComponentEvents::kCutCount, cutCount_);
  if (cutPoints_.size() < 2) {
    dispatcherEvent(ComponentEvents::kCutEnd);
    return;
  }
  eng::Node* owner = getOwner();
  if (!owner) return;
  if (eng::Node* blade = inner()) blade->setPosition(owner->getContentSize().toVec2() * 0.5f);
  runSaw(cutPoints_[0], cutPoints_[1]);
  owner->runAction(eng::sequence({eng::moveTo(kToNextLine, cutPoints_[0]),
                                  eng::call([self = eng::Ptr<CutComponent>(this)] { self->armLine(); })}));
}
