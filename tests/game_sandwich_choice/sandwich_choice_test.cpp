// The filling choice on its built scene: the buttons drop in blocked, the first tap after the last
// one has arrived picks its filling, a second pick is impossible, and the frying step follows.
#include <gtest/gtest.h>

#include <string>

#include "../game_sandwich_fry/sandwich_fixture.h"
#include "MainScene.h"
#include "Sandwich/SandwichChooseLayer.h"
#include "Sandwich/SandwichFoodData.h"
#include "common/component/DynClassInfo.h"
#include "common/component/DynObject.h"
#include "common/framework/BaseStepLayer.h"
#include "particleLayer.h"
#include "ui/button.h"

namespace {

using sandwich_test::SandwichTest;

class SandwichChooseTest : public SandwichTest {
 protected:
  void SetUp() override {
    SandwichTest::SetUp();
    if (!gameResources()) GTEST_SKIP() << "needs the built scene (ZORVIK_RESOURCES)";
    SandwichFoodData::setFlavor("bacon");
  }

  SandwichChooseLayer* open() {
    screen = SandwichChooseLayer::create();
    if (!screen) return nullptr;
    scene->addChild(screen.get());
    step(2);
    return screen.get();
  }
  eng::Node* node(const std::string& name) const { return screen->getStudioLayer()->getNodeByName(name); }
  void tapButton(const std::string& name) { tap(centreOf(node(name))); }
  static std::string runningStep() {
    eng::Scene* running = eng::Engine::get().getRunningScene();
    if (!running) return "";
    for (eng::Node* child : running->getChildren())
      if (auto* step = dynamic_cast<BaseStepLayer*>(child)) return step->getClassInfo()->className;
    return "";
  }

  eng::Ptr<SandwichChooseLayer> screen;

 private:
};

TEST_F(SandwichChooseTest, ButtonsDropInOneAfterAnotherThenAcceptTaps) {
  ASSERT_TRUE(open());
  // Hidden until the entry; then each one starts 0.2 s after the one before, with its sound.
  for (const char* name : {"bacon", "ham", "beef"}) ASSERT_TRUE(node(name)) << name;
  EXPECT_EQ(effects(SandwichChooseLayer::kFlyInSound), 1);
  EXPECT_TRUE(node("bacon")->isVisible());
  EXPECT_FALSE(node("beef")->isVisible());
  run(0.45f);
  EXPECT_TRUE(node("beef")->isVisible());
  EXPECT_EQ(effects(SandwichChooseLayer::kFlyInSound), 3);

  // Taps while the buttons drop in do nothing, even on one that has arrived.
  run(0.5f);
  tapButton("bacon");
  tapButton("ham");
  EXPECT_FALSE(screen->isPicked());
  EXPECT_EQ(SandwichFoodData::getFlavor(), "bacon");

  run(0.5f);  // the last one has arrived
  tapButton("ham");
  EXPECT_TRUE(screen->isPicked());
  EXPECT_EQ(SandwichFoodData::getFlavor(), "ham");
  EXPECT_FALSE(events().isEnabled());
}

TEST_F(SandwichChooseTest, PickGrowsJumpsToTheMiddleCelebratesAndOpensFrying) {
  ASSERT_TRUE(open());
  run(1.6f);
  eng::Node* beef = node("beef");
  tapButton("beef");
  ASSERT_TRUE(screen->isPicked());
  EXPECT_EQ(beef->getLocalZOrder(), 1);
  // A second pick is impossible: touch is off, and a direct release is ignored too.
  eng::Ptr<eng::Button> ham(eng::Button::create());
  ham->setName("ham");
  screen->touchEnd(ham.get());
  EXPECT_EQ(SandwichFoodData::getFlavor(), "beef");

  run(0.95f);
  EXPECT_NEAR(beef->getScale(), 1.25f, 0.01f);
  eng::Vec2 middle = screen->convertToWorldSpace(screen->getContentSize().toVec2() * 0.5f);
  eng::Vec2 at = beef->getParent()->convertToWorldSpace(beef->getPosition());
  EXPECT_NEAR(at.x, middle.x, 1);
  EXPECT_NEAR(at.y, middle.y, 1);
  bool party = false;
  for (eng::Node* child : screen->getChildren())
    party |= dynamic_cast<particleLayer*>(child) && child->getLocalZOrder() == 10;
  EXPECT_TRUE(party);
  EXPECT_EQ(runningStep(), "SandwichChooseLayer");
  run(SandwichChooseLayer::kCelebrateTime + MainScene::kPageTurnShort +
      kSlack);  // the celebration, the page turn
  EXPECT_EQ(runningStep(), "SandwichFryLayer");
  EXPECT_TRUE(events().isEnabled());
}

TEST_F(SandwichChooseTest, OtherButtonsAndNoPickLeaveTheFillingAlone) {
  ASSERT_TRUE(open());
  run(1.6f);
  eng::Ptr<eng::Button> other(eng::Button::create());
  for (const char* name : {"finger", "Bacon", ""}) {
    other->setName(name);
    screen->touchEnd(other.get());
  }
  screen->touchEnd(nullptr);
  run(3);
  EXPECT_FALSE(screen->isPicked());
  EXPECT_EQ(SandwichFoodData::getFlavor(), "bacon");
  EXPECT_TRUE(events().isEnabled());
}

TEST_F(SandwichChooseTest, LeavingDuringTheCelebrationGivesTouchBack) {
  ASSERT_TRUE(open());
  run(1.6f);
  tapButton("bacon");
  ASSERT_FALSE(events().isEnabled());
  screen->removeFromParent();
  screen.reset();
  step(2);
  EXPECT_TRUE(events().isEnabled());
}

TEST_F(SandwichChooseTest, RegisteredUnderItsName) {
  eng::Ptr<BaseStepLayer> made(
      dynamic_cast<BaseStepLayer*>(DynObject::createDynObject("SandwichChooseLayer")));
  EXPECT_TRUE(dynamic_cast<SandwichChooseLayer*>(made.get()));
}

}  // namespace
