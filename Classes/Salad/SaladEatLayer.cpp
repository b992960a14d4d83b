#include "Salad/SaladEatLayer.h"

#include "RegistHelp.h"
#include "common/framework/NodeTreeHelper.h"

DYN_IMPLEMENT_CLASS(SaladEatLayer)
REGIST_SCREEN(SaladEatLayer)

SaladEatLayer* SaladEatLayer::create() { return dynamic_cast<SaladEatLayer*>(createObject()); }

bool SaladEatLayer::init() {
  if (!BaseStepLayer::init()) return false;
  entryButtons_ = {"btn_home", "btn_camer"};
  if (!loadEatScene(kSceneFile)) return true;  // an empty screen; nothing to eat
  if (eng::Node* plate = node("plate")) plate->setVisible(false);
  eng::Node* container = node("eatContainer");
  addEatChecker(container ? container->getContentSize() : eng::Size());
  hint_ = IdleHint::create(IdleHint::Kind::Hold);
  if (hint_) addChild(hint_.get());
  return true;
}

void SaladEatLayer::buildFood() {
  addSavedDish(kModuleName);
  flyInPlate(node("plate"), 2, true);
}

// The salad waits to be bitten: a quiet spell brings the finger tapping it, until it is eaten.
void SaladEatLayer::onPlateArrived() {
  BaseEatLayer::onPlateArrived();
  eng::Node* container = node("eatContainer");
  if (hint_ && container && !eats_.empty() && eats_.front()->getEnable())
    hint_->wait(NodeTreeHelper::getWorldCentre(container));
}

void SaladEatLayer::checkEnd() {
  if (hint_) hint_->stop();
  BaseEatLayer::checkEnd();
}
