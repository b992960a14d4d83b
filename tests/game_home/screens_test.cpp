// The dish chooser and the start-over question on the game's real scene files: the photo follows
// the page view, choosing records the dish, the salad goes through the advert gate, and starting
// over keeps the dishes made so far.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ChooseLayer.h"
#include "FoodData.h"
#include "HomeLayer.h"
#include "LoadingLayer.h"
#include "MainScene.h"
#include "MyDialog.h"
#include "SoundPlayer.h"
#include "home_fixture.h"
#include "particleLayer.h"
#include "platform/file_utils.h"
#include "render/sprite.h"
#include "render/texture_cache.h"
#include "ui/page_panel.h"

namespace {

class ScreensTest : public home_test::EngineTest {
 protected:
  void SetUp() override {
    const char* game = std::getenv("ZORVIK_RESOURCES");
    if (!game || !*game) GTEST_SKIP() << "needs the built game resources (ZORVIK_RESOURCES)";
    eng::FileUtils& files = eng::FileUtils::get();
    savedRoot_ = files.getResourceRoot();
    savedPaths_ = files.getSearchPaths();
    files.setResourceRoot(game);
    files.setSearchPaths({"studio/", "android/"});
    EngineTest::SetUp();
    ads_ = home_test::adsHost();  // never an advert: every gate waits its 3 s
    Java_com_common_ads_AdsManager_init(ads_.get());
    FoodData::madeModules.clear();
    FoodData::moduleName = "Sandwich";
  }
  void TearDown() override {
    if (savedPaths_.empty()) return;  // skipped
    EngineTest::TearDown();
    if (BaseStepLayer::clickBtns) BaseStepLayer::clickBtns->clear();
    FoodData::madeModules.clear();
    FoodData::moduleName = "Sandwich";
    eng::FileUtils::get().setResourceRoot(savedRoot_);
    eng::FileUtils::get().setSearchPaths(savedPaths_);
  }

  // A chooser in its own scene, its entry animation over (the sandwich button has landed).
  ChooseLayer* showChooser() {
    ChooseLayer* chooser = ChooseLayer::create();
    EXPECT_NE(chooser, nullptr);
    eng::Engine::get().replaceScene(MainScene::sceneWith(chooser));
    step(2);
    wait(3);
    return chooser;
  }
  std::string photo(ChooseLayer* chooser) const {
    auto* sprite = chooser->getStudioLayer()->getNodeByName<eng::Sprite>(ChooseLayer::kPhotoNode);
    std::string path = sprite ? eng::TextureCache::get().pathOf(sprite->getTexture()) : "";
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
  }
  static eng::Node* runningScreen() {
    eng::Scene* running = eng::Engine::get().getRunningScene();
    return running && running->getChildrenCount() ? running->getChildren()[0] : nullptr;
  }
  template <class T>
  static T* onRunningScene() {
    eng::Scene* running = eng::Engine::get().getRunningScene();
    if (!running) return nullptr;
    for (eng::Node* child : running->getChildren()) {
      if (auto* found = dynamic_cast<T*>(child)) return found;
    }
    return nullptr;
  }

