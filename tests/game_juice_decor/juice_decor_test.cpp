// The decoration step on the built scene and pictures (ZORVIK_RESOURCES; skipped without them):
// what shows at creation, the entry on the clock, cup / straw / fruit flights and what is kept,
// replacing and removing them, candies tapped onto the glass, the sprinkle tool's life, the voice
// every eighth candy, and Next leaving the screen to come back showing only its Next button.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../game_home/home_fixture.h"
#include "CMVisibleRect.h"
#include "Juice/JuiceDecorationLayer.h"
#include "Juice/JuiceFoodData.h"
#include "audio/audio_engine.h"
#include "base/ptr.h"
#include "built_folder_host.h"
#include "built_game_files.h"
#include "common/ads/AdLoadingLayerBase.h"
#include "common/ads/AdsManager.h"
#include "common/component/DynClassInfo.h"
#include "common/component/DynObject.h"
#include "common/files/FilePathUtil.h"
#include "common/framework/BaseStepLayer.h"
#include "common/framework/StudioLayer.h"
#include "common/systemfunction/NativeEntryPoints.h"
#include "common/toolkit/AddSprinkle.h"
#include "core/engine.h"
#include "core/scene.h"
#include "events/event_dispatcher.h"
#include "platform/file_utils.h"
#include "render/clipping_node.h"
#include "render/sprite.h"
#include "render/sprite_frame_cache.h"
#include "render/texture_cache.h"
#include "screen_fixture.h"

namespace {

class JuiceDecorTest : public screen_test::SceneWorldTest {
 protected:
  void SetUp() override {
    const char* game = std::getenv("ZORVIK_RESOURCES");
    if (!game || !*game) GTEST_SKIP() << "needs the built resources";
    host_ = BuiltFolderHost::make(game);
    Java_com_common_android_jni_ToviSystemFunction_nativeInit(host_.get());
    audio_ = recordAudio();
    phoneFrame();
    scene_ = runEmptyScene();
    JuiceFoodData::setFlavor("apple");
  }

  // Counts calls whose path contains the text, so a file name such as "7.reset.mp3" works without
  // its folder and "Voice Over/" counts a whole folder. The count covers the test from its start.
  int effects(const std::string& path) const {
    int n = 0;
    for (auto& call : audio_->callsOf("playEffect")) n += call.path.find(path) != std::string::npos;
    return n;
  }

  // The screen on the running scene, its entry played to the end.
  JuiceDecorationLayer* open() {
    screen = JuiceDecorationLayer::create();
    if (!screen) return nullptr;
    scene_->addChild(screen.get());
    // 4 s is enough for the whole entry; the entry test checks that touch is on again by then.
    run(4);
    return screen.get();
  }
  eng::Node* node(const std::string& name) const { return screen->getStudioLayer()->getNodeByName(name); }
  // Gives -1 for a name that is not among the screen's categories.
  int indexOf(const std::string& category) const {
    const auto& all = screen->getCatagores();
    for (size_t i = 0; i < all.size(); ++i)
      if (all[i] == category) return int(i);
    return -1;
  }
  // Opens the category and taps item k of its strip.
  void choose(const std::string& category, unsigned k) {
    screen->select(nullptr, indexOf(category));
    run(0.1f);
    // Read after select(), because the strip shows the items of the chosen category.
    const auto& items = screen->getItemList()->getItems();
    ASSERT_LT(k, items.size());
    screen->freeClick(items[k].get(), k, screen->getItemList());
  }
  // Looks at the glass's direct children only, which is where candies and the sprinkle tool are
  // put.
  int namedOnGlass(const std::string& name) const {
    int n = 0;
    for (eng::Node* child : screen->getGlass()->getChildren()) n += child->getName() == name;
    return n;
  }
  void tapGlass() { tap(centreOf(screen->getGlass())); }

