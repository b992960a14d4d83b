#include "Juice/JuiceEatLayer.h"

#include "ActionHelper.h"
#include "AblumLayer.h"
#include "EatSprite.h"
#include "FoodData.h"
#include "Juice/JuiceFoodData.h"
#include "MainScene.h"
#include "RegistHelp.h"
#include "SoundPlayer.h"
#include "StudioLayer.h"
#include "Vex_adLoadingLayer.h"
#include "AdLoadingLayerBase.h"
#include "actions/actions.h"
#include "base/log.h"
#include "component/ComponentEvents.h"
#include "component/TouchNodeComponent.h"
#include "core/engine.h"
#include "events/event_dispatcher.h"
#include "render/render_target.h"
#include "render/sprite.h"
#include "ui/widget.h"

DYN_IMPLEMENT_CLASS(JuiceEatLayer)
REGIST_SCREEN(JuiceEatLayer)

namespace {
const char* const kSlideButtons[] = {"btn_home", "btn_camer", "btn_pre"};
}

JuiceEatLayer* JuiceEatLayer::create() { return dynamic_cast<JuiceEatLayer*>(createObject()); }

eng::Node* JuiceEatLayer::node(const std::string& name) const {
  return studioLayer_ ? studioLayer_->getNodeByName(name) : nullptr;
}

bool JuiceEatLayer::init() {
  if (!BaseStepLayer::init()) return false;
  entryButtons_.clear();  // this screen slides its own buttons in, each from its own side
  if (!loadStudioLayer(kSceneFile)) {
    ENG_LOGW("JuiceEatLayer: %s could not be loaded", kSceneFile);
    return true;  // an empty screen; nothing to drink
  }
  if (eng::Node* cup = node("cupDown")) cup->setVisible(false);
  // The title slides in when the glass lands; until then it is not there at all.
  if (eng::Node* title = node("title")) title->setVisible(false);
  for (const char* name : kSlideButtons)
    if (eng::Node* button = node(name)) button->setVisible(false);
  holdHint_ = IdleHint::create(IdleHint::Kind::Hold);
  if (holdHint_) addChild(holdHint_.get());
  return true;
}

void JuiceEatLayer::setInput(bool on) {
  eng::Engine::get().eventDispatcher().setEnabled(on);
  inputOff_ = !on;
}

void JuiceEatLayer::onEnterTransitionDidFinish() {
  BaseStepLayer::onEnterTransitionDidFinish();
  if (!studioLayer_) return;
  setInput(false);
  if (eng::Node* again = node("eat_again")) eatAgainAt_ = again->getPosition();
  SoundPlayer::getInstance()->playEffect(kFlyInSound);
  const int sides[] = {ActionHelper::Left, ActionHelper::Right, ActionHelper::Left};
  for (int i = 0; i < 3; ++i) {
    eng::Node* button = node(kSlideButtons[i]);
    if (!button) continue;
    ActionHelper::showBackInOut(button, button->getPosition(), sides[i], nullptr, kButtonIn);
    button->setVisible(true);
  }
  SoundPlayer::getInstance()->playEffect(kFlyInSound2);
  ActionHelper::delayFunc(kFoodDelay, this, [this] { initFood(); });
}

void JuiceEatLayer::initFood() {
  if (foodBuilt_) return;
  foodBuilt_ = true;
  for (const char* category : {"cup", "straw"}) {
    JuiceFoodData::NodeList chosen = JuiceFoodData::getDecoration(category);
    if (chosen.empty()) continue;
    auto* slot = dynamic_cast<eng::Sprite*>(node(std::string(category) + "Dec"));
    auto* picture = dynamic_cast<eng::Sprite*>(chosen.front().get());
    if (!slot || !picture) continue;
    if (eng::SpriteFrame* frame = picture->getSpriteFrame()) slot->setSpriteFrame(frame);
    slot->setScaleX(picture->getScaleX());
    slot->setScaleY(picture->getScaleY());
    slot->setPosition(picture->getPosition());
    slot->setVisible(true);
  }
  buildFruit();
  SoundPlayer::getInstance()->playEffect(kFlyInSound);

  if (eng::Node* cup = node("cupDown")) {
    const float sx = cup->getScaleX(), sy = cup->getScaleY();
    const eng::Vec2 p = cup->getPosition();
    cup->setScale(kCupScale * sx, kCupScale * sy);
    cup->runAction(eng::scaleTo(kCupIn, sx, sy));
    cup->setPosition(p - eng::Vec2(250, 400));
    cup->runAction(eng::sequence({eng::jumpTo(kCupIn, p, kCupJumpHeight, 1), eng::call([this] { onCupLanded(); })}));
    cup->setVisible(true);
  } else {
    onCupLanded();
  }

  if (eng::Node* area = node("toucNode")) {
    touch_ = dynCreate<TouchNodeComponent>();
    if (touch_) {
      TouchNodeComponent* touch = touch_.get();
      touch_->addListners(ComponentEvents::kTouchBegan, [this, touch](VexComponent*, OperateListner*) {
        touch->playSound();
        for (auto& drink : drinks_) drink->resumAction();
      });
      touch_->addListners(ComponentEvents::kTouchCancel, [this, touch](VexComponent*, OperateListner*) {
        touch->stopSound();
        for (auto& drink : drinks_) drink->pasuAction();
      });
      touch_->addListners(ComponentEvents::kTouchEnd, [this, touch](VexComponent*, OperateListner*) {
        touch->playSound();
        touch->stopSound();
        for (auto& drink : drinks_) drink->pasuAction();
      });
      area->addComponent(touch_.get());
    }
  }
  buildDrink();
}

