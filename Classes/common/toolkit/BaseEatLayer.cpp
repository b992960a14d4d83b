#include "common/toolkit/BaseEatLayer.h"

#include "AblumLayer.h"
#include "FoodData.h"
#include "MainScene.h"
#include "base/log.h"
#include "common/ads/AdLoadingLayerBase.h"
#include "common/ads/Vex_adLoadingLayer.h"
#include "common/component/ComponentEvents.h"
#include "common/component/DynClassInfo.h"
#include "common/component/TouchNodeComponent.h"
#include "common/framework/ActionHelper.h"
#include "common/framework/SoundPlayer.h"
#include "common/toolkit/CheckEatPercent.h"
#include "common/toolkit/EatSprite.h"
#include "platform/file_utils.h"
#include "render/sprite.h"
#include "ui/widget.h"

const char* BaseEatLayer::name() const {
  return getClassInfo() ? getClassInfo()->className.c_str() : "eating screen";
}

bool BaseEatLayer::loadEatScene(const char* path) {
  if (loadStudioLayer(path)) {
    // The title comes in once, when the food has landed; until then it is not there at all.
    if (eng::Node* title = node("title")) title->setVisible(false);
    return true;
  }
  ENG_LOGW("%s: %s could not be loaded", name(), path);
  return false;
}

void BaseEatLayer::addEatChecker(eng::Size renderSize) {
  CheckEatPercent* checker = CheckEatPercent::create();
  if (!checker) return;
  checker->setCheckPercent(kCheckInterval);
  checker->setRenderSize(renderSize);
  if (addComponent(checker)) {
    checker_ = checker;
    checker_->setEnabled(false);
  }
}

void BaseEatLayer::onEnterTransitionDidFinish() {
  BaseStepLayer::onEnterTransitionDidFinish();
  if (!studioLayer_) return;
  holdInput(true);
  if (eng::Node* again = node("eat_again")) eatAgainAt_ = again->getPosition();
  enterEating();
}

void BaseEatLayer::initFood() {
  if (foodBuilt_) return;
  foodBuilt_ = true;
  buildFood();
}

eng::Ptr<EatSprite> BaseEatLayer::makeEatSprite(eng::Node* host, eng::Sprite* picture,
                                                const char* bitePicture, const char* biteSound, int z) {
  if (!host) return nullptr;
  eng::Ptr<EatSprite> eat(eng::createAutoreleased<EatSprite>());
  if (!eat) return nullptr;
  eat->setCheckEnable(false);
  eat->setEnable(picture != nullptr);  // nothing to bite without a picture
  eat->bitePicture = bitePicture;
  eat->biteParticle = kBiteParticle;
  eat->biteSound = biteSound;
  if (picture) {
    picture->setPosition(host->getContentSize().toVec2() * 0.5f);
    eat->addSprite(picture);
  }
  host->addChild(eat.get(), z);
  if (picture) eat->CloneSprite();
  return eat;
}

EatSprite* BaseEatLayer::addEatSprite(eng::Node* host, eng::Sprite* picture, const char* bitePicture,
                                      const char* biteSound, int z) {
  eng::Ptr<EatSprite> eat = makeEatSprite(host, picture, bitePicture, biteSound, z);
  if (!eat) return nullptr;
  eats_.push_back(eat);
  if (checker_) checker_->addCheckNode(eat.get());
  return eat.get();
}

EatSprite* BaseEatLayer::addSavedDish(const char* moduleName) {
  eng::Node* container = node("eatContainer");
  if (!container) return nullptr;
  if (FoodData::getModuleName() != moduleName)
    ENG_LOGW("%s: the dish being made is %s; the picture of %s is shown", name(),
             FoodData::getModuleName().c_str(), moduleName);
  const std::string path = eng::FileUtils::get().getWritablePath() + moduleName + ".png";
  eng::Sprite* picture = eng::Sprite::create(path);
  // Without the picture there is nothing to bite; the screen never ends by eating.
  if (!picture) ENG_LOGW("%s: no picture at %s", name(), path.c_str());
  return addEatSprite(container, picture);
}

eng::Ptr<TouchNodeComponent> BaseEatLayer::addDrinkTouch(eng::Node* area,
                                                         std::function<void(bool)> drinking) {
  if (!area) return nullptr;
  eng::Ptr<TouchNodeComponent> touch = eng::createAutoreleased<TouchNodeComponent>();
  if (!touch) return nullptr;
  TouchNodeComponent* component = touch.get();
  touch->addListners(ComponentEvents::kTouchBegan, [component, drinking](VexComponent*, OperateListner*) {
    component->playSound();
    drinking(true);
  });
  touch->addListners(ComponentEvents::kTouchCancel, [component, drinking](VexComponent*, OperateListner*) {
    component->stopSound();
    drinking(false);
  });
  touch->addListners(ComponentEvents::kTouchEnd, [component, drinking](VexComponent*, OperateListner*) {
    component->playSound();
    component->stopSound();
    drinking(false);
  });
  area->addComponent(component);
  return touch;
}

