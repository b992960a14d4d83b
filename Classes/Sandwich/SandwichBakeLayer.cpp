/*
 * Plays the toasting step as a chain in which each stage starts the next. The toaster and plate
 * fly in, two slices are dragged into the toaster, the lever is pulled down, the button is
 * pressed, the bread browns and pops up, and the next screen follows. A dragged slice is removed
 * on landing and the matching "in_toast" node of the scene takes its place. slicesIn_ decides when
 * the lever stage begins, while toasting_ and left_ keep the button and the exit from running
 * twice. Where a node is missing, most stages pass straight on to the following one.
 */
#include "Sandwich/SandwichBakeLayer.h"

#include <algorithm>
#include <cstdio>

#include "MainScene.h"
#include "RegistHelp.h"
#include "Sandwich/SandwichFoodData.h"
#include "actions/actions.h"
#include "base/log.h"
#include "common/ads/Vex_adLoadingLayer.h"
#include "common/component/ComponentEvents.h"
#include "common/component/TouchLineComonent.h"
#include "common/component/TouchMoveComponent.h"
#include "common/component/VexRect.h"
#include "common/framework/ActionHelper.h"
#include "common/framework/IdleHint.h"
#include "common/framework/LoadingTo.h"
#include "common/framework/NodeTreeHelper.h"
#include "common/framework/SoundPlayer.h"
#include "common/framework/StepEffects.h"
#include "common/toolkit/BezierCreator.h"
#include "core/engine.h"
#include "events/event_dispatcher.h"
#include "particleLayer.h"
#include "particles/particle_system.h"
#include "render/frame_animation.h"
#include "render/sprite.h"
#include "ui/check_box.h"
#include "ui/widget.h"

DYN_IMPLEMENT_CLASS(SandwichBakeLayer)
REGIST_SCREEN(SandwichBakeLayer)

namespace {
// Name of the slice node in the toaster for slice number t: 0 gives "in_toast0". The number is
// also the tag of the slice on the plate.
std::string inToast(int t) {
  char name[16];
  std::snprintf(name, sizeof name, "in_toast%d", t);
  return name;
}
}  // namespace

SandwichBakeLayer* SandwichBakeLayer::create() { return dynamic_cast<SandwichBakeLayer*>(createObject()); }

eng::Scene* SandwichBakeLayer::createScene() { return MainScene::sceneWith(create()); }

SandwichBakeLayer::~SandwichBakeLayer() = default;

bool SandwichBakeLayer::init() {
  if (!BaseStepLayer::init()) return false;
  if (!loadStudioLayer(kSceneFile)) {
    ENG_LOGW("SandwichBakeLayer: %s could not be loaded", kSceneFile);
    return true;
  }
  StepEffects::takeFingerAsPrompt(this, prompt_, node("finger"));
  for (const char* name : {"machine", "in_toast0", "in_toast1", "plate"})
    if (eng::Node* n = node(name)) n->setVisible(false);
  // Unusable until armButton, so toasting cannot start before the lever is down.
  if (auto* button = dynamic_cast<eng::Widget*>(node("btn"))) button->setEnabled(false);

  breadPictures_ = SandwichFoodData::getBakeInPlate();
  if (eng::Node* machine = node("machine"); machine && machine->getParent()) {
    // Measured while the toaster stands at its final place, before its entrance moves it; the
    // slices use this rectangle as their drop target. Raising the origin moves the whole rectangle
    // up without changing its size.
    dropRect_ = NodeTreeHelper::getParentBoxInWorld(machine);
    dropRect_.origin.y += kDropRaise;
  }
  // Levels 2 and 4 leave 1 and 3 free for the slices, which moveEnd sets to 2 * t + 1. Slice 1
  // thus lies between "machine2" and "machine1", and slice 0 lies below both. Changing one of
  // these levels means checking the others.
  for (auto [name, z] : {std::pair{"machine2", 2}, {"machine1", 4}, {"btn", 4}, {"down", 4}, {"plate_up", 2}})
    if (eng::Node* n = node(name)) n->setLocalZOrder(z);
  if (auto* smoke = dynamic_cast<eng::ParticleSystem*>(node("smoke"))) smoke->stop();
  // Resting places are read here, before any action moves the nodes: the slices' flight and the
  // lever's range are worked out from them.
  for (int t = 0; t < 2; ++t)
    if (eng::Node* n = node(inToast(t))) toastHome_[t] = n->getPosition();
  if (eng::Node* lever = node("machinebtn")) leverHomeY_ = lever->getPositionY();
  hint_ = IdleHint::create(IdleHint::Kind::Drag);
  if (hint_) addChild(hint_.get());
  return true;
}

