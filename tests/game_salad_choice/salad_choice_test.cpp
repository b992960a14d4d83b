// The vegetable choice on the built scene and pictures (ZORVIK_RESOURCES): the intro on the clock,
// dragging ingredients into the basket or back to the shelf, the Next button, leaving once, and the
// screen that follows the choice. Without the built resources only the robustness case runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "CMVisibleRect.h"
#include "MainScene.h"
#include "Salad/SaladChooseLayer.h"
#include "Salad/SaladFoodData.h"
#include "audio/audio_engine.h"
#include "base/ptr.h"
#include "built_game_files.h"
#include "common/component/DynClassInfo.h"
#include "common/framework/BaseStepLayer.h"
#include "common/framework/StudioLayer.h"
#include "common/toolkit/MoveSprite.h"
#include "common/widgets/MyGridView.h"
#include "core/engine.h"
#include "core/scene.h"
#include "events/event_dispatcher.h"
#include "platform/file_utils.h"
#include "render/sprite.h"
#include "render/sprite_frame_cache.h"
#include "render/texture_cache.h"
#include "screen_fixture.h"

namespace {

class SaladChooseTest : public screen_test::SceneWorldTest {
 protected:
  // From the leave until the next screen runs: the basket grows, the celebration, the fade.
  static constexpr float kLeaving =
      SaladChooseLayer::kLeaveTime + SaladChooseLayer::kCelebrateTime + MainScene::kFadeLong + 0.2f;
  void SetUp() override {
    audio_ = recordAudio();
    phoneFrame();
    scene_ = runEmptyScene();
  }

  static bool gameResources() { return !BuiltGameFiles::gameFolder().empty(); }
  // Counts plays by path ending, so folders in front of the name do not matter. The size check
  // comes first: without it the unsigned subtraction would wrap for a recorded path shorter than
  // the one asked for.
  int effects(const std::string& path) const {
    int n = 0;
    for (auto& call : audio_->callsOf("playEffect")) {
      const std::string& full = call.path;
      n += full.size() >= path.size() && full.compare(full.size() - path.size(), path.size(), path) == 0;
    }
    return n;
  }

  // The screen on the running scene; `arrive` runs the intro until the basket is in and touch is on.
  SaladChooseLayer* open(bool arrive = true) {
    screen = SaladChooseLayer::create();
    if (!screen) return nullptr;
    scene_->addChild(screen.get());
    if (arrive) run(SaladChooseLayer::kBasketDelay + SaladChooseLayer::kBasketIn + 0.2f);
    return screen.get();
  }
  eng::Node* node(const std::string& name) const { return screen->getStudioLayer()->getNodeByName(name); }
  static eng::Vec2 world(eng::Node* n) { return n->getParent()->convertToWorldSpace(n->getPosition()); }
  eng::Vec2 limitCentre() const {
    eng::Node* limit = node("limit");
    return limit->getParent()->convertToWorldSpace(limit->getBoundingBox().origin +
                                                   limit->getBoundingBox().size.toVec2() * 0.5f);
  }
  Orla::EventSprite* item(const std::string& name) const {
    const auto& all = SaladFoodData::getAllFlavor();
    int tag = int(std::find(all.begin(), all.end(), name) - all.begin());
    for (auto& each : screen->getShelfList()->getItems())
      if (each->getTag() == tag) return each.get();
    return nullptr;
  }
  void pick(const std::string& name) { drag(world(item(name)), limitCentre()); }
  static std::string runningStep() {
    eng::Scene* running = eng::Engine::get().getRunningScene();
    if (!running) return "";
    for (eng::Node* child : running->getChildren())
      if (auto* s = dynamic_cast<BaseStepLayer*>(child)) return s->getClassInfo()->className;
    return "";
  }

  // The fixture's own reference lets a case go on asking the screen after the running scene has
  // been replaced.
  eng::Ptr<SaladChooseLayer> screen;
  eng::RecordingAudioBackend* audio_ = nullptr;

  eng::Ptr<eng::Scene> scene_;

