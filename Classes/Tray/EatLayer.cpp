#include "Tray/EatLayer.h"

#include "AblumLayer.h"
#include "ActionHelper.h"
#include "CheckEatPercent.h"
#include "EatSprite.h"
#include "FoodData.h"
#include "Juice/JuiceFoodData.h"
#include "MainScene.h"
#include "RegistHelp.h"
#include "Sandwich/SandwichFoodData.h"
#include "Tray/DishPicture.h"
#include "SoundPlayer.h"
#include "StudioLayer.h"
#include "actions/actions.h"
#include "base/log.h"
#include "component/ComponentEvents.h"
#include "component/TouchNodeComponent.h"
#include "core/engine.h"
#include "events/event_dispatcher.h"
#include "platform/file_utils.h"
#include "render/progress_bar.h"
#include "render/render_target.h"
#include "render/sprite.h"
#include "ui/widget.h"

DYN_IMPLEMENT_CLASS(EatLayer)
REGIST_SCREEN(EatLayer)

EatLayer* EatLayer::create() { return dynamic_cast<EatLayer*>(createObject()); }

eng::Node* EatLayer::node(const std::string& name) const {
  return studioLayer_ ? studioLayer_->getNodeByName(name) : nullptr;
}

bool EatLayer::init() {
  if (!BaseStepLayer::init()) return false;
  entryButtons_ = {"btn_home", "btn_camer", "btn_pre"};
  if (!loadStudioLayer(kSceneFile)) {
    ENG_LOGW("EatLayer: %s could not be loaded", kSceneFile);
    return true;  // an empty screen; nothing to eat
  }
  if (eng::Node* plate = node("plateDec")) plate->setVisible(false);
  if (eng::Node* box = node("box")) box->setVisible(false);
  CheckEatPercent* checker = CheckEatPercent::create();
  if (checker) {
    checker->setCheckPercent(kCheckInterval);
    checker->setRenderSize(eng::Size(kRenderSide, kRenderSide));
    if (addComponent(checker)) {
      checker_ = checker;
      checker_->setEnabled(false);
    }
  }
  return true;
}

void EatLayer::setInput(bool on) {
  eng::Engine::get().eventDispatcher().setEnabled(on);
  inputOff_ = !on;
}

void EatLayer::onEnterTransitionDidFinish() {
  BaseStepLayer::onEnterTransitionDidFinish();
  if (!studioLayer_) return;
  setInput(false);
  if (eng::Node* again = node("eat_again")) eatAgainAt_ = again->getPosition();
  initFood();
}

// A stored decoration's picture, or none when the node carries no picture.
static eng::SpriteFrame* pictureOf(eng::Node* decoration) {
  auto* sprite = dynamic_cast<eng::Sprite*>(decoration);
  return sprite ? sprite->getSpriteFrame() : nullptr;
}


EatSprite* EatLayer::addEatSprite(eng::Node* host, eng::Sprite* picture, const char* bitePicture,
                                  const char* biteSound, int z) {
  if (!host || !picture) return nullptr;
  eng::Ptr<EatSprite> eat(new EatSprite());
  eat->release();  // the Ptr holds the one reference
  if (!eat->init()) return nullptr;
  eat->setCheckEnable(false);
  eat->setEnable(true);
  eat->bitePicture = bitePicture;
  eat->biteParticle = kBiteParticle;
  eat->biteSound = biteSound;
  picture->setPosition(host->getContentSize().toVec2() * 0.5f);
  eat->addSprite(picture);
  host->addChild(eat.get(), z);
  eat->CloneSprite();
  eats_.push_back(eat);
  if (checker_) checker_->addCheckNode(eat.get());
  return eat.get();
}

