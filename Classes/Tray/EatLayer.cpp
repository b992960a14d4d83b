#include "Tray/EatLayer.h"

#include <cmath>

#include "FoodData.h"
#include "Juice/JuiceFoodData.h"
#include "MainScene.h"
#include "RegistHelp.h"
#include "Sandwich/SandwichFoodData.h"
#include "Tray/DishPicture.h"
#include "actions/actions.h"
#include "common/component/TouchNodeComponent.h"
#include "common/framework/ActionHelper.h"
#include "common/toolkit/CheckEatPercent.h"
#include "common/toolkit/EatSprite.h"
#include "core/engine.h"
#include "render/progress_bar.h"
#include "render/sprite.h"

DYN_IMPLEMENT_CLASS(EatLayer)
REGIST_SCREEN(EatLayer)

EatLayer* EatLayer::create() { return dynamic_cast<EatLayer*>(createObject()); }

bool EatLayer::init() {
  if (!BaseStepLayer::init()) return false;
  entryButtons_ = {"btn_home", "btn_camer", "btn_pre"};
  if (!loadEatScene(kSceneFile)) return true;  // an empty screen; nothing to eat
  if (eng::Node* plate = node("plateDec")) plate->setVisible(false);
  if (eng::Node* box = node("box")) box->setVisible(false);
  addEatChecker(eng::Size(kRenderSide, kRenderSide));
  // The dishes sit in holders of different scales: each counts by the area it covers on screen.
  if (checker_) checker_->setOnScreen(true);
  return true;
}

// A stored decoration's picture, or none when the node carries no picture.
static eng::SpriteFrame* pictureOf(eng::Node* decoration) {
  // A null node gives null too, because dynamic_cast passes null through, so callers need to test
  // only the result.
  auto* sprite = dynamic_cast<eng::Sprite*>(decoration);
  return sprite ? sprite->getSpriteFrame() : nullptr;
}

void EatLayer::buildFood() {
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
    eng::Sprite* picture = eng::Sprite::createWithSpriteFrame(extra);
    if (picture && addEatSprite(node("boxUp"), picture, kBitePicture, "", -1)) {
      if (eng::Node* box = node("box")) box->setVisible(true);
    }
  }

  // A dish without its picture is left out rather than counted as food.
  if (eng::Sprite* tray = loadDishPicture(kTrayPicture)) addEatSprite(node("eatContainer"), tray);
  if (eng::Node* holder = node("saladeatContainer"))
    if (eng::Sprite* salad = loadDishPicture(kSaladPicture, holder->getContentSize()))
      addEatSprite(holder, salad, kBitePicture2);

  eng::Node* stick = SandwichFoodData::getDecoration("stick");
  eng::Node* plate = node("sandwichplate");
  if (stick && plate) {
    stick_ = stick;  // held while it changes parents
    stick->removeFromParent();
    stick->setVisible(true);
    plate->addChild(stick);
  }
  eng::Sprite* sandwichPicture = loadDishPicture(kSandwichPicture);
  sandwich_ =
      sandwichPicture ? addEatSprite(node("sandwicheatContainer"), sandwichPicture, kBitePicture2) : nullptr;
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
  if (fruit)
    if (eng::Sprite* slice = eng::Sprite::createWithSpriteFrame(fruit))
      addEatSprite(node("fruitDec"), slice, kBitePicture2);

  touch_ = addDrinkTouch(node("toucNode"), [this](bool drinking) {
    if (drink_) drinking ? drink_->resumAction() : drink_->pasuAction();
  });
  buildDrink();
  sizeBites();

  flyInPlate(node("plateDec"), ActionHelper::Left, false);
}

// How much a node's space is scaled on screen, relative to this screen's own space.
static float scaleOnScreen(const eng::Node* node, const eng::Node* screen) {
  eng::Affine t = screen->getWorldToNodeTransform() * node->getNodeToWorldTransform();
  return std::sqrt(std::fabs(t.a * t.d - t.b * t.c));
}

void EatLayer::sizeBites() {
  for (auto& eat : eats_) {
    eng::Sprite* bite = eng::Sprite::create(eat->bitePicture);
    float scale = scaleOnScreen(eat.get(), this);
    if (!bite || bite->getContentSize().width <= 0 || scale <= 0) continue;
    eat->biteScale = kBiteWidth / (bite->getContentSize().width * scale);
    eat->bitesDrawnFoodOnly = true;  // the dishes' boxes overlap each other and the bare tray
  }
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
  // The callback holds a bare pointer to this layer, which is why leaving the screen clears it.
  drink->endCallback = [this](Orla::ShadeSprite*) { onDrunk(); };
  drink_ = drink;
}

// Public as well as called by the drink, so a repeated call returns at once and cannot end the
// meal twice.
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
  // With the food still unfinished nothing happens here, and onFoodEaten asks for the end later.
  if (foodEaten_) checkEnd();
}

// Sends a copy of the stick off the screen and hides the stored one. Hiding it rather than
// removing it keeps it for eatAgain, whose new layer makes it visible again. A stick that is no
// progress bar or has no picture stays where it is.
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
  // moveTo works in the parent's coordinates, so the far corner of the visible area is converted
  // from world space.
  eng::Vec2 corner = parent->convertToNodeSpace(eng::Vec2(win.width, win.height));
  copy->runAction(eng::easeExpoIn(eng::moveTo(kStickFly, corner)));
  // Runs beside the move for the same 1 s: 720 degrees make two full turns, and the copy removes
  // itself as it reaches the corner.
  copy->runAction(eng::sequence({eng::rotateBy(kStickFly, kStickTurn), eng::removeSelf()}));
}

void EatLayer::onFoodEaten() {
  if (drinkDone_) checkEnd();
}

void EatLayer::goNext() { openScreen(kChooserScreen); }

// Replacing this screen rather than pushing another keeps the tray screen directly below, so going
// back still leads there.
void EatLayer::eatAgain() { MainScene::replaceScreen(EatLayer::create(), MainScene::Transition::None, 0); }

void EatLayer::onExitTransitionDidStart() {
  BaseEatLayer::onExitTransitionDidStart();
  // The eat sprite is kept alive by eats_ and not by this bare pointer, so the pointer must not be
  // used after leaving.
  sandwich_ = nullptr;
  if (drink_) {
    // Cleared before the removal, so the drink cannot call onDrunk on a layer that is leaving.
    drink_->endCallback = nullptr;
    drink_->removeFromParent();
    drink_.reset();
  }
}