  eng::Ptr<JuiceDecorationLayer> screen;
  eng::Ptr<eng::Scene> scene_;
  eng::RecordingAudioBackend* audio_ = nullptr;
  eng::Ptr<BuiltFolderHost> host_;
  BuiltGameFiles files_;
};

TEST_F(JuiceDecorTest, CreationClearsDecorationsAndHidesTheScreen) {
  // A decoration left from before, so that the empty list below proves creation cleared it.
  JuiceFoodData::addDecoration("cup", eng::Node::create());
  screen = JuiceDecorationLayer::create();
  ASSERT_TRUE(screen && screen->getStudioLayer());
  EXPECT_TRUE(JuiceFoodData::getDecoration("cup").empty());
  for (const char* name :
       {"btn_next", "btn_reset", "fruitDec", "icon_bg", "cupDown", "strawDec", "cupDec", "decBg"})
    EXPECT_FALSE(node(name)->isVisible()) << name;
  EXPECT_EQ(screen->getCatagores(), (std::vector<std::string>{"cup", "straw", "fruit", "candy", "sprinkle"}));
  // This is the category button, not the slot cupDec. It starts at scale 0 because it pops in
  // during the entry, which ends at scale 1.
  EXPECT_FLOAT_EQ(node("cup")->getScale(), 0);
  ASSERT_TRUE(screen->getGlass());
  EXPECT_TRUE(dynamic_cast<eng::ClippingNode*>(screen->getGlass()->getParent()));  // candies are clipped
  // The name is spelled this way in the scene, so the lookup has to match it.
  eng::Node* area = screen->getGlass()->getChildByName("spinkleTemp");
  ASSERT_TRUE(area);
  EXPECT_FALSE(area->isVisible());
}

TEST_F(JuiceDecorTest, EntryKeepsTouchOffUntilTheFirstCategoryHasPoppedIn) {
  screen = JuiceDecorationLayer::create();
  scene_->addChild(screen.get());
  // After 1 s the glass is in place but the category strip is not, so this catches the entry
  // halfway.
  run(1.0f);
  EXPECT_FALSE(inputOn());
  EXPECT_TRUE(node("cupDown")->isVisible());
  EXPECT_FALSE(node("icon_bg")->isVisible());
  run(3.0f);
  EXPECT_TRUE(inputOn());
  EXPECT_TRUE(node("icon_bg")->isVisible());
  EXPECT_TRUE(node("btn_next")->isVisible());
  EXPECT_NEAR(node("sprinkle")->getScale(), 1, 0.01);
  EXPECT_NEAR(node("cup")->getScale(), 1, 0.01);
  EXPECT_EQ(effects("ingredients_fly_in.mp3"), 1);
}

// Cup, straw and fruit: touch is off during the flight; on landing the slot shows and is stored;
// a second choice replaces the first; "none" hides the slot and forgets it.
TEST_F(JuiceDecorTest, SlotDecorationsFlyAreKeptReplacedAndRemoved) {
  ASSERT_TRUE(open());
  struct Case {
    const char* category;
    float flight;
  };
  // The straw's flight is longer than the other two, 1.4 s against 0.96 s, so each case carries
  // its own time.
  for (Case c : {Case{"cup", 0.96f}, Case{"straw", 1.4f}, Case{"fruit", 0.96f}}) {
    SCOPED_TRACE(c.category);
    const std::string slot = std::string(c.category) + "Dec";
    choose(c.category, 1);
    step(2);
    EXPECT_FALSE(inputOn());
    // The slot stays hidden while a picture flies towards it; it shows only on landing.
    EXPECT_FALSE(node(slot)->isVisible());
    run(c.flight + 0.2f);
    EXPECT_TRUE(inputOn());
    EXPECT_TRUE(node(slot)->isVisible());
    auto kept = JuiceFoodData::getDecoration(c.category);
    ASSERT_EQ(kept.size(), 1u);
    // What is kept is the slot node itself and not a copy, so later screens get the very node
    // shown here.
    EXPECT_EQ(kept[0].get(), node(slot));

    choose(c.category, 2);
    run(c.flight + 0.2f);
    EXPECT_EQ(JuiceFoodData::getDecoration(c.category).size(), 1u);

    // Removing has no flight, so the slot can be checked without running the clock.
    choose(c.category, 0);
    EXPECT_FALSE(node(slot)->isVisible());
    EXPECT_TRUE(JuiceFoodData::getDecoration(c.category).empty());
  }
  // Three categories with two landings each make 6; the one removal in each makes the 3 below.
  EXPECT_GE(effects("draw_success.mp3"), 6);
  EXPECT_GE(effects("7.reset.mp3"), 3);
}

// Candies: every tap places one; "none" removes them but the glass stays armed; another
// category disarms it.
TEST_F(JuiceDecorTest, CandiesAreTappedOnRemovedAndDisarmed) {
  ASSERT_TRUE(open());
  choose("candy", 1);
  tapGlass();
  tapGlass();
  // Both candies are on the glass at once, with no frame run in between.
  EXPECT_EQ(namedOnGlass("candydec"), 2);
  // Lets the candies reach their final size, which varies between 0.6 x 0.8 = 0.48 and 0.8 x 0.8 =
  // 0.64; the checks allow 0.01 either way.
  run(0.3f);
  for (eng::Node* child : screen->getGlass()->getChildren())
    if (child->getName() == "candydec") {
      EXPECT_GE(child->getScale(), 0.6f * 0.8f - 0.01f);
      EXPECT_LE(child->getScale(), 0.8f * 0.8f + 0.01f);
    }
  // Clicks "none" directly instead of using choose(), which would select the category again and
  // could hide whether the glass stayed armed.
  screen->freeClick(screen->getItemList()->getItems()[0].get(), 0, screen->getItemList());
  EXPECT_EQ(namedOnGlass("candydec"), 0);
  tapGlass();
  EXPECT_EQ(namedOnGlass("candydec"), 1);  // still armed
  // Opening another category is enough to disarm the glass; no item of it has to be chosen.
  screen->select(nullptr, indexOf("cup"));
  tapGlass();
  EXPECT_EQ(namedOnGlass("candydec"), 1);
}

TEST_F(JuiceDecorTest, SprinkleToolIsReusedDisabledAndRemoved) {
  ASSERT_TRUE(open());
  choose("sprinkle", 1);
  AddSprinkle* tool = screen->getSprinkleTool();
  ASSERT_TRUE(tool);
  EXPECT_TRUE(tool->isEnable());
  EXPECT_EQ(tool->getName(), "sprinkledec");
  // The area node stays hidden even while the tool is in use.
  EXPECT_FALSE(screen->getGlass()->getChildByName("spinkleTemp")->isVisible());
  choose("sprinkle", 2);
  EXPECT_EQ(screen->getSprinkleTool(), tool);  // same tool, new pictures
  // Item 2 matches path index 1, because "none" takes the first place in the strip but has no
  // path.
  EXPECT_EQ(tool->getSprinklePath(), JuiceFoodData::getDecorationPath("sprinkle", 1));

  screen->select(nullptr, indexOf("candy"));  // another category: disabled and forgotten, kept on the glass
  EXPECT_FALSE(tool->isEnable());
  EXPECT_EQ(screen->getSprinkleTool(), nullptr);
  EXPECT_EQ(namedOnGlass("sprinkledec"), 1);

  choose("sprinkle", 1);
  // The earlier tool is still on the glass, so its address cannot have been reused and a different
  // pointer really means a new tool.
  EXPECT_NE(screen->getSprinkleTool(), tool);
  screen->freeClick(screen->getItemList()->getItems()[0].get(), 0, screen->getItemList());
  EXPECT_EQ(screen->getSprinkleTool(), nullptr);
  // Two tools were on the glass by now, the disabled one and the new one, and "none" removes both.
  EXPECT_EQ(namedOnGlass("sprinkledec"), 0);
}

TEST_F(JuiceDecorTest, VoiceOnTheFirstAndEveryEighthCandy) {
  ASSERT_TRUE(open());
  auto voices = [&] { return effects("Voice Over/"); };
  std::vector<int> heard;
  for (int i = 1; i <= 17; ++i) {
    // Compared around each call, so voices played during the entry do not count.
    int before = voices();
    screen->playVoice();
    if (voices() > before) heard.push_back(i);
  }
  // The first call speaks and then each eighth one after it: 1, 1 + 8 = 9, 9 + 8 = 17.
  EXPECT_EQ(heard, (std::vector<int>{1, 9, 17}));
}

TEST_F(JuiceDecorTest, ComingBackShowsOnlyNext) {
  ASSERT_TRUE(open());
  auto* next = dynamic_cast<eng::Widget*>(node("btn_next"));
  ASSERT_TRUE(next);
  // Pressing Next is what ends the first entry, and the next time the screen is added it takes the
  // short way.
  screen->touchEnd(next);
  EXPECT_FALSE(screen->isFirstEntry());
  AdLoadingLayerBase::loadingDoneCallback = nullptr;  // the eating screen is not opened here
  eng::Ptr<JuiceDecorationLayer> keep = screen;
  screen->removeFromParent();
  step(1);
  // Both are hidden by hand, so what is visible afterwards was shown by coming back: Next is, and
  // cupDown would be only if the full entry had run again.
  node("btn_next")->setVisible(false);
  node("cupDown")->setVisible(false);
  scene_->addChild(screen.get());
  run(2);
  EXPECT_TRUE(node("btn_next")->isVisible());
  EXPECT_FALSE(node("cupDown")->isVisible());  // nothing replayed
  EXPECT_TRUE(inputOn());
}

// The screen shown on the running scene, by its registry name ("" for none).
std::string runningScreen() {
  eng::Scene* running = eng::Engine::get().getRunningScene();
  if (!running) return "";
  std::vector<eng::Node*> open = {running};
  while (!open.empty()) {
    eng::Node* at = open.back();
    open.pop_back();
    if (auto* step = dynamic_cast<BaseStepLayer*>(at)) return step->getClassInfo()->className;
    for (eng::Node* child : at->getChildren()) open.push_back(child);
  }
  return "";
}

TEST_F(JuiceDecorTest, ResetBuildsAFreshUndecoratedScreen) {
  ASSERT_TRUE(open());
  choose("cup", 1);
  run(1.2f);
  ASSERT_EQ(JuiceFoodData::getDecoration("cup").size(), 1u);
  screen->reset();
  run(0.2f);
  EXPECT_TRUE(JuiceFoodData::getDecoration("cup").empty());
  EXPECT_EQ(runningScreen(), "JuiceDecorationLayer");
  // scene_ is still held by the fixture, so a different address means the screen was rebuilt in a
  // new scene.
  EXPECT_NE(eng::Engine::get().getRunningScene(), scene_.get());
  EXPECT_EQ(effects("7.reset.mp3"), 1);
}

TEST_F(JuiceDecorTest, TheContinuationPushesTheEatingScreenAboveThisOne) {
  ASSERT_TRUE(open());
  choose("straw", 1);
  run(1.6f);
  // A harmless callback put in place so that the check below shows openEating() clears it.
  AdLoadingLayerBase::loadingDoneCallback = [] {};
  screen->openEating();
  EXPECT_FALSE(AdLoadingLayerBase::loadingDoneCallback);
  run(1.5f);
  EXPECT_EQ(runningScreen(), "JuiceEatLayer");
  // The eating scene is pushed rather than swapped in, so this screen keeps its parent and the
  // straw is still stored for the next one.
  EXPECT_TRUE(screen->getParent());  // kept alive below, decorations and all
  EXPECT_EQ(JuiceFoodData::getDecoration("straw").size(), 1u);
}

// Next leaves its continuation with the advert gate whether or not a full-screen advert is up; only
// with none up does it open a gate itself. Either way the eating screen opens once the gate is done.
TEST_F(JuiceDecorTest, NextHandsTheGateItsContinuationEvenWhileAnAdvertShows) {
  for (bool showing : {false, true}) {
    SCOPED_TRACE(showing ? "advert showing" : "no advert");
    eng::Ptr<home_test::FakeHost> ads = home_test::adsHost();
    Java_com_common_ads_AdsManager_init(ads.get());
    // Decides what the game is told when it asks whether a full-screen advert is up.
    ads->answers["isFullScreenShowing"] = showing;
    ASSERT_TRUE(open());
    auto* next = dynamic_cast<eng::Widget*>(node("btn_next"));
    ASSERT_TRUE(next);
    screen->touchEnd(next);
    ASSERT_TRUE(AdLoadingLayerBase::loadingDoneCallback);
    // With no advert up, Next leaves an action waiting to show one; with one already up, it leaves
    // only the continuation.
    EXPECT_EQ(AdLoadingLayerBase::s_adShowAction != nullptr, !showing);
    EXPECT_EQ(runningScreen(), "JuiceDecorationLayer") << "nothing moves before the gate is done";
    // Copied and cleared before it is called, so the gate no longer holds it while it runs.
    auto done = AdLoadingLayerBase::loadingDoneCallback;
    AdLoadingLayerBase::loadingDoneCallback = nullptr;
    // Stops what the gate has scheduled on the scene, because the test finishes the gate by hand
    // and the continuation must run once.
    if (eng::Scene* running = eng::Engine::get().getRunningScene()) running->stopAllActions();
    AdLoadingLayerBase::setPendingShowAction(nullptr);
    done();  // what the gate does once its advert has closed
    run(1.5f);
    EXPECT_EQ(runningScreen(), "JuiceEatLayer");
    // Back to the fixture's scene, since the eating scene was pushed on top and the next pass
    // opens its screen on scene_.
    eng::Engine::get().popToRootScene();
    step(2);
    screen->removeFromParent();
    screen.reset();
    Java_com_common_ads_AdsManager_init(nullptr);
  }
}

}  // namespace