 private:
  eng::Ptr<home_test::FakeHost> ads_;
  std::string savedRoot_;
  std::vector<std::string> savedPaths_;
};

TEST_F(ScreensTest, TheChooserTakesInputOnlyOnceTheSandwichHasLandedAndEndsOnItsPhoto) {
  ChooseLayer* chooser = ChooseLayer::create();
  ASSERT_NE(chooser, nullptr);
  eng::Engine::get().replaceScene(MainScene::sceneWith(chooser));
  step(2);
  wait(2.0f);
  EXPECT_FALSE(input().isEnabled()) << "the buttons are still flying in";
  wait(1.0f);
  EXPECT_TRUE(input().isEnabled());
  EXPECT_EQ(photo(chooser), "sandwich0.png");
  EXPECT_EQ(SoundPlayer::getInstance()->getCurrentMusic(), "sound/bg/music5.mp3");
}

TEST_F(ScreensTest, ThePhotoShowsTheDishOfThePageInView) {
  ChooseLayer* chooser = showChooser();
  auto* pages = chooser->getStudioLayer()->getNodeByName<eng::PagePanel>("PageView");
  ASSERT_NE(pages, nullptr);
  EXPECT_EQ(pages->getCustomScrollThreshold(), 75);
  for (int page : {2, 1, 0, 2}) {
    pages->scrollToPage(page);
    wait(0.5f);
    EXPECT_EQ(photo(chooser), chooser->getPhotoPaths()[page].substr(11)) << "page " << page;
  }
}

TEST_F(ScreensTest, ChoosingADishCelebratesWithItsMusicAndOnlyTheSaladGoesThroughTheGate) {
  const bool throughGate[] = {false, true, false};
  for (int i = 0; i < 3; ++i) {
    const std::string dish = FoodData::getAllModuleNames()[i];
    SCOPED_TRACE(dish);
    ChooseLayer* chooser = showChooser();
    chooser->getStudioLayer()->getNodeByName<eng::PagePanel>("PageView")->scrollToPage(i);
    wait(0.5f);
    auto* button = chooser->getStudioLayer()->getNodeByName<eng::Widget>(dish);
    ASSERT_NE(button, nullptr);
    chooser->touchEnd(button);
    EXPECT_EQ(FoodData::getModuleName(), dish);
    EXPECT_FALSE(input().isEnabled());
    EXPECT_TRUE(chooser->getStudioLayer()->getIsChange()) << "a second tap is ignored";

    wait(1.0f);
    bool celebrating = false;
    for (eng::Node* child : chooser->getChildren())
      celebrating |= dynamic_cast<particleLayer*>(child) != nullptr;
    EXPECT_TRUE(celebrating);

    bool gateSeen = false;
    for (int f = 0; f < 120; ++f) {
      step(1);
      gateSeen |= AdLoadingLayerBase::s_currentInstance != nullptr;
    }
    EXPECT_EQ(gateSeen, throughGate[i]);
    EXPECT_EQ(SoundPlayer::getInstance()->getCurrentMusic(), ChooseLayer::kMusic[i]);
    wait(4);  // a gate without adverts gives up after 3 s
    // The dish's own screens are still to come: the chooser stays and can be used again.
    EXPECT_EQ(runningScreen(), chooser);
    EXPECT_TRUE(input().isEnabled());
    EXPECT_FALSE(chooser->getStudioLayer()->getIsChange());
  }
}

TEST_F(ScreensTest, StartingOverFromTheChooserGoesHomeAndKeepsTheDishesMade) {
  FoodData::madeModules = {"Juice"};
  LoadingLayer::installGlobalHandlers();
  ChooseLayer* chooser = showChooser();
  ASSERT_TRUE(BaseStepLayer::clickBtns && BaseStepLayer::clickBtns->count("btn_home"));
  (*BaseStepLayer::clickBtns)["btn_home"](chooser->getStudioLayer()->getNodeByName<eng::Widget>("btn_home"));
  step(1);
  MyDialog* dialog = onRunningScene<MyDialog>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->getText(), "Do you want to start over with a new game?");
  wait(1);
  dialog->clickBtn(dialog->getNodeByName<eng::Widget>(MyDialog::yesName));
  wait(1);
  EXPECT_NE(AdLoadingLayerBase::s_currentInstance, nullptr) << "home through the advert gate";
  wait(6);
  EXPECT_NE(dynamic_cast<HomeLayer*>(runningScreen()), nullptr);
  EXPECT_EQ(FoodData::madeModules, std::vector<std::string>{"Juice"});
}

TEST_F(ScreensTest, TheBackKeyOnAStepScreenAsksToStartOverAndOnHomeToExit) {
  LoadingLayer::installGlobalHandlers();
  showChooser();
  backKey();
  MyDialog* dialog = onRunningScene<MyDialog>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->getText(), LoadingLayer::kStartOverText);

  HomeLayer* home = HomeLayer::create();
  eng::Engine::get().replaceScene(MainScene::sceneWith(home));
  step(2);
  backKey();
  dialog = onRunningScene<MyDialog>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->getText(), "Are you sure you want to exit this game?");
  wait(1);
  dialog->clickBtn(dialog->getNodeByName<eng::Widget>(MyDialog::yesName));
  wait(1);
  EXPECT_FALSE(input().isEnabled());
  EXPECT_TRUE(eng::Engine::get().isEnded());
}

TEST_F(ScreensTest, ThePrivacyPageOpensFromTheShippedFileOrAsAGivenAddress) {
  std::string shipped = BaseHomeLayer::privacyAddress(BaseHomeLayer::privacyPageSetting);
  EXPECT_EQ(shipped.rfind("file://", 0), 0u) << shipped;
  EXPECT_NE(shipped.find("privacy/privacy.html"), std::string::npos);
  EXPECT_EQ(BaseHomeLayer::privacyAddress("https://example.org/privacy"), "https://example.org/privacy");
  EXPECT_EQ(BaseHomeLayer::privacyAddress("privacy/missing.html"), "");
}

}  // namespace
