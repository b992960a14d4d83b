#pragma once
// One static RegistHelp per screen source file puts that screen into the developer screen list
// during static initialisation:
//   static RegistHelp registHomeLayer("HomeLayer", &HomeLayer::create);
// or, with the class name as the screen name:
//   REGIST_SCREEN(HomeLayer)
#include <string>

#include "MainScene.h"

class RegistHelp {
 public:
  // Registers (name, factory) unless the factory is empty; the first registration of a name wins.
  RegistHelp(const std::string& name, MainScene::SceneCreate factory);
};

#define REGIST_SCREEN(ClassName) static RegistHelp registScreen_##ClassName(#ClassName, &ClassName::create);