 private:
  BuiltGameFiles files_;
};

// GTEST_SKIP returns from the function it stands in, so this has to expand in the test body; in a
// helper the case would carry on.
#define NEED_GAME() \
  if (!gameResources()) GTEST_SKIP() << "needs the built resources"

TEST_F(SaladChooseTest, IntroKeepsTouchOffUntilTheBasketArrivesAndPopsTheShelfRowByRow) {
  NEED_GAME();
  // Created but not yet added, so the hidden nodes can be checked before the intro begins.
  screen = SaladChooseLayer::create();
  ASSERT_TRUE(screen);
  EXPECT_FALSE(node("shelf")->isVisible());
  EXPECT_FALSE(node("basket")->isVisible());
  EXPECT_FALSE(node("btn_next")->isVisible());
  scene_->addChild(screen.get());  // the entry runs now
  step(2);
  EXPECT_FALSE(events().isEnabled());
  ASSERT_EQ(screen->getShelfList()->getItems().size(), 14u);
  for (auto& each : screen->getShelfList()->getItems()) EXPECT_EQ(each->getScale(), 0.f);
  run(2.4f);
  EXPECT_FALSE(events().isEnabled());
  EXPECT_EQ(effects("sound/box.mp3"), 3);  // rows land 0.3 s apart after the shelf's 0.9 s
  run(1.5f);
  // Five rows: one fly-in and one box sound each, besides the shelf's and the basket's fly-ins.
  EXPECT_EQ(effects("sound/box.mp3"), 5);
  EXPECT_TRUE(events().isEnabled());
  EXPECT_TRUE(node("basket")->isVisible());
  EXPECT_EQ(effects("sound/general/ingredients_fly_in.mp3"), 1 + 5 + 1);
  run(1.0f);
  for (auto& each : screen->getShelfList()->getItems()) EXPECT_NEAR(each->getScale(), 1.f, 0.05f);
  EXPECT_TRUE(node("finger")->isVisible());  // the hint runs from the shelf to the basket
}

TEST_F(SaladChooseTest, DraggingIntoTheBasketPicksOnceAndOutsideReturnsToTheShelf) {
  NEED_GAME();
  ASSERT_TRUE(open());
  Orla::EventSprite* kiwi = item("kiwi");
  ASSERT_TRUE(kiwi);
  eng::Vec2 home = kiwi->getPosition();
  // Near the corner of the 640 x 960 frame. The refused drop must leave the icon usable, since the
  // same kiwi is picked next.
  drag(world(kiwi), {600, 940});  // far from the basket
  EXPECT_TRUE(screen->getPicked().empty());
  run(0.3f);
  EXPECT_EQ(kiwi->getOpacity(), 255);
  EXPECT_EQ(kiwi->getPosition(), home);
  EXPECT_FALSE(node("tempSprite")->isVisible());

  pick("kiwi");
  EXPECT_EQ(screen->getPicked(), std::vector<std::string>{"kiwi"});
  EXPECT_FALSE(kiwi->isEnable());
  EXPECT_FALSE(node("tempSprite")->isVisible());
  ASSERT_TRUE(screen->getBasketClip());
  EXPECT_EQ(screen->getBasketClip()->getParent(), node("basket"));
  EXPECT_EQ(screen->getBasketClip()->getChildren().size(), 1u);
  EXPECT_EQ(effects("sound/add.mp3"), 1);
  run(0.7f);
  // The kiwi is the sole piece in the clip, so the front child is the one that was dropped.
  eng::Node* food = screen->getBasketClip()->getChildren().front();
  EXPECT_GE(food->getPosition().y, 24.f);
  EXPECT_LT(food->getPosition().x, node("basket")->getContentSize().width);
  // The disabled icon answers no finger: the same ingredient cannot go in twice.
  drag(world(kiwi), limitCentre());
  EXPECT_EQ(screen->getPicked().size(), 1u);
  EXPECT_EQ(screen->getBasketClip()->getChildren().size(), 1u);
}

TEST_F(SaladChooseTest, NextButtonComesWithTheThirdPickOnlyAndLeavesOnce) {
  NEED_GAME();
  ASSERT_TRUE(open());
  eng::Node* next = node("btn_next");
  pick("banana");
  pick("kiwi");
  EXPECT_FALSE(next->isVisible());
  pick("lettuce");
  EXPECT_TRUE(next->isVisible());
  EXPECT_TRUE(next->getNumberOfRunningActions() > 0);
  run(1.2f);
  pick("orange");
  EXPECT_EQ(next->getNumberOfRunningActions(), 0u);  // not brought in again
  EXPECT_EQ(screen->getPicked(), (std::vector<std::string>{"banana", "kiwi", "lettuce", "orange"}));

  screen->gotoNext();
  screen->gotoNext();
  EXPECT_TRUE(screen->isLeaving());
  EXPECT_EQ(SaladFoodData::getChooseFlavors(), screen->getPicked());
  run(kLeaving);
  EXPECT_EQ(runningStep(), "SaladCutFruitLayer");
}

TEST_F(SaladChooseTest, OnlyWholeIngredientsGoStraightToTheBowl) {
  NEED_GAME();
  ASSERT_TRUE(open());
  for (const char* name : {"blueberry", "broccoli", "grape"}) pick(name);
  screen->touchEnd(nullptr);  // no widget: ignored
  EXPECT_FALSE(screen->isLeaving());
  screen->gotoNext();
  run(kLeaving);
  EXPECT_EQ(SaladFoodData::getChooseFlavors(), (std::vector<std::string>{"blueberry", "broccoli", "grape"}));
  EXPECT_EQ(runningStep(), "SaladTouchFallLayer");
}

TEST_F(SaladChooseTest, AllFourteenLeaveByThemselvesOnce) {
  NEED_GAME();
  ASSERT_TRUE(open());
  for (const std::string& name : SaladFoodData::getAllFlavor()) pick(name);
  EXPECT_EQ(screen->getPicked().size(), 14u);
  EXPECT_FALSE(screen->isLeaving());
  run(0.65f);
  EXPECT_TRUE(screen->isLeaving());
  screen->gotoNext();  // Next in the same moment
  EXPECT_EQ(SaladFoodData::getChooseFlavors().size(), 14u);
  run(kLeaving);
  EXPECT_EQ(runningStep(), "SaladCutFruitLayer");
}

// Runs without the built resources, so it uses no node lookup and no pick. gotoNext has to work
// even with nothing picked.
TEST_F(SaladChooseTest, WithoutTheSceneFileTheScreenStillOpensAndTouchComesBack) {
  eng::FileUtils::get().setSearchPaths({"studio/"});  // nothing there
  ASSERT_TRUE(open(false));
  run(4.0f);
  EXPECT_TRUE(events().isEnabled());
  screen->gotoNext();
  run(3.0f);
  EXPECT_TRUE(screen->isLeaving());
}

// The fourteen picks heap up in the 320-wide basket: picks of one row never overlap, each row lies
// higher than the one before, and the first straddles the front rim, so none hides behind it.
TEST(SaladBasket, PicksHeapInRowsAboveTheRim) {
  const eng::Size item(120, 120);
  const float w = item.width * SaladChooseLayer::kInBasketScale,
              h = item.height * SaladChooseLayer::kInBasketScale;
  std::vector<std::vector<float>> rows;
  float lastCentre = 0;
  for (size_t i = 0; i < 14; ++i) {
    const int row = SaladChooseLayer::basketRow(i);
    const eng::Vec2 at = SaladChooseLayer::basketSpot(i, 320, item);
    const float centre = at.y + h * 0.2f;
    if (row >= int(rows.size())) {
      ASSERT_EQ(row, int(rows.size())) << i;
      EXPECT_GT(centre, lastCentre) << "row " << row << " lies higher";
      rows.emplace_back();
    }
    lastCentre = centre;
    EXPECT_GE(at.x, 0) << i;
    EXPECT_LE(at.x + w, 320) << i;
    for (float x : rows[row]) EXPECT_GE(std::abs(at.x - x), w - 0.01f) << i << " overlaps its row";
    rows[row].push_back(at.x);
  }
  EXPECT_EQ(rows.size(), 4u);
  const float first = SaladChooseLayer::basketSpot(0, 320, item).y + h * 0.2f;
  EXPECT_GT(first, SaladChooseLayer::kLipTop) << "more than half above the rim";
  EXPECT_LT(first - h * 0.5f, SaladChooseLayer::kLipTop) << "its foot inside the basket";
}

}  // namespace