void BaseEatLayer::flyInPlate(eng::Node* plate, int from, bool withSound) {
  if (!plate) {
    onPlateArrived();
    return;
  }
  ActionHelper::showBezier(
      plate, plate->getPosition(), from, [this] { onPlateArrived(); }, kPlateIn);
  plate->setVisible(true);
  if (withSound) SoundPlayer::getInstance()->playEffect(kFlyInSound);
}

void BaseEatLayer::onPlateArrived() {
  holdInput(false);
  if (checker_) {
    checker_->setEnabled(true);
    checker_->eatCallback = [this](float eaten) { onEaten(eaten); };
  }
  if (eng::Node* title = node("title")) ActionHelper::showTitle(title, ActionHelper::Top);
}

void BaseEatLayer::onEaten(float fraction) {
  if (foodEaten_ || fraction <= eatenEnough_) return;
  if (checker_) checker_->eatCallback = nullptr;  // fires once
  foodEaten_ = true;
  onFoodEaten();
}

void BaseEatLayer::checkEnd() {
  if (checker_) checker_->eatCallback = nullptr;
  if (eng::Node* next = node("btn_next")) {
    ActionHelper::showBackInOut(next, next->getPosition(), ActionHelper::Right, nullptr, kButtonIn);
    next->setVisible(true);
  }
  eng::Node* again = node("eat_again");
  if (again && !again->isVisible()) {
    studioLayer_->playNodeSound(again->getName());
    // It flies in over the food: while it crosses, a tap meant for the food must not press it,
    // so it takes touches only once it has landed beside the food.
    auto* widget = dynamic_cast<eng::Widget*>(again);
    if (widget) widget->setEnabled(false);
    eng::Ptr<eng::Widget> keep(widget);
    ActionHelper::showBackInOut(
        again, eatAgainAt_, ActionHelper::Top,
        [keep] {
          if (keep) keep->setEnabled(true);
        },
        kButtonIn);
    again->setVisible(true);
  }
}

void BaseEatLayer::saveAbumle() {
  // The album holds the input itself while it comes in; this screen keeps none for it, or the
  // album's buttons would stay dead behind this screen's hold.
  if (!AblumLayer::showSnapshotOf(this, node("uiLayer"), kAlbumZOrder)) {
    ENG_LOGW("%s: no photo could be taken", name());
    return;
  }
  SoundPlayer::getInstance()->playEffect(kPopUpSound);
}

void BaseEatLayer::touchEnd(eng::Widget* widget) {
  if (!widget) return;
  const std::string& button = widget->getName();
  if (button == "btn_pre") {
    // Back to the screen this one was pushed over; with nothing below the screen stays.
    MainScene::popScreen();
  } else if (button == "btn_camer") {
    saveAbumle();
    SoundPlayer::getInstance()->playEffect(kCameraSound);
  } else if (button == "eat_again") {
    eatAgain();
  } else if (button == "btn_next") {
    goNext();
  }
}

void BaseEatLayer::eatAgain() {
  const std::string again = name();  // this screen may be gone when the gate is done
  // Kept even while a full-screen advert shows: that advert's gate runs it when it is done.
  AdLoadingLayerBase::loadingDoneCallback = [again] {
    AdLoadingLayerBase::loadingDoneCallback = nullptr;
    MainScene::replaceScreenByName(again);
  };
  Vex_adLoadingLayer::openGate();
}

void BaseEatLayer::goNext() {
  // Recorded before anything else can fail: the dish is made once the player chose Next.
  FoodData::saveMakdeFood();
  openScreen(FoodData::isMadeAllFood() ? kTrayScreen : kChooserScreen);
}

void BaseEatLayer::openScreen(const char* className) {
  auto* next = dynamic_cast<BaseStepLayer*>(DynObject::createDynObject(className));
  if (!next) {
    ENG_LOGW("%s: no screen %s", name(), className);
    return;
  }
  MainScene::replaceScreen(next, MainScene::Transition::PageTurn, MainScene::kPageTurnShort, true);
}

void BaseEatLayer::onExitTransitionDidStart() {
  BaseStepLayer::onExitTransitionDidStart();
  if (checker_) checker_->eatCallback = nullptr;
  for (auto& eat : eats_) {
    eat->biteCallback = nullptr;
    eat->removeFromParent();
  }
  eats_.clear();
}
