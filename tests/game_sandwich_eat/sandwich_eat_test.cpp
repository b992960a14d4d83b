// The sandwich eating screen on its built scene: the plate flying in with the stored stick, the
// first bite pulling the stick out (once), bites counted by the checker, Next and "eat_again" once
// more than 86 percent is gone (once), the moves on, back to the screen below, photo and leaving.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../game_album_eat/eat_screen_fixture.h"
#include "AblumLayer.h"
#include "CMVisibleRect.h"
#include "ChooseLayer.h"
#include "FoodData.h"
#include "Sandwich/SandwichEatLayer.h"
#include "Sandwich/SandwichFoodData.h"
#include "audio/audio_engine.h"
#include "base/ptr.h"
#include "common/ads/AdLoadingLayerBase.h"
#include "common/component/DynObject.h"
#include "common/framework/BaseStepLayer.h"
#include "common/toolkit/CheckEatPercent.h"
#include "common/toolkit/EatSprite.h"
#include "core/engine.h"
#include "core/scene.h"
#include "events/event_dispatcher.h"
#include "platform/file_utils.h"
#include "raster/image.h"
#include "render/progress_bar.h"
#include "render/sprite.h"
#include "render/texture_cache.h"
#include "temp_dir.h"
#include "ui/widget.h"

namespace {

class SandwichEatTest : public EatScreenFixture<SandwichEatLayer> {
 protected:
  SandwichEatTest() : EatScreenFixture("Sandwich", SandwichEatLayer::kPlateIn) {}

  // The sandwich the decoration step would have saved: an opaque brown block.
  void saveSandwich() {
    eng::Image picture(400, 400);
    for (int y = 40; y < 360; ++y)
      for (int x = 40; x < 360; ++x) picture.setPixel(x, y, 0xc08040ff);
    std::string path = scratch().write("writable/Sandwich.png", "");
    ASSERT_TRUE(picture.save(path));
    eng::TextureCache::get().removeByKey(path);
  }

  // The stick the decoration step stores: a progress bar of a stick picture, placed in plate space.
  eng::ProgressBar* storeStick() {
    eng::Image picture(16, 120);
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 16; ++x) picture.setPixel(x, y, 0xe0c080ff);
    std::string path = scratch().write("writable/stick.png", "");
    if (!picture.save(path)) return nullptr;
    eng::Sprite* sprite = eng::Sprite::create(path);
    if (!sprite) return nullptr;
    eng::ProgressBar* stick = eng::ProgressBar::create(sprite);
    if (!stick) return nullptr;
    stick->setPercentage(100);
    stick->setPosition({150, 200});
    stick->setScale(0.8f);
    SandwichFoodData::addDecoration(SandwichFoodData::kStickCategory, stick);
    return stick;
  }
  eng::Node* flyingStick() const {
    eng::Node* plate = node("plate");
    return plate ? plate->getChildByName("stick_out") : nullptr;
  }
};

TEST_F(SandwichEatTest, BackPopsToTheScreenBelowButNeverTheOnlyScene) {
  saveSandwich();
  ASSERT_TRUE(openLanded());
  ASSERT_NE(widget("btn_pre"), nullptr);
  // Alone: popping would leave nothing on screen.
  screen->touchEnd(widget("btn_pre"));
  run(0.5f);
  EXPECT_EQ(eng::Engine::get().getRunningScene(), scene.get());
  // Pushed over another scene (the decoration screen): that one comes back.
  eng::Ptr<eng::Scene> pushed(eng::Scene::create());
  eng::Ptr<SandwichEatLayer> top(SandwichEatLayer::create());
  ASSERT_TRUE(top);
  pushed->addChild(top.get());
  eng::Engine::get().pushScene(pushed.get());
  run(SandwichEatLayer::kPlateIn + 0.2f);
  ASSERT_EQ(eng::Engine::get().getRunningScene(), pushed.get());
  top->touchEnd(dynamic_cast<eng::Widget*>(top->node("btn_pre")));
  run(0.5f);
  EXPECT_EQ(eng::Engine::get().getRunningScene(), scene.get());
}

