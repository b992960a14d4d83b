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

// The game's texts and lists that a test may change, and what they held when the program started.
struct GameStart {
  static std::vector<std::string*> texts() {
    return {&FoodData::moduleName,     &JuiceFoodData::flavor,
            &SandwichFoodData::flavor, &AblumLayer::mailTitle,
            &AblumLayer::mailcontent,  &BaseHomeLayer::privacyPageSetting,
            &ParentalGate::scenePath,  &StudioLayer::generalBtnSound,
            &MyDialog::oneBtnPath,     &MyDialog::twoBtnPath,
            &MyDialog::okName,         &MyDialog::yesName,
            &MyDialog::noName,         &MyDialog::closeName,
            &MyDialog::lableName,      &MyDialog::bgName};
  }
  static std::vector<std::vector<std::string>*> lists() {
    return {&FoodData::ModuleNames, &JuiceFoodData::flavorNames, &SandwichFoodData::flavorNames,
            &SaladFoodData::flavorNames, &SaladFoodData::chooseFlavors};
  }

  std::vector<std::string> textsAtStart;
  std::vector<std::vector<std::string>> listsAtStart;

  static GameStart& get() {
    static GameStart start;
    return start;
  }
  void take() {
    for (std::string* text : texts()) textsAtStart.push_back(*text);
    for (std::vector<std::string>* list : lists()) listsAtStart.push_back(*list);
  }
  void putBack() const {
    std::vector<std::string*> now = texts();
    for (size_t i = 0; i < now.size(); ++i) *now[i] = textsAtStart[i];
    std::vector<std::vector<std::string>*> nowLists = lists();
    for (size_t i = 0; i < nowLists.size(); ++i) *nowLists[i] = listsAtStart[i];
  }
};
inline const bool kGameStartTaken = takeAtStart([] { GameStart::get().take(); });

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

  GameStart::get().putBack();  // the dish, the flavours, the texts and paths
  FoodData::madeModules.clear();
  FoodData::clearDecoration();
  JuiceFoodData::clearDecoration();
  SandwichFoodData::clearDecoration();

  eng::AutoreleasePool::current().drain();  // the decorations just let go
}

// A test of the game: a clean engine and game before and after.
class GameWorldTest : public testing::Test {
 protected:
  GameWorldTest() { resetGame(); }
  void TearDown() override { resetGame(); }
};

}  // namespace world
