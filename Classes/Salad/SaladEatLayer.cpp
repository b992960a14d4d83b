/*
 * Builds the salad's eating screen: init loads the scene and gives the eat checker its area from
 * eatContainer, and buildFood adds the saved dish before the plate flies in.
 */
#include "Salad/SaladEatLayer.h"

#include "RegistHelp.h"

DYN_IMPLEMENT_CLASS(SaladEatLayer)
REGIST_SCREEN(SaladEatLayer)

SaladEatLayer* SaladEatLayer::create() { return dynamic_cast<SaladEatLayer*>(createObject()); }

bool SaladEatLayer::init() {
  if (!BaseStepLayer::init()) return false;
  entryButtons_ = {"btn_home", "btn_camer"};
  if (!loadEatScene(kSceneFile)) return true;  // an empty screen; nothing to eat
  // Keeps the bowl unseen until buildFood flies it in.
  if (eng::Node* plate = node("plate")) plate->setVisible(false);
  eng::Node* container = node("eatContainer");
  addEatChecker(container ? container->getContentSize() : eng::Size());
  return true;
}

void SaladEatLayer::buildFood() {
  addSavedDish(kModuleName);
  flyInPlate(node("plate"), 2, true);
}
