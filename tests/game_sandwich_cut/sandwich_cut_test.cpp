// The bread-cutting step on its built scene: the plate and knife arriving in turn, the knife held
// between its start and the 60 percent mark until it passes it, the blinking line stopping at the
// first move, the bread parting, and the hand-over to the decoration step.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "../game_sandwich_fry/sandwich_fixture.h"
#include "Sandwich/SandwichCutLayer.h"
#include "common/component/DynClassInfo.h"
#include "common/component/DynObject.h"
#include "common/component/TouchLineComonent.h"
#include "common/framework/BaseStepLayer.h"
#include "particleLayer.h"

namespace {

using sandwich_test::SandwichTest;

// Stands in for the decoration step when it is not built: a bare step screen under its name.
class DecorationStep : public BaseStepLayer {
 public:
  static DynObject* make() { return eng::createAutoreleased<DecorationStep>(); }
  DynClassInfo* getClassInfo() const override { return &info; }
  static DynClassInfo info;
};
DynClassInfo DecorationStep::info("SandwichDecorationLayer", &DecorationStep::make);

class SandwichCutTest : public SandwichTest {
 protected:
  void SetUp() override {
    SandwichTest::SetUp();
    if (!gameResources()) GTEST_SKIP() << "needs the built scene (ZORVIK_RESOURCES)";
    DynObject::Register(&DecorationStep::info);  // the real step wins when it is built
  }

  // Entered until the knife is ready to cut: the plate, then the knife.
  SandwichCutLayer* open() {
    screen = SandwichCutLayer::create();
    if (!screen) return nullptr;
    scene->addChild(screen.get());
    run(SandwichCutLayer::kPlateIn + SandwichCutLayer::kKnifeIn + 0.2f);
    return screen.get();
  }
  eng::Node* node(const std::string& name) const { return screen->getStudioLayer()->getNodeByName(name); }
  eng::Node* bread(const std::string& name) const { return screen->breadNode(name); }
  float threshold() const {
    eng::Vec2 a = screen->getStartPoint(), b = screen->getEndPoint();
    return a.y + (b.y - a.y) * SandwichCutLayer::kCutShare;
  }
  static std::string runningStep() {
    eng::Scene* running = eng::Engine::get().getRunningScene();
    if (!running) return "";
    for (eng::Node* child : running->getChildren())
      if (auto* step = dynamic_cast<BaseStepLayer*>(child)) return step->getClassInfo()->className;
    return "";
  }