void SandwichBakeLayer::onEnterTransitionDidFinish() {
  BaseStepLayer::onEnterTransitionDidFinish();
  if (!studioLayer_) return;
  if (eng::Node* machine = node("machine")) {
    ActionHelper::showBezier(machine, machine->getPosition(), ActionHelper::Right, nullptr, 1.25f);
    machine->setVisible(true);
  }
  SoundPlayer::getInstance()->playEffect(kFlyInSound);
  // The plate sets off 0.3 s after the toaster, and both fly for 1.25 s.
  ActionHelper::delayFunc(0.3f, this, [this] { bringPlate(); });
}

void SandwichBakeLayer::bringPlate() {
  SoundPlayer::getInstance()->playEffect(kFlyInSound);
  eng::Node* plate = node("plate");
  // Two pictures are needed, since each slice takes the picture of its own number. Returning here
  // comes before the input is held, because only the plate's arrival releases it.
  if (!plate || breadPictures_.size() < 2) {
    ENG_LOGW("SandwichBakeLayer: no plate or no bread pictures");
    return;
  }
  holdInput(true);                // until the plate has arrived
  for (int n = 1; n >= 0; --n) {  // slice 0 ends on top
    eng::Sprite* slice = eng::Sprite::create(breadPictures_[n]);
    if (!slice) {
      ENG_LOGW("SandwichBakeLayer: no picture %s", breadPictures_[n].c_str());
      continue;
    }
    slice->setCascadeOpacityEnabled(false);  // the lifted look stays seen while the slice is clear
    slice->setPosition(plate->getContentSize().toVec2() * 0.5f);
    // moveEnd reads the tag to pick the place in the toaster.
    slice->setTag(n);
    slice->setName(n == 0 ? "plate_whitebread0" : "plate_whitebread1");
    plate->addChild(slice);
    // Both slices use picture 1 for the lifted look. It is a child of the slice, so it follows the
    // drag without being moved itself.
    if (eng::Sprite* lifted = eng::Sprite::create(breadPictures_[1])) {
      lifted->setName("moving");
      lifted->setPosition(slice->getContentSize().toVec2() * 0.5f);
      lifted->setVisible(false);
      slice->addChild(lifted);
    }
    eng::Ptr<TouchMoveComponent> drag = eng::createAutoreleased<TouchMoveComponent>();
    if (!drag) continue;
    drag->setTarget(VexRect::create(dropRect_));
    drag->setMoveType(TouchMoveComponent::kMoveBackToStart);
    drag->addListners(ComponentEvents::kTouchMove,
                      [this](VexComponent* c, OperateListner* l) { move(c, l); });
    drag->addListners(ComponentEvents::kTouchCancel,
                      [this](VexComponent* c, OperateListner* l) { cancle(c, l); });
    drag->addListners(ComponentEvents::kTouchEnd,
                      [this](VexComponent* c, OperateListner* l) { moveEnd(c, l); });
    slice->addComponent(drag.get());
    sliceDrags_.push_back(drag);
  }
  ActionHelper::showBezier(
      plate, plate->getPosition(), ActionHelper::Left,
      [this] {
        // World positions are converted to the space of the prompt's parent, where the finger's
        // path from plate to toaster is run.
        if (prompt_ && prompt_->getParent() && node("machine")) {
          eng::Node* parent = prompt_->getParent();
          ActionHelper::runBezierMoveHideAction(
              prompt_.get(), parent->convertToNodeSpace(NodeTreeHelper::getWorldPosition(node("plate"))),
              parent->convertToNodeSpace(NodeTreeHelper::getWorldPosition(node("machine"))), 1.3f);
        }
        holdInput(false);
        waitForSlice();
      },
      1.25f);
  plate->setVisible(true);
}

// A slice still lies on the plate: the finger takes it into the toaster.
void SandwichBakeLayer::waitForSlice() {
  if (hint_ && node("plate"))
    hint_->waitToDrag(NodeTreeHelper::getWorldPosition(node("plate")), dropRect_.center(),
                      IdleHint::Kind::Drag);
}

