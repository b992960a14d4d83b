/*
 * Constructing a RegistHelp registers its screen; an empty factory is dropped.
 */
#include "RegistHelp.h"

RegistHelp::RegistHelp(const std::string& name, MainScene::SceneCreate factory) {
  if (factory) MainScene::registScene(name, std::move(factory));
}
