#include "common/framework/IdleHint.h"

#include <cmath>
#include <vector>

#include "actions/actions.h"
#include "common/component/DragFall.h"
#include "common/component/FrameStatus.h"
#include "common/framework/ActionHelper.h"
#include "common/framework/NodeTreeHelper.h"
#include "core/engine.h"
#include "render/sprite.h"

namespace {
const char* const kTiltPicture = "ui/tilt_hint.png";
const char* const kFingerPicture = "hand.png";
const char* const kTickKey = "idle_hint_tick";
constexpr float kAbovePose = 170;     // the tilt hint's height above a container's pouring pose
constexpr float kGlide = 1.0f;        // seconds from one point to the other
constexpr float kRest = 1.2f;         // seconds between two rounds of a gesture
constexpr float kSwing = 50;          // how far a shaking finger swings each way
constexpr eng::Vec2 kCircle{55, 25};  // a stirring finger's circle, flattened like a bowl seen from the side
constexpr int kCircleSteps = 8;

eng::Sprite* makePicture(const char* path, eng::Vec2 anchor) {
  eng::Sprite* picture = eng::Sprite::create(path);
  if (!picture) picture = eng::Sprite::create();  // a missing picture leaves an invisible hint
  if (!picture) return nullptr;
  picture->setAnchorPoint(anchor);
  picture->setName(IdleHint::kName);
  picture->setVisible(false);
  return picture;
}

// Twice round a flat circle about `centre`, from its left-hand side.
eng::FiniteAction* circleAbout(eng::Vec2 centre) {
  std::vector<eng::FiniteAction*> steps;
  for (int round = 0; round < 2; ++round)
    for (int k = 1; k <= kCircleSteps; ++k) {
      float a = float(M_PI) * (1 + 2.f * k / kCircleSteps);
      steps.push_back(
          eng::moveTo(0.12f, centre + eng::Vec2(kCircle.x * std::cos(a), kCircle.y * std::sin(a))));
    }
  return eng::sequence(steps);
}
}  // namespace

IdleHint* IdleHint::create(Kind kind, float quietSeconds) {
  return eng::createAutoreleased<IdleHint>(kind, quietSeconds);
}

bool IdleHint::init(Kind kind, float quietSeconds) {
  if (!eng::Node::init()) return false;
  quiet_ = quietSeconds;
  setLocalZOrder(kZOrder);
  eng::Sprite* tilt = makePicture(kTiltPicture, {0.5f, 0.5f});
  eng::Sprite* finger = makePicture(kFingerPicture, {0.2f, 0.85f});  // the fingertip on the point
  if (!tilt || !finger) return false;
  addChild(tilt);
  addChild(finger);
  tilt_ = tilt;
  finger_ = finger;
  setKind(kind);
  // A touch hides the hint and goes on to the game as well.
  touches_ = eng::TouchListener::create();
  touches_->setSwallowTouches(false);
  touches_->onBegan = [this](eng::Touch*) {
    idle_ = 0;
    hide();
    return false;
  };
  eng::Engine::get().eventDispatcher().addListenerWithSceneGraphPriority(touches_.get(), this);
  schedule([this](float dt) { tick(dt); }, kTickKey);
  return true;
}

IdleHint::~IdleHint() {
  if (touches_) eng::Engine::get().eventDispatcher().removeListener(touches_.get());
}

void IdleHint::wait(eng::Vec2 world) {
  hide();
  waiting_ = true;
  idle_ = 0;
  at_ = to_ = convertToNodeSpace(world);
  hint_->setPosition(at_);
}

void IdleHint::wait(eng::Vec2 world, Kind kind) {
  hide();
  setKind(kind);
  wait(world);
}

void IdleHint::waitToDrag(eng::Vec2 from, eng::Vec2 to, Kind kind) {
  wait(from, kind);
  to_ = convertToNodeSpace(to);
}

void IdleHint::waitToTip(DragFall* pour) {
  eng::Node* thing = pour ? pour->getOwner() : nullptr;
  if (!thing || !thing->getParent()) return;
  eng::Vec2 at = thing->getPosition();
  if (FrameStatus* poses = pour->getFrameStatus()) {
    eng::Vec2 pose = poses->searchPostion(DragFall::fallingAnimation);
    if (pose != eng::Vec2()) at = pose;  // (0, 0): the pose does not move it
  }
  wait(NodeTreeHelper::parentToWorld(thing, at) + eng::Vec2(0, kAbovePose), Kind::Tilt);
}

void IdleHint::stop() {
  waiting_ = false;
  hide();
}

bool IdleHint::isShowing() const { return hint_->isVisible(); }

void IdleHint::setKind(Kind kind) {
  kind_ = kind;
  hint_ = kind == Kind::Tilt ? tilt_ : finger_;
}

void IdleHint::tick(float dt) {
  // A finger down is the player doing something; the dispatcher tracks fingers even while input is
  // held, so one lifted during a held animation does not count as down for ever.
  if (eng::Engine::get().eventDispatcher().activeTouches() > 0) {
    idle_ = 0;
    return;
  }
  if (!waiting_ || isShowing()) return;
  idle_ += dt;
  if (idle_ >= quiet_) show();
}

// The tilt hint rocks like a phone being tipped; the finger presses, swings, glides or stirs.
eng::Action* IdleHint::motion() const {
  switch (kind_) {
    case Kind::Tilt:
      return eng::repeatForever(eng::sequence(
          {eng::rotateTo(0.5f, -30), eng::delay(0.2f), eng::rotateTo(0.3f, 0), eng::delay(0.5f)}));
    case Kind::Hold:
      return ActionHelper::createUpDownPrompt();
    case Kind::Shake:
      return eng::repeatForever(
          eng::sequence({eng::moveBy(0.25f, {-kSwing, 0}), eng::moveBy(0.5f, {2 * kSwing, 0}),
                         eng::moveBy(0.25f, {-kSwing, 0})}));
    case Kind::Drag:
    case Kind::Stir: {
      std::vector<eng::FiniteAction*> round = {eng::show(), eng::moveTo(0, at_), eng::fadeTo(0, 255),
                                               eng::moveTo(kGlide, to_)};
      if (kind_ == Kind::Stir) round.push_back(circleAbout(to_));
      round.insert(round.end(), {eng::fadeTo(0.2f, 0), eng::delay(kRest)});
      return eng::repeatForever(eng::sequence(round));
    }
  }
  return nullptr;
}

void IdleHint::show() {
  hint_->stopAllActions();
  hint_->setRotation(0);
  hint_->setOpacity(255);
  hint_->setPosition(at_);
  hint_->setVisible(true);
  if (eng::Action* move = motion()) hint_->runAction(move);
}

void IdleHint::hide() {
  for (eng::Node* picture : {tilt_.get(), finger_.get()}) {
    picture->stopAllActions();
    picture->setRotation(0);
    picture->setOpacity(255);
    picture->setVisible(false);
  }
  hint_->setPosition(at_);
}