// Swaps the looks during a drag: the slice turns clear and its "moving" child shows. Repeating
// this on every move changes nothing further.
void SandwichBakeLayer::move(VexComponent* component, OperateListner*) {
  eng::Node* slice = component ? component->getOwner() : nullptr;
  if (!slice) return;
  slice->setOpacity(0);
  if (eng::Node* lifted = slice->getChildByName("moving")) lifted->setVisible(true);
}

void SandwichBakeLayer::cancle(VexComponent* component, OperateListner*) {
  eng::Node* slice = component ? component->getOwner() : nullptr;
  if (!slice) return;
  // The delayed call holds its own reference, so the slice can still be used when the 0.15 s are
  // over. After that the flat look returns and the lifted one goes.
  eng::Ptr<eng::Node> keep(slice);
  ActionHelper::delayFunc(0.15f, slice, [keep] {
    keep->setOpacity(255);
    if (eng::Node* lifted = keep->getChildByName("moving")) lifted->setVisible(false);
  });
}

void SandwichBakeLayer::moveEnd(VexComponent* component, OperateListner*) {
  // Holds the slice through this method, since removeFromParent below may drop the last other
  // reference to it.
  eng::Ptr<eng::Node> slice(component ? component->getOwner() : nullptr);
  if (!slice) return;
  component->setEnabled(false);
  stopPrompt();
  const int t = slice->getTag();
  const std::string name = inToast(t);
  eng::Node* toast = node(name);
  const std::vector<std::string> front = SandwichFoodData::getBakeFrontPath();
  // The slice in the toaster starts with the first front picture, which is also the first frame of
  // the browning in startToasting.
  if (toast && !front.empty()) studioLayer_->changeNode(name, front[0]);
  toast = node(name);  // changeNode may put a new node in its place
  slice->removeFromParent();
  ++slicesIn_;
  // The plate goes and the toaster moves once both slices are in, whichever went first: leaving
  // with a slice still on the plate would toast one slice only.
  const bool last = slicesIn_ == 2;
  if (last) {
    if (hint_) hint_->stop();  // the toaster moves; the lever's wait comes next
  } else {
    waitForSlice();
  }
  if (last)
    if (eng::Node* plate = node("plate")) ActionHelper::hide(plate, ActionHelper::Left, nullptr, false, 0.8f);
  SoundPlayer::getInstance()->playEffect(kFlyInSound);
  // The tag indexes toastHome_, which is used here for slices 0 and 1. Without a usable place
  // there is no flight to wait for, so the last slice moves on at once.
  if (!toast || t < 0 || t > 1) {
    if (last) bothSlicesIn();
    return;
  }
  toast->setVisible(true);
  // In flight the slice is above the toaster's front at level 4. After 0.3 s of the 0.5 s flight
  // it drops to level 1 or 3, so it sinks in behind the front.
  toast->setLocalZOrder(5);
  eng::Ptr<eng::Node> keep(toast);
  ActionHelper::delayFunc(0.3f, toast, [keep, t] { keep->setLocalZOrder(2 * t + 1); });
  toast->setPosition({-3.7016f, 279.4375f});
  // The curve starts where the slice was just placed and ends kLeverTravel above its resting
  // place, because pulling the lever later lowers the slices by that distance.
  eng::FiniteAction* curve = BezierCreator::createAction(
      {eng::Vec2(-3.7016f, 279.4375f), eng::Vec2(88.9586f, 535.8911f), eng::Vec2(187.2346f, 519.9797f),
       toastHome_[t] + eng::Vec2(0, kLeverTravel)},
      0.5f);
  // Only the second slice to arrive starts the next stage, and only after its flight, so the
  // toaster does not move while a slice is still on its way.
  toast->runAction(eng::sequence({curve, eng::call([this, last] {
                                    if (last) bothSlicesIn();
                                  })}));
  // Starts a little larger and turned by 135 degrees; both even out over the same 0.5 s as the
  // flight.
  toast->setScale(1.1f);
  toast->setRotation(-135);
  toast->runAction(eng::scaleTo(0.5f, 1));
  toast->runAction(eng::rotateTo(0.5f, 0));
}

