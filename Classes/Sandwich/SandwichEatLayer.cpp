#include "Sandwich/SandwichEatLayer.h"

#include "RegistHelp.h"
#include "Sandwich/SandwichFoodData.h"
#include "actions/actions.h"
#include "common/toolkit/EatSprite.h"
#include "render/progress_bar.h"
#include "render/sprite.h"

DYN_IMPLEMENT_CLASS(SandwichEatLayer)
REGIST_SCREEN(SandwichEatLayer)

SandwichEatLayer* SandwichEatLayer::create() { return dynamic_cast<SandwichEatLayer*>(createObject()); }

bool SandwichEatLayer::init() {
  if (!BaseStepLayer::init()) return false;
  entryButtons_ = {"btn_pre", "btn_home", "btn_camer"};
  if (!loadEatScene(kSceneFile)) return true;  // an empty screen; nothing to eat
  if (eng::Node* plate = node("plate")) plate->setVisible(false);
  eng::Node* container = node("eatContainer");
  addEatChecker(container ? container->getContentSize() : eng::Size());
  return true;
}

void SandwichEatLayer::buildFood() {
  // The stick the decoration screen stored: its position is already in the plate's space.
  eng::Node* plate = node("plate");
  if (eng::Node* stick = SandwichFoodData::getDecoration(SandwichFoodData::kStickCategory)) {
    if (plate) {
      eng::Ptr<eng::Node> keep(stick);  // the map holds it too; kept while it changes parent
      stick->removeFromParent();
      plate->addChild(stick);
    }
  }
  if (EatSprite* eat = addSavedDish(kModuleName)) {
    eat->biteScale = kBiteScale;
    eat->bitesDrawnFoodOnly = true;  // the picture's box is much larger than the sandwich
    eat->biteCallback = [this] { pullOutStick(); };
  }
  flyInPlate(plate, 2, true);
}

void SandwichEatLayer::pullOutStick() {
  for (auto& eat : eats_) eat->biteCallback = nullptr;  // the stick comes out once
  auto* stick =
      dynamic_cast<eng::ProgressBar*>(SandwichFoodData::getDecoration(SandwichFoodData::kStickCategory));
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
  flying->runAction(eng::group({eng::sequence({eng::rotateBy(kStickOut, 720), eng::removeSelf()}),
                                eng::easeExpoIn(eng::moveTo(kStickOut, corner))}));
}
