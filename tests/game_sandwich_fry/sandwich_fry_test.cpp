// The frying step on its built scene: the entry, the two preparations in either order (with touch
// off while the oil pours), one slice at a time in the pan with the frying sound, the fried slices
// filling the serving plate's places in order, and the move to the toasting step.
#include <gtest/gtest.h>

#include <string>

#include "MainScene.h"
#include "Sandwich/SandwichFoodData.h"
#include "Sandwich/SandwichFryLayer.h"
#include "common/component/DragFall.h"
#include "common/component/DynClassInfo.h"
#include "common/component/DynObject.h"
#include "common/component/TouchMoveComponent.h"
#include "common/framework/BaseStepLayer.h"
#include "common/framework/NodeTreeHelper.h"
#include "particles/particle_system.h"
#include "render/sprite.h"
#include "render/texture_cache.h"
#include "sandwich_fixture.h"
#include "ui/button.h"
#include "ui/widget.h"

namespace {

using sandwich_test::SandwichTest;

// Stands in for the toasting step when it is not built: a bare step screen under its name.
class ToastStep : public BaseStepLayer {
 public:
  static DynObject* make() { return eng::createAutoreleased<ToastStep>(); }
  DynClassInfo* getClassInfo() const override { return &info; }
  static DynClassInfo info;
};
DynClassInfo ToastStep::info("SandwichBakeLayer", &ToastStep::make);

class SandwichFryTest : public SandwichTest {
 protected:
  void SetUp() override {
    SandwichTest::SetUp();
    if (!gameResources()) GTEST_SKIP() << "needs the built scene (ZORVIK_RESOURCES)";
    DynObject::Register(&ToastStep::info);  // the real step wins when it is built
  }

  // The screen on the running scene, entered until the bottle has arrived.
  SandwichFryLayer* open() {
    screen = SandwichFryLayer::create();
    if (!screen) return nullptr;
    scene->addChild(screen.get());
    run(3.3f);
    return screen.get();
  }
  eng::Node* node(const std::string& name) const { return screen->getStudioLayer()->getNodeByName(name); }
  std::string slice(int i) const { return "plate_bacon" + std::to_string(i); }

  static void drag(eng::Vec2 from, eng::Vec2 to, int id = 1) {
    events().touchBegan(id, from);
    step();
    for (int i = 1; i <= 8; ++i) {
      events().touchMoved(id, from + (to - from) * (i / 8.f));
      step();
    }
    events().touchEnded(id, to);
    step();
  }
  void pressSwitch() { tap(centreOf(node("btn"))); }
  // The bottle over the flame, tipped by a tap (the tilt's shortcut), until the oil starts pouring.
  void startPour() {
    drag(centreOf(node("oil")), centreOf(node("fire")));
    run(0.6f);
    tap(centreOf(node("oil")));
    run(0.7f);  // the bottle tips over, then pours
  }
  // Both preparations done, the raw plate in and its slices draggable.
  void prepare() {
    pressSwitch();
    startPour();
    run(2.5f);
    run(SandwichFryLayer::kPlateDelay + SandwichFryLayer::kPlateIn + kSlack);
  }
  void intoPan(int i) { drag(centreOf(node(slice(i))), centreOf(node("oilInPot"))); }
  void ontoPlate(int i) { drag(centreOf(node(slice(i))), centreOf(node("plate1"))); }

  bool shows(const std::string& name, const std::string& picture) const {
    auto* sprite = dynamic_cast<eng::Sprite*>(node(name));
    return sprite && sprite->getTexture() &&
           eng::TextureCache::get().pathOf(sprite->getTexture()).find(picture) != std::string::npos;
  }
  int loopsOf(const std::string& path) const {
    int n = 0;
    for (auto& call : audio->callsOf("playEffect"))
      n += call.loop && call.path.find(path) != std::string::npos;
    return n;
  }
  static std::string runningStep() {
    eng::Scene* running = eng::Engine::get().getRunningScene();
    if (!running) return "";
    for (eng::Node* child : running->getChildren())
      if (auto* step = dynamic_cast<BaseStepLayer*>(child)) return step->getClassInfo()->className;
    return "";
  }

  eng::Ptr<SandwichFryLayer> screen;