void EatLayer::initFood() {
  if (foodBuilt_) return;
  foodBuilt_ = true;

  // The plate and its upper layer take the pictures chosen on the tray screen.
  for (const char* category : {"plate", "plateUp"}) {
    FoodData::NodeList stored = FoodData::getDecoration(category);
    eng::SpriteFrame* frame = stored.empty() ? nullptr : pictureOf(stored.front().get());
    auto* slot = dynamic_cast<eng::Sprite*>(node(std::string(category) + "Dec"));
    if (frame && slot) {
      slot->setSpriteFrame(frame);
      slot->setVisible(true);
    }
  }

  FoodData::NodeList extras = FoodData::getDecoration("extras");
  eng::SpriteFrame* extra = extras.empty() ? nullptr : pictureOf(extras.front().get());
  if (extra && node("boxUp")) {
    // Checking sprite before the lid: the box shows only once there is something in it.
    if (addEatSprite(node("boxUp"), eng::Sprite::createWithSpriteFrame(extra), kBitePicture, "", -1)) {
      if (eng::Node* box = node("box")) box->setVisible(true);
    }
  }

  addEatSprite(node("eatContainer"), loadDishPicture(kTrayPicture), kBitePicture, kBiteSound);
  if (eng::Node* holder = node("saladeatContainer"))
    addEatSprite(holder, loadDishPicture(kSaladPicture, holder->getContentSize()), kBitePicture2, kBiteSound);

  eng::Node* stick = SandwichFoodData::getDecoration("stick");
  eng::Node* plate = node("sandwichplate");
  if (stick && plate) {
    stick_ = stick;  // held while it changes parents
    stick->removeFromParent();
    stick->setVisible(true);
    plate->addChild(stick);
  }
  sandwich_ = addEatSprite(node("sandwicheatContainer"), loadDishPicture(kSandwichPicture), kBitePicture2, kBiteSound);
  if (sandwich_) {
    EatSprite* sandwich = sandwich_;
    sandwich_->biteCallback = [this, sandwich] {
      sandwich->biteCallback = nullptr;  // the stick flies off on the first bite only
      flyStick();
    };
  }

  JuiceFoodData::NodeList straws = JuiceFoodData::getDecoration("straw");
  auto* strawDec = dynamic_cast<eng::Sprite*>(node("strawDec"));
  if (!straws.empty() && strawDec && pictureOf(straws.front().get())) {
    eng::Node* straw = straws.front().get();
    strawDec->setSpriteFrame(pictureOf(straw));
    strawDec->setScale(straw->getScale());
    strawDec->setPosition(straw->getPosition());
    strawDec->setVisible(true);
  }

  JuiceFoodData::NodeList fruits = JuiceFoodData::getDecoration("fruit");
  eng::SpriteFrame* fruit = fruits.empty() ? nullptr : pictureOf(fruits.front().get());
  if (fruit) addEatSprite(node("fruitDec"), eng::Sprite::createWithSpriteFrame(fruit), kBitePicture2, kBiteSound);

  if (eng::Node* area = node("toucNode")) {
    touch_ = dynCreate<TouchNodeComponent>();
    if (touch_) {
      TouchNodeComponent* touch = touch_.get();
      touch_->addListners(ComponentEvents::kTouchBegan, [this, touch](VexComponent*, OperateListner*) {
        touch->playSound();
        if (drink_) drink_->resumAction();
      });
      touch_->addListners(ComponentEvents::kTouchCancel, [this, touch](VexComponent*, OperateListner*) {
        touch->stopSound();
        if (drink_) drink_->pasuAction();
      });
      touch_->addListners(ComponentEvents::kTouchEnd, [this, touch](VexComponent*, OperateListner*) {
        touch->playSound();
        touch->stopSound();
        if (drink_) drink_->pasuAction();
      });
      area->addComponent(touch_.get());
    }
  }
  buildDrink();

  eng::Node* plateDec = node("plateDec");
  if (!plateDec) {
    onPlateArrived();
    return;
  }
  ActionHelper::showBezier(plateDec, plateDec->getPosition(), ActionHelper::Left, [this] { onPlateArrived(); },
                           kPlateIn);
  plateDec->setVisible(true);
}

void EatLayer::buildDrink() {
  std::vector<std::string> glass = JuiceFoodData::getInCupPath();
  eng::Node* container = node("JuiceeatContainer");
  if (glass.empty() || !container) return;
  Orla::ShadeSprite* drink =
      Orla::ShadeSprite::create(glass.front(), glass.front(), {0, 0}, {0, 0}, Orla::kStandOnBottom);
  if (!drink) return;  // no filled glass: nothing to drink, so the meal can never end by drinking
  drink->setPosition(container->getContentSize().toVec2() * 0.5f);
  container->addChild(drink);
  drink->setDistance(kDrinkDistance);
  drink->endCallback = [this](Orla::ShadeSprite*) { onDrunk(); };
  drink_ = drink;
}