void JuiceEatLayer::buildFruit() {
  JuiceFoodData::NodeList chosen = JuiceFoodData::getDecoration("fruit");
  eng::Node* slot = node("fruitDec");
  auto* picture = chosen.empty() ? nullptr : dynamic_cast<eng::Sprite*>(chosen.front().get());
  if (!slot || !picture || !picture->getSpriteFrame()) return;
  eng::Ptr<EatSprite> eat(new EatSprite());
  eat->release();  // the Ptr holds the one reference
  if (!eat->init()) return;
  eat->setCheckEnable(false);
  eat->setEnable(true);
  eat->bitePicture = kBitePicture;
  eat->biteParticle = kBiteParticle;
  eat->biteSound = kBiteSound;
  eng::Sprite* slice = eng::Sprite::createWithSpriteFrame(picture->getSpriteFrame());
  if (!slice) return;
  slice->setPosition(slot->getContentSize().toVec2() * 0.5f);
  eat->addSprite(slice);
  slot->addChild(eat.get());
  eat->CloneSprite();
  fruit_ = eat;
}

void JuiceEatLayer::buildDrink() {
  std::vector<std::string> glass = JuiceFoodData::getInCupPath();
  eng::Node* container = node("eatContainer");
  if (glass.empty() || !container) return;
  Orla::ShadeSprite* drink = Orla::ShadeSprite::create(glass.front(), glass.front(), {0, 0}, {0, 0}, Orla::kStandOnBottom);
  if (!drink) return;  // no filled glass: nothing to drink, the screen stays as it is
  drink->setPosition(container->getContentSize().toVec2() * 0.5f);
  container->addChild(drink);
  drink->setDistance(kDrinkDistance);
  drink->setSpeed(kDrinkSpeed);
  drink->endCallback = [this](Orla::ShadeSprite* shade) {
    if (holdHint_) holdHint_->stop();
    if (eng::Sprite* source = shade->getSrcSprite()) source->setVisible(false);
    if (touch_) {
      touch_->stopSound();
      touch_->setEnabled(false);
    }
    checkEnd();
  };
  drinks_.emplace_back(drink);
}

void JuiceEatLayer::onCupLanded() {
  setInput(true);
  eng::Node* area = node("toucNode");
  if (holdHint_ && area && !drinks_.empty() && !drinks_.front()->isEnded())
    holdHint_->wait(area->convertToWorldSpace(area->getContentSize().toVec2() * 0.5f));
  if (eng::Node* shadow = node("cupDown_shadow")) shadow->runAction(eng::fadeIn(kShadowFade));
  if (eng::Node* title = node("title")) ActionHelper::showTitle(title, ActionHelper::Top);
}

void JuiceEatLayer::checkEnd() {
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

void JuiceEatLayer::saveAbumle() {
  setInput(false);
  if (!AblumLayer::showSnapshotOf(this, node("uiLayer"), kAlbumZOrder)) {
    // No photo to show: the screen stays usable rather than locked.
    ENG_LOGW("JuiceEatLayer: no photo could be taken");
    setInput(true);
    return;
  }
  SoundPlayer::getInstance()->playEffect(kPopUpSound);
}

void JuiceEatLayer::touchEnd(eng::Widget* widget) {
  if (!widget) return;
  const std::string& name = widget->getName();
  if (name == "btn_pre") {
    MainScene::popScreen();
  } else if (name == "btn_camer") {
    saveAbumle();
    SoundPlayer::getInstance()->playEffect(kCameraSound);
  } else if (name == "eat_again") {
    eatAgain();
  } else if (name == "btn_next") {
    goNext();
  }
}

void JuiceEatLayer::eatAgain() {
  // Kept even while a full-screen advert shows: the gate of that advert runs it when it is done.
  AdLoadingLayerBase::loadingDoneCallback = [] {
    AdLoadingLayerBase::loadingDoneCallback = nullptr;
    MainScene::replaceScreen(JuiceEatLayer::create(), MainScene::Transition::None, 0);
  };
  Vex_adLoadingLayer::openGate();
}

void JuiceEatLayer::goNext() {
  // Recorded before anything else can fail: the juice is made once the player chose Next.
  FoodData::saveMakdeFood();
  const char* nextName = FoodData::isMadeAllFood() ? kTrayScreen : kChooserScreen;
  auto* next = dynamic_cast<BaseStepLayer*>(DynObject::createDynObject(nextName));
  if (!next) {
    ENG_LOGW("JuiceEatLayer: no screen %s", nextName);
    return;
  }
  MainScene::replaceScreen(next, MainScene::Transition::PageTurn, MainScene::kPageTurnShort, true);
}

void JuiceEatLayer::onExitTransitionDidStart() {
  BaseStepLayer::onExitTransitionDidStart();
  for (auto& drink : drinks_) {
    drink->endCallback = nullptr;
    drink->removeFromParent();
  }
  drinks_.clear();
  if (fruit_) {
    fruit_->removeFromParent();
    fruit_.reset();
  }
}

void JuiceEatLayer::onExit() {
  // The input is global: leaving in the middle of the cup's jump must not take it along.
  if (inputOff_) setInput(true);
  BaseStepLayer::onExit();
}
