#include "IdleHint.h"

#include "ActionHelper.h"
#include "actions/actions.h"
#include "component/DragFall.h"
#include "component/FrameStatus.h"
#include "core/engine.h"
#include "render/sprite.h"

namespace {
const char* const kTiltPicture = "ui/tilt_hint.png";
const char* const kHoldPicture = "hand.png";
const char* const kTickKey = "idle_hint_tick";
constexpr float kAbovePose = 170;  // the tilt hint's height above a container's pouring pose

// The tilt hint rocks like a phone being tipped; the finger presses up and down.
eng::Action* hintMotion(IdleHint::Kind kind) {
  if (kind == IdleHint::Kind::Hold) return ActionHelper::createUpDownPrompt();
  return eng::repeatForever(
      eng::sequence({eng::rotateTo(0.5f, -30), eng::delay(0.2f), eng::rotateTo(0.3f, 0), eng::delay(0.5f)}));
}
}  // namespace

IdleHint* IdleHint::create(Kind kind, float quietSeconds) {
  auto* hint = new IdleHint();
  if (!hint->init(kind, quietSeconds)) {
    delete hint;
    return nullptr;
  }
  hint->autorelease();
  return hint;
}

bool IdleHint::init(Kind kind, float quietSeconds) {
  if (!eng::Node::init()) return false;
  kind_ = kind;
  quiet_ = quietSeconds;
  setLocalZOrder(kZOrder);
  eng::Sprite* picture = eng::Sprite::create(kind == Kind::Tilt ? kTiltPicture : kHoldPicture);
  if (!picture) picture = eng::Sprite::create();  // a missing picture leaves an invisible hint
  if (!picture) return false;
  if (kind == Kind::Hold) picture->setAnchorPoint({0.2f, 0.85f});  // the fingertip on the point
  picture->setName(kName);
  picture->setVisible(false);
  addChild(picture);
  hint_ = picture;
  // Any finger counts as the player doing something, for as long as it is down; the touch goes on
  // to the game as well.
  touches_ = eng::TouchListener::create();
  touches_->setSwallowTouches(false);
  touches_->onBegan = [this](eng::Touch*) {
    ++fingers_;
    idle_ = 0;
    hide();
    return true;
  };
  auto lifted = [this](eng::Touch*) {
    if (fingers_ > 0) --fingers_;
    idle_ = 0;
  };
  touches_->onEnded = lifted;
  touches_->onCancelled = lifted;
  eng::Engine::get().eventDispatcher().addListenerWithSceneGraphPriority(touches_.get(), this);
  schedule([this](float dt) { tick(dt); }, kTickKey);
  return true;
}

IdleHint::~IdleHint() {
  if (touches_) eng::Engine::get().eventDispatcher().removeListener(touches_.get());
}

void IdleHint::wait(eng::Vec2 world) {
  waiting_ = true;
  idle_ = 0;
  hide();
  at_ = convertToNodeSpace(world);
  hint_->setPosition(at_);
}

void IdleHint::waitToTip(DragFall* pour) {
  eng::Node* thing = pour ? pour->getOwner() : nullptr;
  if (!thing || !thing->getParent()) return;
  eng::Vec2 at = thing->getPosition();
  if (FrameStatus* poses = pour->getFrameStatus()) {
    eng::Vec2 pose = poses->searchPostion(DragFall::fallingAnimation);
    if (pose != eng::Vec2()) at = pose;  // (0, 0): the pose does not move it
  }
  wait(thing->getParent()->convertToWorldSpace(at) + eng::Vec2(0, kAbovePose));
}

void IdleHint::stop() {
  waiting_ = false;
  hide();
}

bool IdleHint::isShowing() const { return hint_->isVisible(); }

void IdleHint::tick(float dt) {
  if (!waiting_ || isShowing() || fingers_ > 0) return;
  idle_ += dt;
  if (idle_ >= quiet_) show();
}

void IdleHint::show() {
  hint_->stopAllActions();
  hint_->setRotation(0);
  hint_->setPosition(at_);
  hint_->setVisible(true);
  hint_->runAction(hintMotion(kind_));
}

void IdleHint::hide() {
  hint_->stopAllActions();
  hint_->setRotation(0);
  hint_->setPosition(at_);
  hint_->setVisible(false);
}
