// The fruit-choice screen on its built scene: the strip's making and filling, choosing a fruit
// (flavour, lock, sound, sparkle, strip away), the move to the screen the fruit needs, and the
// fruits coming back when that screen cannot be made.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Juice/JuiceChooseLayer.h"
#include "Juice/JuiceFoodData.h"
#include "MainScene.h"
#include "common/component/DynClassInfo.h"
#include "common/component/DynObject.h"
#include "common/framework/BaseStepLayer.h"
#include "juice_fixture.h"
#include "particles/particle_system.h"
#include "ui/widget.h"
#include "unmakeable_screen.h"

namespace {

using juice_test::JuiceTest;

// Stands in for a next juice step that is not built in this test: a bare step screen under the
// registry name, which a test can switch off (no factory) to play a missing screen.
class NextStep : public BaseStepLayer {
 public:
  static DynObject* makeCut() { return make(cutInfo); }
  static DynObject* makeTap() { return make(tapInfo); }
  DynClassInfo* getClassInfo() const override { return info_; }

  static DynClassInfo cutInfo;
  static DynClassInfo tapInfo;

 private:
  static DynObject* make(DynClassInfo& info) {
    return eng::createAutoreleased<NextStep>([&](NextStep* screen) {
      screen->info_ = &info;
      return screen->init();
    });
  }
  DynClassInfo* info_ = nullptr;
};
DynClassInfo NextStep::cutInfo("JuiceCutFruitLayer", &NextStep::makeCut);
DynClassInfo NextStep::tapInfo("JuiceTouchFallLayer", &NextStep::makeTap);

class JuiceChooseTest : public JuiceTest {
 protected:
  void SetUp() override {
    JuiceTest::SetUp();
    if (!gameResources()) GTEST_SKIP() << "needs the built scene (ZORVIK_RESOURCES)";
    // The real steps win when they are built; ours only fill a gap.
    DynObject::Register(&NextStep::cutInfo);
    DynObject::Register(&NextStep::tapInfo);
    NextStep::cutInfo.createFn = &NextStep::makeCut;
    NextStep::tapInfo.createFn = &NextStep::makeTap;
  }
  // The screen on the running scene, with its strip filled and slid into view.
  JuiceChooseLayer* open() {
    screen = JuiceChooseLayer::create();
    if (!screen) return nullptr;
    scene->addChild(screen.get());
    run(1.5f);
    return screen.get();
  }
  Orla::MyScollView* strip() const { return screen->getItemList(); }
  Orla::EventSprite* item(unsigned i) const { return strip()->getItems().at(i).get(); }

  // The step screen now running, and its registry name ("" when there is none).
  static std::string runningStep() {
    eng::Scene* running = eng::Engine::get().getRunningScene();
    if (!running) return "";
    for (eng::Node* child : running->getChildren()) {
      if (auto* step = dynamic_cast<BaseStepLayer*>(child)) return step->getClassInfo()->className;
    }
    return "";
  }

  eng::Ptr<JuiceChooseLayer> screen;