 private:
};

TEST_F(SandwichFryTest, EntryBringsStovePanAndBottleAndArmsTheSwitch) {
  screen = SandwichFryLayer::create();
  ASSERT_TRUE(screen);
  for (const char* name : {"plate", "plate1", "oil", "plate1_bacon0", "plate1_bacon1", "plate1_bacon2",
                           "fire", "pot", "oilInPot", "oven_1"})
    EXPECT_FALSE(node(name)->isVisible()) << name;
  auto* button = dynamic_cast<eng::Widget*>(node("btn"));
  ASSERT_TRUE(button);
  EXPECT_FALSE(button->isEnabled());
  auto* particles = dynamic_cast<eng::ParticleSystem*>(node("Particle_1"));
  ASSERT_TRUE(particles);
  EXPECT_FALSE(particles->isActive());
  const eng::Vec2 panHome = node("pot")->getPosition();

  scene->addChild(screen.get());
  run(3.3f);
  EXPECT_TRUE(events().isAccelerometerEnabled());
  EXPECT_GE(effects("sound/general/ingredients_fly_in.mp3"), 2);  // the stove, then the bottle
  for (const char* name : {"oven_1", "pot", "oil", "down"}) EXPECT_TRUE(node(name)->isVisible()) << name;
  EXPECT_NEAR(node("pot")->getPosition().x, panHome.x, 0.5f);
  EXPECT_NEAR(node("pot")->getPosition().y, panHome.y, 0.5f);
  EXPECT_NEAR(node("pot")->getRotation(), 0, 0.5f);
  EXPECT_TRUE(button->isEnabled());
  EXPECT_TRUE(screen->getOilFall());
  EXPECT_EQ(screen->getProgress(), 0);
}

TEST_F(SandwichFryTest, TheSwitchLightsTheFlameOnce) {
  ASSERT_TRUE(open());
  pressSwitch();
  EXPECT_TRUE(node("fire")->isVisible());
  EXPECT_FALSE(node("down")->isVisible());
  EXPECT_EQ(screen->getProgress(), 1);
  pressSwitch();  // the switch no longer answers
  EXPECT_EQ(screen->getProgress(), 1);
  run(3);
  EXPECT_FALSE(node("plate")->isVisible());  // the oil is still to come
}

// Either preparation may come first; the raw plate comes after the second, and no touch reaches
// the game while the oil pours.
TEST_F(SandwichFryTest, EitherOrderOfPreparationsBringsThePlateAfterTheSecond) {
  for (bool switchFirst : {true, false}) {
    SCOPED_TRACE(switchFirst ? "switch first" : "oil first");
    if (screen) screen->removeFromParent();
    ASSERT_TRUE(open());
    if (switchFirst) pressSwitch();
    startPour();
    ASSERT_TRUE(screen->isPouring());
    EXPECT_FALSE(events().isEnabled());
    EXPECT_FALSE(node("gravityPrompt"));  // the tilt hint is gone for good
    run(2.5f);
    EXPECT_TRUE(events().isEnabled());
    EXPECT_TRUE(node("oilInPot")->isVisible());
    EXPECT_NEAR(node("oilInPot")->getScale(), 1, 0.01f);
    if (!switchFirst) {
      EXPECT_EQ(screen->getProgress(), 1);
      run(2);
      EXPECT_FALSE(node("plate")->isVisible());
      pressSwitch();
      run(0.4f);
    }
    EXPECT_EQ(screen->getProgress(), 2);
    EXPECT_FALSE(node("plate")->isVisible());  // it comes half a second after the second preparation
    run(1.7f);
    EXPECT_TRUE(node("plate")->isVisible());
    EXPECT_EQ(screen->getSliceDrags().size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(shows(slice(i), "PNG/sandwich/1/bacon0.png"));
  }
}

TEST_F(SandwichFryTest, OneSliceFriesAtATimeWithTheFryingSound) {
  SandwichFoodData::setFlavor("ham");
  ASSERT_TRUE(open());
  prepare();
  eng::Node* plate = node("plate");
  intoPan(1);
  EXPECT_EQ(loopsOf("sound/fry.mp3"), 1);
  EXPECT_NE(screen->getLoopSoundId(), -1);
  for (auto& drag : screen->getSliceDrags()) EXPECT_FALSE(drag->isEnabled());

  // Another raw slice cannot be taken while one fries.
  const eng::Vec2 before = node(slice(0))->getPosition();
  drag(centreOf(node(slice(0))), centreOf(node("oilInPot")), 2);
  EXPECT_EQ(node(slice(0))->getPosition(), before);
  EXPECT_EQ(node(slice(0))->getParent(), plate);

  run(0.5f);
  EXPECT_EQ(node(slice(1))->getParent(), node("oilInPot"));
  EXPECT_EQ(node(slice(1))->getLocalZOrder(), -1);
  EXPECT_TRUE(shows(slice(1), "PNG/sandwich/1/ham0.png"));
  run(2.2f);
  EXPECT_TRUE(shows(slice(1), "PNG/sandwich/1/ham1.png"));
  EXPECT_EQ(effects("sound/ding.mp3"), 0);
  run(4);
  EXPECT_TRUE(shows(slice(1), "PNG/sandwich/1/ham2.png"));
  EXPECT_EQ(effects("sound/ding.mp3"), 1);
  run(1.5f);  // the serving plate flies in
  EXPECT_TRUE(node("plate1")->isVisible());

  // Released beside the plate, the fried slice goes back into the pan.
  drag(centreOf(node(slice(1))), {40, 40});
  run(0.5f);
  EXPECT_EQ(node(slice(1))->getParent(), node("oilInPot"));
  EXPECT_TRUE(NodeTreeHelper::isPointInNode(node("oilInPot"), centreOf(node(slice(1)))));

  ontoPlate(1);
  EXPECT_EQ(screen->getLoopSoundId(), -1);
  EXPECT_EQ(audio->callsOf("stopEffect").size(), 1u);
  EXPECT_EQ(screen->getSliceDrags().size(), 2u);
  run(0.5f);
  EXPECT_FALSE(node(slice(1)));
  EXPECT_TRUE(node("plate1_bacon0")->isVisible());
  EXPECT_TRUE(shows("plate1_bacon0", "PNG/sandwich/1/ham2.png"));
  for (auto& drag : screen->getSliceDrags()) EXPECT_TRUE(drag->isEnabled());

  // The next slice starts the sound again.
  intoPan(0);
  EXPECT_EQ(loopsOf("sound/fry.mp3"), 2);
}

TEST_F(SandwichFryTest, PlacesFillInOrderAndTheLastSliceLeadsToToasting) {
  ASSERT_TRUE(open());
  prepare();
  const int order[] = {2, 0, 1};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    intoPan(order[k]);
    if (k == 2) {
      run(0.3f);
      EXPECT_TRUE(node("plate"));  // the raw plate leaves 0.4 s after its last slice went in
      run(1.0f);
      EXPECT_FALSE(node("plate"));
      run(5.4f);
    } else {
      run(6.7f);
    }
    run(1.5f);
    ontoPlate(order[k]);
    run(0.5f);
    const std::string place = "plate1_bacon" + std::to_string(k);
    EXPECT_TRUE(node(place)->isVisible());
    if (k < 2) {
      EXPECT_FALSE(node("plate1_bacon" + std::to_string(k + 1))->isVisible());
    }
  }
  EXPECT_TRUE(screen->getSliceDrags().empty());
  run(SandwichFryLayer::kEndTime);
  EXPECT_NEAR(node("plate1")->getScale(), SandwichFryLayer::kEndScale, 0.01f);
  EXPECT_EQ(runningStep(), "SandwichFryLayer");
  run(SandwichFryLayer::kCelebrateTime + MainScene::kPageTurnLong + 0.2f);
  EXPECT_EQ(runningStep(), "SandwichBakeLayer");
}

TEST_F(SandwichFryTest, LeavingWhileTheOilPoursGivesTouchBack) {
  ASSERT_TRUE(open());
  startPour();
  ASSERT_FALSE(events().isEnabled());
  screen->removeFromParent();
  screen.reset();
  step(2);
  EXPECT_TRUE(events().isEnabled());
}

TEST_F(SandwichFryTest, OtherButtonsAreIgnored) {
  ASSERT_TRUE(open());
  eng::Ptr<eng::Button> other(eng::Button::create());
  other->setName("down");
  screen->touchEnd(other.get());
  screen->touchEnd(nullptr);
  EXPECT_EQ(screen->getProgress(), 0);
  EXPECT_FALSE(node("fire")->isVisible());
}

}  // namespace