TEST_F(SandwichEatTest, TheStoredStickStandsInThePlateAndTheFirstBitePullsItOutOnce) {
  saveSandwich();
  eng::ProgressBar* stick = storeStick();
  ASSERT_NE(stick, nullptr);
  eng::Ptr<eng::Node> oldParent(eng::Node::create());
  oldParent->addChild(stick);
  ASSERT_TRUE(openLanded());
  EXPECT_EQ(stick->getParent(), node("plate"));
  EXPECT_EQ(stick->getPosition(), eng::Vec2(150, 200));
  EXPECT_TRUE(stick->isVisible());

  eng::Node* container = node("eatContainer");
  tap(container->convertToWorldSpace(container->getContentSize().toVec2() * 0.5f));
  EXPECT_FALSE(stick->isVisible());
  eng::Node* flying = flyingStick();
  ASSERT_NE(flying, nullptr);
  EXPECT_FLOAT_EQ(flying->getScaleX(), 0.8f);
  EXPECT_FALSE(screen->getEatSprites().front()->biteCallback);  // runs once
  const eng::Vec2 from = flying->getPosition();
  const eng::Vec2 corner =
      node("plate")->convertToNodeSpace(screen->convertToWorldSpace(screen->getContentSize().toVec2()));
  run(0.5f);
  EXPECT_NEAR(flying->getRotation(), 360, 30);  // two turns in the second (plus the tap's frames)
  // Eased in: barely moved at half time, and heading up and right.
  const eng::Vec2 mid = flying->getPosition();
  EXPECT_LT((mid - from).length(), (corner - from).length() * 0.2f);
  EXPECT_GE(mid.x, from.x);
  EXPECT_GE(mid.y, from.y);
  run(SandwichEatLayer::kStickOut);
  EXPECT_EQ(flyingStick(), nullptr);  // spun away and removed itself

  // More bites: no second stick.
  tap(container->convertToWorldSpace({100, 100}));
  EXPECT_EQ(flyingStick(), nullptr);
  EXPECT_EQ(SandwichFoodData::getDecoration(SandwichFoodData::kStickCategory),
            stick);  // still stored for the tray
}

TEST_F(SandwichEatTest, WithoutAStoredStickTheFirstBiteIsJustABite) {
  saveSandwich();
  ASSERT_TRUE(openLanded());
  eng::Node* container = node("eatContainer");
  tap(container->convertToWorldSpace(container->getContentSize().toVec2() * 0.5f));
  EXPECT_EQ(flyingStick(), nullptr);
  EXPECT_GT(effects("sound/eat 2.mp3"), 0);
}

TEST_F(SandwichEatTest, AStoredStickThatIsNoProgressBarIsLeftAlone) {
  saveSandwich();
  eng::Ptr<eng::Node> plain(eng::Node::create());
  SandwichFoodData::addDecoration(SandwichFoodData::kStickCategory, plain.get());
  ASSERT_TRUE(openLanded());
  eng::Node* container = node("eatContainer");
  tap(container->convertToWorldSpace(container->getContentSize().toVec2() * 0.5f));
  EXPECT_EQ(flyingStick(), nullptr);
  EXPECT_TRUE(plain->isVisible());
}

TEST_F(SandwichEatTest, AfterEatAgainTheStickStaysHidden) {
  saveSandwich();
  eng::ProgressBar* stick = storeStick();
  ASSERT_NE(stick, nullptr);
  ASSERT_TRUE(openLanded());
  eng::Node* container = node("eatContainer");
  tap(container->convertToWorldSpace(container->getContentSize().toVec2() * 0.5f));
  screen->getEatChecker()->eatCallback(0.9f);
  run(SandwichEatLayer::kButtonIn + 0.1f);
  screen->touchEnd(widget("eat_again"));
  ASSERT_TRUE(AdLoadingLayerBase::loadingDoneCallback);
  auto done = AdLoadingLayerBase::loadingDoneCallback;
  done();
  run(SandwichEatLayer::kPlateIn + 0.5f);
  SandwichEatLayer* fresh = runningScreen<SandwichEatLayer>();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(stick->getParent(), fresh->node("plate"));
  EXPECT_FALSE(stick->isVisible());
}

}  // namespace