// Both slices are in: the toaster comes to the middle, then the lever.
void SandwichBakeLayer::bothSlicesIn() {
  eng::Node* machine = node("machine");
  if (!machine) {
    startLever();
    return;
  }
  // Growth and jump run side by side for 0.9 s. The lever stage hangs on the jump, so the lever's
  // position is read after the toaster has stopped.
  machine->runAction(eng::scaleTo(0.9f, 1.1f));
  machine->runAction(eng::sequence(
      {eng::jumpTo(0.9f, {320, machine->getPositionY() - 100}, 80, 1), eng::call([this] { startLever(); })}));
}

// A scene without a lever goes straight to the button.
void SandwichBakeLayer::startLever() {
  eng::Node* lever = node("machinebtn");
  if (!lever) {
    armButton();
    return;
  }
  if (prompt_ && prompt_->getParent()) {
    eng::Vec2 from =
        prompt_->getParent()->convertToNodeSpace(NodeTreeHelper::getWorldPosition(node("machinebtn")));
    // The finger shows the pull: from the lever down by the full travel.
    ActionHelper::runMoveHideAction(prompt_.get(), from, from - eng::Vec2(0, kLeverTravel), 0.8f);
  }
  leverDrag_ = eng::createAutoreleased<TouchLineComonent>();
  if (!leverDrag_) return;
  leverDrag_->setDirection({0, 1});
  leverDrag_->addListners(ComponentEvents::kTouchMove, [this](VexComponent*, OperateListner* l) {
    leverMoved(l->data.value<eng::Vec2>());
  });
  lever->addComponent(leverDrag_.get());
  if (hint_) {
    eng::Vec2 top = NodeTreeHelper::getWorldPosition(node("machinebtn"));
    hint_->waitToDrag(top, top - eng::Vec2(0, kLeverTravel), IdleHint::Kind::Drag);
  }
}

// Moves lever and slices together. The new height is clamped first and the slices get the distance
// really moved, so they stay level with the lever. Taking a home of 200 and a travel of 50 as an
// example, a lever at 160 pulled by -30 stops at 150, and the slices go down by 10, not 30.
void SandwichBakeLayer::leverMoved(eng::Vec2 movement) {
  eng::Node* lever = node("machinebtn");
  if (!lever || !leverDrag_ || !leverDrag_->isEnabled()) return;
  stopPrompt();
  const float bottom = leverHomeY_ - kLeverTravel;
  const float y = std::clamp(lever->getPositionY() + movement.y, bottom, leverHomeY_);
  const float dy = y - lever->getPositionY();
  lever->setPositionY(y);
  for (int t = 0; t < 2; ++t)
    if (eng::Node* toast = node(inToast(t))) toast->setPositionY(toast->getPositionY() + dy);
  // The exact comparison works because clamp returns the bottom value itself once the pull reaches
  // it. armButton then disables the drag, so later movements are ignored.
  if (y == bottom) armButton();
}

// Hands control from the lever to the button: the lever is locked before the button is enabled, so
// the slices cannot be raised again.
void SandwichBakeLayer::armButton() {
  if (leverDrag_) leverDrag_->setEnabled(false);
  if (auto* button = dynamic_cast<eng::Widget*>(node("btn"))) button->setEnabled(true);
  if (hint_ && node("btn")) hint_->wait(NodeTreeHelper::getWorldPosition(node("btn")), IdleHint::Kind::Hold);
  eng::Node* arrow = node("down");
  if (!arrow) return;
  // The finger bobs 55 units below the arrow, leaving the arrow in view.
  bobPromptAt(NodeTreeHelper::getWorldPosition(arrow) - eng::Vec2(0, 55));
  ActionHelper::pulseMarker(arrow);
}

void SandwichBakeLayer::touchEnd(eng::Widget* widget) {
  // A press counts once: toasting_ is set before any animation starts, so another release during
  // the bar's entrance does nothing.
  if (!widget || widget->getName() != "btn" || toasting_) return;
  toasting_ = true;
  if (hint_) hint_->stop();
  widget->setTouchEnabled(false);
  // The press toggled the box; it shows its "on" look only at the ding.
  if (auto* box = dynamic_cast<eng::CheckBox*>(widget)) box->setSelected(false);
  stopPrompt();
  if (eng::Node* arrow = node("down")) {
    arrow->stopAllActions();
    arrow->setVisible(false);
  }
  eng::Node* bar = node("bar_bg");
  // Toasting waits for the progress bar to arrive, or starts at once when the scene has none.
  if (!bar) {
    startToasting();
    return;
  }
  bar->setVisible(true);
  ActionHelper::showBackInOut(
      bar, bar->getPosition(), ActionHelper::Top, [this] { startToasting(); }, 1.1f);
}