 private:
};

TEST_F(JuiceChooseTest, TheStripSitsInTheMiddleOfItsTrayAndFillsWithTheTwelveFruits) {
  ASSERT_TRUE(open());
  EXPECT_EQ(screen->getCatagores(), std::vector<std::string>{"flavor"});
  EXPECT_EQ(screen->getCurrentCatagore(), "flavor");
  ASSERT_EQ(screen->getFruitIcons().size(), 12u);
  EXPECT_EQ(screen->getFruitIcons().front(), "PNG/juice/choosefruit/apple.png");
  EXPECT_EQ(screen->getFruitIcons().back(), "PNG/juice/choosefruit/raspberry.png");
  EXPECT_EQ(screen->getIconPath("anything"), screen->getFruitIcons());

  eng::Node* tray = screen->getStudioLayer()->getNodeByName("icon_bg");
  ASSERT_TRUE(tray);
  ASSERT_TRUE(strip());
  EXPECT_EQ(strip()->getParent(), tray);
  EXPECT_FALSE(strip()->isVertical());
  EXPECT_FLOAT_EQ(strip()->getSpace(), 34);
  eng::Vec2 middle = centreOf(strip()) - centreOf(tray);
  EXPECT_NEAR(middle.x, 0, 0.5f);

  EXPECT_EQ(strip()->getItems().size(), 12u);
  EXPECT_EQ(effects("sound/general/ingredients_fly_in.mp3"), 1);
  // The tray came up into view, and the first fruit with it.
  EXPECT_GT(centreOf(tray).y, 100);
  eng::Vec2 first = centreOf(item(0));
  EXPECT_GT(first.x, centreOf(tray).x - tray->getContentSize().width / 2);
  EXPECT_EQ(screen->getPrompt(), screen->getStudioLayer()->getNodeByName("finger"));
}

// The tray's picture has a rim around a cream inside (x 20-578 of its 600 points). Icons scrolled to
// either end are clipped at the strip's edges, so the strip's ends lie on the cream; and one fruit
// is cut by its right edge, so the child sees there are more.
TEST_F(JuiceChooseTest, TheStripClipsItsIconsInsideTheRimAndShowsAFruitHalfToSayThereIsMore) {
  ASSERT_TRUE(open());
  eng::Node* tray = screen->getStudioLayer()->getNodeByName("icon_bg");
  ASSERT_TRUE(tray);
  ASSERT_FLOAT_EQ(tray->getContentSize().width, 600);
  EXPECT_TRUE(strip()->isClippingToBounds());
  eng::Vec2 low = tray->convertToNodeSpace(strip()->convertToWorldSpace({0, 0}));
  eng::Vec2 high = tray->convertToNodeSpace(strip()->convertToWorldSpace(strip()->getContentSize().toVec2()));
  EXPECT_GE(low.x, 20);
  EXPECT_LE(high.x, 578);
  run(2);  // the nudge is over
  int cut = 0;
  for (auto& fruit : strip()->getItems()) {
    float left = strip()->convertToNodeSpace(fruit->convertToWorldSpace({0, 0})).x;
    float right = left + fruit->getContentSize().width;
    const float edge = strip()->getContentSize().width;
    cut += left < edge - 0.25f * fruit->getContentSize().width &&
           right > edge + 0.25f * fruit->getContentSize().width;
  }
  EXPECT_EQ(cut, 1);
}

TEST_F(JuiceChooseTest, TappingAFruitMakesItTheFlavourAndLocksTheStrip) {
  JuiceFoodData::setFlavor("apple");
  ASSERT_TRUE(open());
  eng::Node* tray = screen->getStudioLayer()->getNodeByName("icon_bg");
  size_t trayChildren = tray->getChildrenCount();

  tap(centreOf(item(2)));  // pineapple
  EXPECT_EQ(JuiceFoodData::getFlavor(), "pineapple");
  EXPECT_EQ(effects("sound/other/category_selection_1.mp3"), 1);
  EXPECT_EQ(effects("sound/choose.mp3"), 1);
  EXPECT_TRUE(screen->getStudioLayer()->getIsChange());
  EXPECT_FALSE(strip()->isTouchEnabled());
  for (auto& each : strip()->getItems()) EXPECT_FALSE(each->isEnable());
  // The highlight sits behind the fruit, the sparkle on the tray over the fruit.
  EXPECT_EQ(screen->getSelectMarker()->getParent(), item(2));
  ASSERT_EQ(tray->getChildrenCount(), trayChildren + 1);
  auto* sparkle = dynamic_cast<eng::ParticleSystem*>(tray->getChildren().back());
  ASSERT_TRUE(sparkle);
  eng::Vec2 offset = tray->convertToWorldSpace(sparkle->getPosition()) - centreOf(item(2));
  EXPECT_NEAR(offset.x, 0, 0.5f);
  EXPECT_NEAR(offset.y, 0, 0.5f);

  // A second fruit during the wait changes nothing.
  tap(centreOf(item(5)));
  EXPECT_EQ(JuiceFoodData::getFlavor(), "pineapple");
  EXPECT_EQ(effects("sound/choose.mp3"), 1);
  EXPECT_EQ(effects("sound/other/category_selection_1.mp3"), 1);
}

TEST_F(JuiceChooseTest, TheStripLeavesAfterASecondAndTheFruitsStepTakesOverAfterTwo) {
  struct Case {
    unsigned index;
    const char* next;
  };
  for (const Case& c : {Case{1, "JuiceTouchFallLayer"}, Case{10, "JuiceTouchFallLayer"},
                        Case{0, "JuiceCutFruitLayer"}, Case{11, "JuiceCutFruitLayer"}}) {
    SCOPED_TRACE(c.next + std::string(" from ") + std::to_string(c.index));
    eng::Engine::get().replaceScene(scene.get());
    step(2);
    ASSERT_TRUE(open());
    eng::Node* tray = screen->getStudioLayer()->getNodeByName("icon_bg");
    float shown = tray->getPositionY();
    // Far items are off the strip's view; scroll there by putting the content under the finger.
    Orla::EventSprite* fruit = item(c.index);
    eng::Vec2 at = centreOf(fruit);
    if (at.x > 560) {
      strip()->getContainer()->setPosition(strip()->getContainer()->getPosition() - eng::Vec2(at.x - 320, 0));
      at = centreOf(fruit);
    }
    tap(at);
    EXPECT_EQ(JuiceFoodData::getFlavor(), JuiceFoodData::getAllFlavor()[c.index]);
    run(0.9f);
    EXPECT_FLOAT_EQ(tray->getPositionY(), shown);  // still there before the second
    run(0.6f);
    EXPECT_LT(tray->getPositionY(), shown);  // "hideIcon" took it down
    EXPECT_EQ(runningStep(), "JuiceChooseLayer");
    run(0.6f);
    EXPECT_EQ(runningStep(), c.next);
  }
}

TEST_F(JuiceChooseTest, WhenTheNextStepCannotBeMadeTheFruitsAreOfferedAgain) {
  auto cutting = std::make_optional<screen_test::UnmakeableScreen>("JuiceCutFruitLayer");
  ASSERT_TRUE(cutting->isRegistered());
  ASSERT_TRUE(open());
  tap(centreOf(item(0)));
  run(2.1f);
  EXPECT_EQ(runningStep(), "JuiceChooseLayer");
  EXPECT_FALSE(screen->getStudioLayer()->getIsChange());  // its buttons answer again
  run(1.5f);
  ASSERT_EQ(strip()->getItems().size(), 12u);
  EXPECT_TRUE(strip()->isTouchEnabled());
  cutting.reset();
  tap(centreOf(item(2)));
  EXPECT_EQ(JuiceFoodData::getFlavor(), "pineapple");
  run(2.1f);
  EXPECT_EQ(runningStep(), "JuiceCutFruitLayer");
}

TEST_F(JuiceChooseTest, ItsOwnButtonsDoNothingAndTheChooserFindsItByName) {
  ASSERT_TRUE(open());
  std::string before = JuiceFoodData::getFlavor();
  auto* home = screen->getStudioLayer()->getNodeByName<eng::Widget>("btn_home");
  ASSERT_TRUE(home);
  screen->touchEnd(home);
  screen->touchEnd(nullptr);
  EXPECT_EQ(runningStep(), "JuiceChooseLayer");
  EXPECT_EQ(JuiceFoodData::getFlavor(), before);

  // Both registries know the screen under its class name.
  DynObject* made = DynObject::createDynObject("JuiceChooseLayer");
  EXPECT_TRUE(dynamic_cast<JuiceChooseLayer*>(made));
  ASSERT_TRUE(MainScene::sceneCreates);
  EXPECT_TRUE(MainScene::sceneCreates->count("JuiceChooseLayer"));
  eng::Ptr<eng::Scene> wrapped(JuiceChooseLayer::createScene());
  ASSERT_TRUE(wrapped);
  ASSERT_EQ(wrapped->getChildrenCount(), 1u);
  EXPECT_TRUE(dynamic_cast<JuiceChooseLayer*>(wrapped->getChildren()[0]));
}

}  // namespace

namespace {

// A scene file that cannot be read, or one without the strip's tray: the screen is still made and
// shown, and nothing else happens.
class JuiceChooseBrokenTest : public juice_test::JuiceTest {};

TEST_F(JuiceChooseBrokenTest, ABrokenOrTraylessSceneLeavesAQuietScreen) {
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"unreadable", "not a scene at all"},
      {"no tray", R"({ "version": 1, "root": { "type": "node", "name": "root", "size": [640, 960],
                       "children": [ { "type": "node", "name": "finger" } ] } })"}};
  for (const auto& [what, content] : cases) {
    SCOPED_TRACE(what);
    resource("studio/Juice/ChooseLayer.csb", content);
    eng::Ptr<JuiceChooseLayer> screen(JuiceChooseLayer::create());
    ASSERT_TRUE(screen);
    scene->addChild(screen.get());
    run(2.5f);
    EXPECT_EQ(screen->getItemList(), nullptr);
    EXPECT_EQ(screen->getFruitIcons().size(), 12u);
    screen->freeClick(nullptr, 0, nullptr);  // what a tap would do, without a strip or tray
    run(2.5f);
    screen->removeFromParent();
    JuiceFoodData::setFlavor("apple");
  }
}

}  // namespace