  eng::Ptr<SandwichCutLayer> screen;
};

TEST_F(SandwichCutTest, SetUpHidesThePlateAndTheKnifeIsDeadUntilArmed) {
  screen = SandwichCutLayer::create();
  ASSERT_TRUE(screen);
  ASSERT_TRUE(node("plate"));
  EXPECT_FALSE(node("plate")->isVisible());
  EXPECT_TRUE(screen->getFinger());
  EXPECT_FALSE(screen->getBreadLayer());
  EXPECT_FALSE(screen->getKnifeComponent());
  // A move reported before the knife is armed changes nothing.
  scene->addChild(screen.get());
  run(1.0f);
  eng::Vec2 before = bread("knife")->getPosition();
  screen->onKnifeMove({0, -500});
  EXPECT_FALSE(screen->isCut());
  EXPECT_EQ(bread("knife")->getPosition(), before);
}

TEST_F(SandwichCutTest, PlateThenKnifeArriveAndTheLineBlinks) {
  screen = SandwichCutLayer::create();
  ASSERT_TRUE(screen);
  scene->addChild(screen.get());
  step(2);
  ASSERT_TRUE(screen->getBreadLayer());
  eng::Node* plate = node("plate");
  EXPECT_EQ(screen->getBreadLayer()->getParent(), plate);
  EXPECT_EQ(screen->getBreadLayer()->getPosition(), plate->getContentSize().toVec2() * 0.5f);
  EXPECT_TRUE(plate->isVisible());
  EXPECT_EQ(effects(SandwichCutLayer::kFlyInSound), 1);
  EXPECT_EQ(bread("bread1")->getLocalZOrder(), 2);
  EXPECT_EQ(bread("line")->getLocalZOrder(), 2);
  EXPECT_FALSE(bread("knife")->isVisible());
  EXPECT_FALSE(bread("line")->isVisible());

  run(SandwichCutLayer::kPlateIn + kSlack);  // the plate is in: the knife comes, above the bread
  EXPECT_TRUE(bread("knife")->isVisible());
  EXPECT_EQ(bread("knife")->getLocalZOrder(), 3);
  EXPECT_FALSE(screen->getKnifeComponent());

  run(SandwichCutLayer::kKnifeIn +
      kSlack);  // the knife is in: it goes under the bread's half and can be pushed
  EXPECT_EQ(bread("knife")->getLocalZOrder(), 0);
  ASSERT_TRUE(screen->getKnifeComponent());
  EXPECT_NE(screen->getStartPoint(), screen->getEndPoint());
  EXPECT_EQ(screen->getKnifeComponent()->getDirection(), screen->getEndPoint() - screen->getStartPoint());
  EXPECT_EQ(bread("knife")->getPosition(), screen->getStartPoint());
  // Drawn over the whole bread but under its right half, so the blade seems to go in.
  const auto& order = bread("knife")->getParent()->getChildren();
  auto at = [&](const char* name) {
    return std::find(order.begin(), order.end(), bread(name)) - order.begin();
  };
  EXPECT_LT(at("bread0"), at("knife"));
  EXPECT_LT(at("knife"), at("bread1"));
  bool seen[2] = {false, false};
  for (int i = 0; i < 90; ++i) {
    step();
    seen[bread("line")->isVisible()] = true;
  }
  EXPECT_TRUE(seen[0] && seen[1]) << "the line blinks";
}

TEST_F(SandwichCutTest, KnifeStaysBetweenItsStartAndTheMarkUntilItPassesIt) {
  ASSERT_TRUE(open());
  eng::Node* knife = bread("knife");
  const eng::Vec2 start = screen->getStartPoint();
  const float mark = threshold();
  struct Case {
    const char* what;
    float to;     // proposed y
    float lands;  // the knife's y afterwards
  };
  const Case cases[] = {
      {"backwards past the start", start.y + 40, start.y},
      {"a little way down", start.y - 30, start.y - 30},
      {"exactly on the mark", mark, mark},
  };
  for (const Case& c : cases) {
    screen->onKnifeMove({0, c.to - knife->getPosition().y});
    EXPECT_FLOAT_EQ(knife->getPosition().y, c.lands) << c.what;
    EXPECT_FALSE(screen->isCut()) << c.what;
  }
  EXPECT_EQ(effects(SandwichCutLayer::kCutSound), 0);
  screen->onKnifeMove({0, -1});
  EXPECT_TRUE(screen->isCut());
  EXPECT_EQ(effects(SandwichCutLayer::kCutSound), 1);
  EXPECT_FALSE(screen->getKnifeComponent()->isEnabled());
  // The cut is over: later moves change nothing.
  screen->onKnifeMove({0, 50});
  EXPECT_EQ(effects(SandwichCutLayer::kCutSound), 1);
}

TEST_F(SandwichCutTest, LineStopsAtTheFirstMoveForGood) {
  ASSERT_TRUE(open());
  screen->onKnifeMove({0, -5});
  EXPECT_FALSE(bread("line")->isVisible());
  EXPECT_EQ(bread("line")->getNumberOfRunningActions(), 0u);
  for (int i = 0; i < 120; ++i) {
    step();
    ASSERT_FALSE(bread("line")->isVisible()) << i;
  }
}

TEST_F(SandwichCutTest, DraggingTheKnifeDownCutsPartsTheBreadAndOpensDecoration) {
  ASSERT_TRUE(open());
  eng::Node* knife = bread("knife");
  eng::Node* layer = screen->getBreadLayer();
  eng::Vec2 from = layer->convertToWorldSpace(screen->getStartPoint());
  eng::Vec2 to = layer->convertToWorldSpace(screen->getEndPoint());
  events().touchBegan(1, from);
  step();
  for (int i = 1; i <= 10 && !screen->isCut(); ++i) {
    events().touchMoved(1, from + (to - from) * (i / 10.f));
    step();
  }
  events().touchEnded(1, to);
  step();
  ASSERT_TRUE(screen->isCut());
  run(SandwichCutLayer::kKnifeFinish);
  EXPECT_EQ(knife->getPosition(), screen->getEndPoint());
  EXPECT_FALSE(bread("bread0")->isVisible());
  EXPECT_TRUE(bread("bread2")->isVisible());

  run(SandwichCutLayer::kPartTime + 0.05f);  // the half is back where it belongs
  EXPECT_EQ(knife->getParent(), screen.get()) << "the knife leaves from the screen itself";
  run(SandwichCutLayer::kKnifeLeave + 0.1f);
  EXPECT_FALSE(knife->getParent()) << "the knife is removed once gone";
  bool party = false;
  for (eng::Node* child : screen->getChildren()) party |= dynamic_cast<particleLayer*>(child) != nullptr;
  EXPECT_TRUE(party);
  EXPECT_FLOAT_EQ(node("plate")->getScale(), SandwichCutLayer::kPlateScale);

  run(SandwichCutLayer::kCelebrateTime + 1.8f + 0.3f);
  EXPECT_EQ(runningStep(), "SandwichDecorationLayer");
}

TEST_F(SandwichCutTest, BreadPartsFromBelowLeftBackToItsPlace) {
  ASSERT_TRUE(open());
  eng::Vec2 home = bread("bread2")->getPosition();
  screen->onKnifeMove({0, threshold() - bread("knife")->getPosition().y - 1});
  run(SandwichCutLayer::kPartDelay + 0.02f);
  eng::Vec2 at = bread("bread2")->getPosition();
  EXPECT_LT(at.x, home.x);
  EXPECT_LT(at.y, home.y);
  EXPECT_GE(at.x, home.x - SandwichCutLayer::kPartOffset);
  run(SandwichCutLayer::kPartTime);
  EXPECT_FLOAT_EQ(bread("bread2")->getPosition().x, home.x);
  EXPECT_FLOAT_EQ(bread("bread2")->getPosition().y, home.y);
}

}  // namespace