void SandwichBakeLayer::startToasting() {
  // -1 means that no loop is playing; the id is kept so that toasted can stop this very loop.
  if (loopSoundId_ == -1) loopSoundId_ = SoundPlayer::getInstance()->playEffectLoop(kOvenSound);
  const std::vector<std::string> pictures = SandwichFoodData::getBakeFrontPath();
  bool animated = false;
  // Both slices play the same frames, but only slice 1 reports the end, so toasted is called once
  // and not once per slice.
  for (int t = 0; t < 2; ++t) {
    eng::Node* toast = node(inToast(t));
    if (!toast) continue;
    eng::Animation* animation = eng::Animation::create();
    for (const std::string& picture : pictures)
      if (!animation->addFrameFromFile(picture))
        ENG_LOGW("SandwichBakeLayer: no picture %s", picture.c_str());
    // The browning lasts the number of loaded frames times kToastStepTime, while the bar fills
    // over kToastTime; changing the pictures or either time affects how well they match.
    animation->setDelayPerFrame(kToastStepTime);
    if (t == 0) {
      toast->runAction(eng::animate(animation));
    } else {
      animated = true;
      toast->runAction(eng::sequence({eng::animate(animation), eng::call([this] { toasted(); })}));
    }
  }
  if (eng::Node* bar = node("bar")) bar->runAction(LoadingTo::create(kToastTime, 100));
  ActionHelper::delayFunc(kSmokeDelay, this, [this] {
    if (auto* smoke = dynamic_cast<eng::ParticleSystem*>(node("smoke"))) {
      smoke->reset();
      smoke->start();
    }
  });
  // Without slice 1 no animation reports the end, so a timer of the bar's length does it.
  if (!animated) ActionHelper::delayFunc(kToastTime, this, [this] { toasted(); });
}

void SandwichBakeLayer::toasted() {
  if (loopSoundId_ != -1) {
    SoundPlayer::getInstance()->stopEffectLoop(loopSoundId_);
    // Back to "no loop", so the same id is not stopped twice.
    loopSoundId_ = -1;
  }
  SoundPlayer::getInstance()->playEffect(kDingSound);
  if (auto* box = dynamic_cast<eng::CheckBox*>(node("btn"))) box->setSelected(true);
  // Lever and slices rise by the same amount with the same easing, so they move as one.
  for (const char* name : {"machinebtn", "in_toast0", "in_toast1"})
    if (eng::Node* n = node(name)) n->runAction(eng::easeBackOut(eng::moveBy(0.6f, {0, kPopUp})));
  if (eng::Node* bar = node("bar_bg")) ActionHelper::hide(bar, ActionHelper::Top, nullptr, false, 0.8f);
  eng::Node* machine = node("machine");
  if (!machine) {
    leave();
    return;
  }
  // The toaster grows to 1.25 in 0.9 s and the celebration lasts 1.8 s; its callback leaves the
  // screen. Without a toaster there is nothing to celebrate on, so the code above leaves directly.
  particleLayer::celebrate(
      this, machine, 0.9f, 1.25f, 1.8f, [this] { leave(); }, 0);
  // Runs alongside the growth for the same 0.9 s and ends 20 to the right of and 70 above the
  // present place.
  machine->runAction(eng::jumpTo(0.9f, machine->getPosition() + eng::Vec2(20, 70), 100, 1));
}

void SandwichBakeLayer::leave() {
  // The first call wins; a repeated one does not turn the page again.
  if (left_) return;
  left_ = true;
  auto next = [] { MainScene::turnToScreen(kNextScreen, MainScene::kPageTurnLong); };
  // The continuation captures nothing from this layer, so it does not depend on the layer still
  // existing when the gate runs it.
  Vex_adLoadingLayer::moveOnThroughGate(next, Vex_adLoadingLayer::WhenNoGate::Keep);
}
