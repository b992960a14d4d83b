#include "Sandwich/SandwichEatLayer.h"

#include "AblumLayer.h"
#include "ActionHelper.h"
#include "AdLoadingLayerBase.h"
#include "CheckEatPercent.h"
#include "EatSprite.h"
#include "FoodData.h"
#include "MainScene.h"
#include "RegistHelp.h"
#include "Sandwich/SandwichFoodData.h"
#include "SoundPlayer.h"
#include "StudioLayer.h"
#include "Vex_adLoadingLayer.h"
#include "actions/actions.h"
#include "base/log.h"
#include "core/engine.h"
#include "events/event_dispatcher.h"
#include "platform/file_utils.h"
#include "render/progress_bar.h"
#include "render/render_target.h"
#include "render/sprite.h"
#include "ui/widget.h"

DYN_IMPLEMENT_CLASS(SandwichEatLayer)
REGIST_SCREEN(SandwichEatLayer)

SandwichEatLayer* SandwichEatLayer::create() { return dynamic_cast<SandwichEatLayer*>(createObject()); }

eng::Node* SandwichEatLayer::node(const std::string& name) const {
  return studioLayer_ ? studioLayer_->getNodeByName(name) : nullptr;
}

bool SandwichEatLayer::init() {
  if (!BaseStepLayer::init()) return false;
  entryButtons_ = {"btn_pre", "btn_home", "btn_camer"};
  foodEaten_ = false;
  if (!loadStudioLayer(kSceneFile)) {
    ENG_LOGW("SandwichEatLayer: %s could not be loaded", kSceneFile);
    return true;  // an empty screen; nothing to eat
  }
  if (eng::Node* plate = node("plate")) plate->setVisible(false);
  CheckEatPercent* checker = CheckEatPercent::create();
  if (checker) {
    checker->setCheckPercent(kCheckInterval);
    if (eng::Node* container = node("eatContainer")) checker->setRenderSize(container->getContentSize());
    if (addComponent(checker)) {
      checker_ = checker;
      checker_->setEnabled(false);
    }
  }
  return true;
}

void SandwichEatLayer::setInput(bool on) {
  eng::Engine::get().eventDispatcher().setEnabled(on);
  inputOff_ = !on;
}

void SandwichEatLayer::onEnterTransitionDidFinish() {
  BaseStepLayer::onEnterTransitionDidFinish();
  if (!studioLayer_) return;
  setInput(false);
  if (eng::Node* again = node("eat_again")) eatAgainAt_ = again->getPosition();
  initFood();
}

void SandwichEatLayer::initFood() {
  if (foodBuilt_) return;
  foodBuilt_ = true;
  // The stick the decoration screen stored: its position is already in the plate's space.
  eng::Node* plateNode = node("plate");
  if (eng::Node* stick = SandwichFoodData::getDecoration(SandwichFoodData::kStickCategory)) {
    if (plateNode) {
      eng::Ptr<eng::Node> keep(stick);  // the map holds it too; kept while it changes parent
      stick->removeFromParent();
      plateNode->addChild(stick);
    }
  }
  eng::Node* container = node("eatContainer");
  if (container) {
    eng::Ptr<EatSprite> eat(new EatSprite());
    eat->release();  // the Ptr holds the one reference
    if (eat->init()) {
      eat->biteCallback = [this] { pullOutStick(); };
      eat->setCheckEnable(false);
      eat->setEnable(false);  // until there is a sandwich to bite
      eat->bitePicture = kBitePicture;
      eat->biteParticle = kBiteParticle;
      eat->biteSound = kBiteSound;
      eats_.push_back(eat);
      container->addChild(eat.get());
      // Always the sandwich's picture: opened on its own (developer list) the current dish may be
      // another one, whose picture is not a sandwich.
      if (FoodData::getModuleName() != kModuleName)
        ENG_LOGW("SandwichEatLayer: the dish being made is %s; the sandwich's picture is shown", FoodData::getModuleName().c_str());
      const std::string path = eng::FileUtils::get().getWritablePath() + kModuleName + ".png";
      if (eng::Sprite* sandwich = eng::Sprite::create(path)) {
        sandwich->setPosition(container->getContentSize().toVec2() * 0.5f);
        eat->addSprite(sandwich);
        eat->setEnable(true);
        eat->CloneSprite();
      } else {
        // Without the picture there is nothing to bite; the screen never ends by eating.
        ENG_LOGW("SandwichEatLayer: no sandwich picture at %s", path.c_str());
      }
      if (checker_) checker_->addCheckNode(eat.get());
    }
  }

  eng::Node* plate = plateNode;
  if (!plate) {
    onPlateArrived();
    return;
  }
  ActionHelper::showBezier(plate, plate->getPosition(), 2, [this] { onPlateArrived(); }, kPlateIn);
  plate->setVisible(true);
  SoundPlayer::getInstance()->playEffect(kFlyInSound);
}