void EatLayer::onDrunk() {
  if (drinkDone_) return;
  if (drink_) {
    if (eng::Sprite* source = drink_->getSrcSprite()) source->setVisible(false);
  }
  if (touch_) {
    touch_->stopSound();
    touch_->setEnabled(false);
  }
  drinkDone_ = true;
  if (drink_) {
    eng::Ptr<Orla::ShadeSprite> keep = drink_;  // the end callback runs inside it
    drink_->endCallback = nullptr;
    drink_->removeFromParent();
    drink_.reset();
  }
  if (foodEaten_) checkEnd();
}

void EatLayer::flyStick() {
  auto* bar = dynamic_cast<eng::ProgressBar*>(stick_.get());
  if (!bar || !bar->getParent() || !bar->getSprite() || !bar->getSprite()->getSpriteFrame()) return;
  bar->setVisible(false);
  eng::Sprite* copy = eng::Sprite::createWithSpriteFrame(bar->getSprite()->getSpriteFrame());
  if (!copy) return;
  copy->setPosition(bar->getPosition());
  copy->setScale(bar->getScale());
  eng::Node* parent = bar->getParent();
  parent->addChild(copy);
  eng::Size win = eng::Engine::get().getVisibleSize();
  eng::Vec2 corner = parent->convertToNodeSpace(eng::Vec2(win.width, win.height));
  copy->runAction(eng::easeExpoIn(eng::moveTo(kStickFly, corner)));
  copy->runAction(eng::sequence({eng::rotateBy(kStickFly, kStickTurn), eng::removeSelf()}));
}

void EatLayer::onPlateArrived() {
  setInput(true);
  if (checker_) {
    checker_->setEnabled(true);
    checker_->eatCallback = [this](float eaten) { onEaten(eaten); };
  }
  if (eng::Node* title = node("title")) ActionHelper::showTitle(title, ActionHelper::Top);
}

void EatLayer::onEaten(float fraction) {
  if (foodEaten_ || fraction <= kEatenEnough) return;
  if (checker_) checker_->eatCallback = nullptr;  // fires once
  foodEaten_ = true;
  if (drinkDone_) checkEnd();
}

void EatLayer::checkEnd() {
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

void EatLayer::saveAbumle() {
  setInput(false);
  if (!AblumLayer::showSnapshotOf(this, node("uiLayer"), kAlbumZOrder)) {
    // No photo to show: the screen stays usable rather than locked.
    ENG_LOGW("EatLayer: no photo could be taken");
    setInput(true);
    return;
  }
  SoundPlayer::getInstance()->playEffect(kPopUpSound);
}

void EatLayer::touchEnd(eng::Widget* widget) {
  if (!widget) return;
  const std::string& name = widget->getName();
  if (name == "btn_pre") {
    // Pushed over the tray screen; opened on its own there is nothing to go back to.
    if (eng::Engine::get().getSceneCount() > 1) MainScene::popScreen();
  } else if (name == "btn_camer") {
    saveAbumle();
    SoundPlayer::getInstance()->playEffect(kCameraSound);
  } else if (name == "eat_again") {
    MainScene::replaceScreen(EatLayer::create(), MainScene::Transition::None, 0);
  } else if (name == "btn_next") {
    auto* next = dynamic_cast<BaseStepLayer*>(DynObject::createDynObject(kChooserScreen));
    if (!next) {
      ENG_LOGW("EatLayer: no screen %s", kChooserScreen);
      return;
    }
    MainScene::replaceScreen(next, MainScene::Transition::PageTurn, MainScene::kPageTurnShort, true);
  }
}

void EatLayer::onExitTransitionDidStart() {
  BaseStepLayer::onExitTransitionDidStart();
  if (checker_) checker_->eatCallback = nullptr;
  for (auto& eat : eats_) {
    eat->biteCallback = nullptr;
    eat->removeFromParent();
  }
  eats_.clear();
  sandwich_ = nullptr;
  if (drink_) {
    drink_->endCallback = nullptr;
    drink_->removeFromParent();
    drink_.reset();
  }
}

void EatLayer::onExit() {
  // The input is global: leaving while the plate flies in must not take it along.
  if (inputOff_) setInput(true);
  BaseStepLayer::onExit();
}
