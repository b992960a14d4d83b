/*
 * Lets the child choose one filling for the sandwich. The buttons start hidden; after the screen
 * has entered they drop in one by one, and the end of the last drop unblocks taps and starts the
 * idle hint. A tap on a filling stores its name in SandwichFoodData, then the growth, the jump and
 * the celebration run on timers that end by opening the frying step. picked_ is set by the first
 * accepted tap and turns later taps away.
 */
#include "Sandwich/SandwichChooseLayer.h"

#include <algorithm>

#include "MainScene.h"
#include "RegistHelp.h"
#include "Sandwich/SandwichFoodData.h"
#include "Sandwich/SandwichFryLayer.h"
#include "actions/actions.h"
#include "base/log.h"
#include "common/framework/ActionHelper.h"
#include "common/framework/IdleHint.h"
#include "common/framework/NodeTreeHelper.h"
#include "common/framework/SoundPlayer.h"
#include "common/framework/StepEffects.h"
#include "core/engine.h"
#include "particleLayer.h"
#include "ui/widget.h"

DYN_IMPLEMENT_CLASS(SandwichChooseLayer)
REGIST_SCREEN(SandwichChooseLayer)

SandwichChooseLayer* SandwichChooseLayer::create() {
  return dynamic_cast<SandwichChooseLayer*>(createObject());
}

eng::Scene* SandwichChooseLayer::createScene() { return MainScene::sceneWith(create()); }

SandwichChooseLayer::~SandwichChooseLayer() = default;

bool SandwichChooseLayer::init() {
  if (!BaseStepLayer::init()) return false;
  // A failed load still returns true: the screen exists but stays empty, and the entry and touch
  // methods give up when studioLayer_ is null.
  if (!loadStudioLayer(kSceneFile)) {
    ENG_LOGW("SandwichChooseLayer: %s could not be loaded", kSceneFile);
    return true;
  }
  StepEffects::takeFingerAsPrompt(this, prompt_, node("finger"));
  for (const std::string& filling : SandwichFoodData::getAllFlavor())
    if (eng::Node* button = node(filling)) button->setVisible(false);
  hint_ = IdleHint::create(IdleHint::Kind::Hold);
  if (hint_) addChild(hint_.get());
  return true;
}

void SandwichChooseLayer::onEnterTransitionDidFinish() {
  BaseStepLayer::onEnterTransitionDidFinish();
  if (!studioLayer_) return;
  studioLayer_->setIsChange(true);
  const int count = int(SandwichFoodData::getAllFlavor().size());
  // With three fillings and a gap of 0.2 s the drops start at 0, 0.2 and 0.4 s; the last one takes
  // 0.9 s, so taps are allowed from about 1.3 s.
  for (int k = 0; k < count; ++k) {
    if (k == 0)
      dropIn(k);
    else
      ActionHelper::delayFunc(k * kDropGap, this, [this, k] { dropIn(k); });
  }
}

void SandwichChooseLayer::dropIn(int k) {
  const auto& fillings = SandwichFoodData::getAllFlavor();
  const bool last = k + 1 == int(fillings.size());
  SoundPlayer::getInstance()->playEffect(kFlyInSound);
  eng::Node* button = node(fillings[k]);
  if (!button) {
    // A missing button must not keep the others blocked for ever.
    ENG_LOGW("SandwichChooseLayer: no button %s", fillings[k].c_str());
    if (last) waitForPick();
    return;
  }
  // The callback holds its own reference, so the button still exists when its drop ends.
  eng::Ptr<eng::Node> keep(button);
  ActionHelper::showBackOut(
      button, button->getPosition(), ActionHelper::Top,
      [this, keep, last] {
        keep->runAction(ActionHelper::getScaleBtnAction());
        if (last) waitForPick();
      },
      kDropTime);
  button->setVisible(true);
}

// Every button is in: they take taps, and a quiet child is shown the first filling.
void SandwichChooseLayer::waitForPick() {
  if (!studioLayer_ || picked_) return;
  studioLayer_->setIsChange(false);
  if (!hint_) return;
  for (const std::string& filling : SandwichFoodData::getAllFlavor())
    if (eng::Node* button = node(filling); button && button->getParent()) {
      hint_->wait(NodeTreeHelper::getWorldPosition(button));
      return;
    }
}

void SandwichChooseLayer::touchEnd(eng::Widget* widget) {
  if (!widget || picked_ || !studioLayer_) return;
  const std::string name = widget->getName();
  const auto& fillings = SandwichFoodData::getAllFlavor();
  if (std::find(fillings.begin(), fillings.end(), name) == fillings.end()) return;
  picked_ = true;
  if (hint_) hint_->stop();
  widget->setLocalZOrder(1);
  studioLayer_->setIsChange(true);
  holdInput(true);  // from the pick until the next screen
  SandwichFoodData::setFlavor(name);

  // Left running, the pulse would work against the growth started next.
  widget->stopAllActions();  // the idle pulse
  widget->runAction(eng::scaleTo(kPickTime, kPickScale));
  // Timed on the screen: the button's own actions may be touched by its press animation.
  runAction(eng::sequence({eng::delay(kPickTime), eng::call([this] {
                             if (particleLayer* party = particleLayer::create())
                               addChild(party, kCelebrateZOrder);
                           }),
                           eng::delay(kCelebrateTime), eng::call([this] { leave(); })}));
  if (eng::Node* parent = widget->getParent()) {
    // jumpTo works in the parent's coordinates, so the screen's centre is converted first. Jump
    // and growth both take kPickTime and end together, just as the celebration starts.
    eng::Vec2 centre = parent->convertToNodeSpace(NodeTreeHelper::getWorldCentre(this));
    widget->runAction(eng::jumpTo(kPickTime, centre, kJumpHeight, 1));
  }
}

void SandwichChooseLayer::leave() {
  // Pairs with the hold taken in touchEnd and comes before the next step is made, so a failure
  // below does not leave that hold in place.
  holdInput(false);
  SandwichFryLayer* next = SandwichFryLayer::create();
  if (!next) {
    ENG_LOGW("SandwichChooseLayer: the frying step could not be made");
    return;
  }
  MainScene::replaceScreen(next, MainScene::Transition::PageTurn, MainScene::kPageTurnShort);
}