void SandwichEatLayer::pullOutStick() {
  for (auto& eat : eats_) eat->biteCallback = nullptr;  // the stick comes out once
  auto* stick = dynamic_cast<eng::ProgressBar*>(SandwichFoodData::getDecoration(SandwichFoodData::kStickCategory));
  if (!stick || !stick->getParent() || !stick->getSprite()) return;
  stick->setVisible(false);
  eng::Sprite* flying = eng::Sprite::createWithSpriteFrame(stick->getSprite()->getSpriteFrame());
  if (!flying) return;
  eng::Node* parent = stick->getParent();
  flying->setName("stick_out");
  flying->setPosition(stick->getPosition());
  flying->setScaleX(stick->getScaleX());
  flying->setScaleY(stick->getScaleY());
  parent->addChild(flying, stick->getLocalZOrder());
  // The upper right corner of the screen, in the stick's parent's space.
  const eng::Vec2 corner = parent->convertToNodeSpace(convertToWorldSpace(getContentSize().toVec2()));
  flying->runAction(eng::group({
      eng::sequence({eng::rotateBy(kStickOut, 720), eng::removeSelf()}),
      eng::easeExpoIn(eng::moveTo(kStickOut, corner))}));
}

void SandwichEatLayer::onPlateArrived() {
  setInput(true);
  if (checker_) {
    checker_->setEnabled(true);
    checker_->eatCallback = [this](float eaten) { onEaten(eaten); };
  }
  if (eng::Node* title = node("title")) ActionHelper::showTitle(title, ActionHelper::Top);
}

void SandwichEatLayer::onEaten(float fraction) {
  if (foodEaten_ || fraction <= kEatenEnough) return;
  if (checker_) checker_->eatCallback = nullptr;  // fires once
  foodEaten_ = true;
  checkEnd();
}

void SandwichEatLayer::checkEnd() {
  if (checker_) checker_->eatCallback = nullptr;
  if (eng::Node* next = node("btn_next")) {
    ActionHelper::showBackInOut(next, next->getPosition(), ActionHelper::Right, nullptr, kButtonIn);
    next->setVisible(true);
  }
  eng::Node* again = node("eat_again");
  if (again && !again->isVisible()) {
    studioLayer_->playNodeSound(again->getName());
    ActionHelper::showBackInOut(again, eatAgainAt_, ActionHelper::Top, nullptr, kButtonIn);
    again->setVisible(true);
    if (auto* widget = dynamic_cast<eng::Widget*>(again)) widget->setEnabled(true);
  }
}

void SandwichEatLayer::saveAbumle() {
  setInput(false);
  if (!AblumLayer::showSnapshotOf(this, node("uiLayer"), kAlbumZOrder)) {
    // No photo to show: the screen stays usable rather than locked.
    ENG_LOGW("SandwichEatLayer: no photo could be taken");
    setInput(true);
    return;
  }
  SoundPlayer::getInstance()->playEffect(kPopUpSound);
}

void SandwichEatLayer::touchEnd(eng::Widget* widget) {
  if (!widget) return;
  const std::string& name = widget->getName();
  if (name == "btn_pre") {
    // Pushed over the decoration screen, which comes back; opened on its own (developer list)
    // nothing lies below, and popping the only scene would leave nothing on screen.
    if (eng::Engine::get().getSceneCount() > 1) MainScene::popScreen();
  } else if (name == "btn_camer") {
    saveAbumle();
    SoundPlayer::getInstance()->playEffect(kCameraSound);
  } else if (name == "eat_again") {
    eatAgain();
  } else if (name == "btn_next") {
    goNext();
  }
}

void SandwichEatLayer::eatAgain() {
  Vex_adLoadingLayer::moveOnThroughGate([] {
    AdLoadingLayerBase::loadingDoneCallback = nullptr;
    MainScene::replaceScreen(SandwichEatLayer::create(), MainScene::Transition::None, 0);
  });
}

void SandwichEatLayer::goNext() {
  // Recorded before anything else can fail: the sandwich is made once the player chose Next.
  FoodData::saveMakdeFood();
  const char* nextName = FoodData::isMadeAllFood() ? kTrayScreen : kChooserScreen;
  auto* next = dynamic_cast<BaseStepLayer*>(DynObject::createDynObject(nextName));
  if (!next) {
    ENG_LOGW("SandwichEatLayer: no screen %s", nextName);
    return;
  }
  MainScene::replaceScreen(next, MainScene::Transition::PageTurn, MainScene::kPageTurnShort, true);
}

void SandwichEatLayer::onExitTransitionDidStart() {
  BaseStepLayer::onExitTransitionDidStart();
  if (checker_) checker_->eatCallback = nullptr;
  for (auto& eat : eats_) eat->removeFromParent();
  eats_.clear();
}

void SandwichEatLayer::onExit() {
  // The input is global: leaving while the bowl flies in must not take it along.
  if (inputOff_) setInput(true);
  BaseStepLayer::onExit();
}
