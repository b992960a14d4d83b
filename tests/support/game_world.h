#pragma once
// The game's part of the reset between tests: on top of the engine's (engine_world.h), the bridges
// to the host, the advert gate's and the step screens' shared hooks, the dish being made and
// everything the child made so far, the sound player, and the texts and scene paths a test may
// point elsewhere. Each goes back to what it held when the program started.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AblumLayer.h"
#include "BaseHomeLayer.h"
#include "FoodData.h"
#include "Juice/JuiceFoodData.h"
#include "Salad/SaladFoodData.h"
#include "Sandwich/SandwichFoodData.h"
#include "common/RuntimePermission/android/RuntimePermissionManager.h"
#include "common/ads/AdLoadingLayerBase.h"
#include "common/ads/AdsManager.h"
#include "common/ads/ParentalGate.h"
#include "common/files/FilePathUtil.h"
#include "common/framework/BaseStepLayer.h"
#include "common/framework/KeyBackEvent.h"
#include "common/framework/MyDialog.h"
#include "common/framework/SoundPlayer.h"
#include "common/framework/StudioLayer.h"
#include "common/systemfunction/NativeEntryPoints.h"
#include "engine_world.h"

namespace world {

// The game's statics as the program started with them.
struct GameStart {
  std::vector<std::string> modules;
  std::string module, juice, sandwich;
  std::vector<std::string> juices, sandwiches, salads, saladChoice;
  std::string mailTitle, mailBody, privacyPage, gateScene, buttonSound;
  std::vector<std::string> dialog;

  static GameStart& get() {
    static GameStart start;
    return start;
  }
  static std::vector<std::string*> dialogTexts() {
    return {&MyDialog::oneBtnPath, &MyDialog::twoBtnPath, &MyDialog::okName,    &MyDialog::yesName,
            &MyDialog::noName,     &MyDialog::closeName,  &MyDialog::lableName, &MyDialog::bgName};
  }
  void take() {
    modules = FoodData::ModuleNames;
    module = FoodData::moduleName;
    juice = JuiceFoodData::flavor;
    juices = JuiceFoodData::flavorNames;
    sandwich = SandwichFoodData::flavor;
    sandwiches = SandwichFoodData::flavorNames;
    salads = SaladFoodData::flavorNames;
    saladChoice = SaladFoodData::chooseFlavors;
    mailTitle = AblumLayer::mailTitle;
    mailBody = AblumLayer::mailcontent;
    privacyPage = BaseHomeLayer::privacyPageSetting;
    gateScene = ParentalGate::scenePath;
    buttonSound = StudioLayer::generalBtnSound;
    dialog.clear();
    for (std::string* text : dialogTexts()) dialog.push_back(*text);
  }
};

class GameStartEnvironment : public testing::Environment {
  void SetUp() override { GameStart::get().take(); }
};
inline const bool kGameStartTaken = [] {
  testing::AddGlobalTestEnvironment(new GameStartEnvironment);
  return true;
}();

// No host behind any bridge, no hook left from a screen, no dish made.
inline void resetGame() {
  // Hooks first: the engine's reset below ends the scenes, whose exits may call them.
  AdLoadingLayerBase::loadingDoneCallback = nullptr;
  AdLoadingLayerBase::setPendingShowAction(nullptr);
  BaseStepLayer::keyBack = nullptr;
  if (BaseStepLayer::clickBtns) BaseStepLayer::clickBtns->clear();
  KeyBackEvent::onBackFalag = false;
  resetEngine();

  Java_com_common_ads_AdsManager_init(nullptr);
  Java_com_common_android_jni_ToviSystemFunction_nativeInit(nullptr);
  Java_com_common_android_permission_PermissionJNI_nativeInit(nullptr);
  AdsManager::getInstance()->setListener(nullptr);
  RuntimePermissionManager::getInstance()->clearResultCallback();
  FilePathUtil::clearCache();

  // A fresh player: no music current, no fade, no delayed effect, the default volumes.
  if (SoundPlayer::instance) {
    SoundPlayer::instance->release();
    SoundPlayer::instance = nullptr;
  }

  const GameStart& start = GameStart::get();
  FoodData::ModuleNames = start.modules;
  FoodData::moduleName = start.module;
  FoodData::madeModules.clear();
  FoodData::clearDecoration();
  JuiceFoodData::flavorNames = start.juices;
  JuiceFoodData::flavor = start.juice;
  JuiceFoodData::clearDecoration();
  SandwichFoodData::flavorNames = start.sandwiches;
  SandwichFoodData::flavor = start.sandwich;
  SandwichFoodData::clearDecoration();
  SaladFoodData::flavorNames = start.salads;
  SaladFoodData::chooseFlavors = start.saladChoice;

  AblumLayer::mailTitle = start.mailTitle;
  AblumLayer::mailcontent = start.mailBody;
  BaseHomeLayer::privacyPageSetting = start.privacyPage;
  ParentalGate::scenePath = start.gateScene;
  StudioLayer::generalBtnSound = start.buttonSound;
  std::vector<std::string*> dialog = GameStart::dialogTexts();
  for (size_t i = 0; i < dialog.size(); ++i) *dialog[i] = start.dialog[i];

  eng::AutoreleasePool::current().drain();  // the decorations just let go
}

// A test of the game: a clean engine and game before and after.
class GameWorldTest : public testing::Test {
 protected:
  GameWorldTest() { resetGame(); }
  void TearDown() override { resetGame(); }
};

}  // namespace world
