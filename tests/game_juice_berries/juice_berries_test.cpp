// The berry step on its built scenes (blueberry, grape) and on small scratch scenes: what shows at
// creation, the bowl and basket flying in, each tap pouring one portion on the clock, taps during
// a pour, the end sequence into the blender's physics scene, and scenes with too few berries.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CMVisibleRect.h"
#include "Juice/JuiceFoodData.h"
#include "Juice/JuiceTouchFallLayer.h"
#include "MainScene.h"
#include "audio/audio_engine.h"
#include "base/ptr.h"
#include "built_game_files.h"
#include "common/component/DynClassInfo.h"
#include "common/component/DynObject.h"
#include "common/component/TouchNodeComponent.h"
#include "common/framework/BaseStepLayer.h"
#include "core/engine.h"
#include "core/scene.h"
#include "events/event_dispatcher.h"
#include "particleLayer.h"
#include "particles/particle_system.h"
#include "platform/file_utils.h"
#include "render/sprite_frame_cache.h"
#include "render/texture_cache.h"
#include "screen_fixture.h"
#include "unmakeable_screen.h"

namespace {

// Stands in for the blender screen while it is not built: a bare step screen under its name.
class BlenderStandIn : public BaseStepLayer {
 public:
  static DynObject* make() { return eng::createAutoreleased<BlenderStandIn>(); }
  DynClassInfo* getClassInfo() const override { return &info; }
  static DynClassInfo info;
};
// The name is the one the berry step asks for when it turns the page, and the one runningStep()
// reports once this screen is running.
DynClassInfo BlenderStandIn::info("JuiceBlenderLayer", &BlenderStandIn::make);

// A scratch scene: `berries` berries before "bowlUp" in the bowl, `portions` heaps in the basket.
std::string smallScene(int berries, int portions) {
  // Each berry can end in a comma because "bowlUp" always follows it. Zero berries still give
  // valid JSON.
  std::string bowl;
  for (int i = 0; i < berries; ++i)
    bowl += R"({"type": "node", "name": "berry)" + std::to_string(i) + R"(", "size": [20, 20]},)";
  bowl += R"({"type": "node", "name": "bowlUp", "size": [200, 100]})";
  // Nothing follows the heaps, so the comma goes before each one but the first. smallScene(1, 3)
  // gives berry0 and bowlUp in the bowl, and food0, food1 and food2 in the basket.
  std::string heaps;
  for (int i = 0; i < portions; ++i)
    heaps += std::string(i ? "," : "") + R"({"type": "node", "name": "food)" + std::to_string(i) +
             R"(", "size": [40, 40]})";
  return R"({"version": 1, "root": {"type": "node", "name": "root", "size": [640, 960], "children": [
    {"type": "node", "name": "bowl_shadow", "size": [200, 40], "position": [100, 300]},
    {"type": "node", "name": "bowl", "size": [200, 100], "position": [100, 400], "children": [)" +
         bowl + R"(]},
    {"type": "node", "name": "foodContainer", "size": [200, 200], "position": [380, 500], "children": [)" +
         heaps + R"(]},
    {"type": "node", "name": "chick_2", "position": [480, 650]},
    {"type": "node", "name": "finger", "position": [0, 0], "visible": false}]}})";
}

class JuiceBerriesTest : public screen_test::SceneWorldTest {
 protected:
  void SetUp() override {
    audio_ = recordAudio();

    phoneFrame();
    scene_ = runEmptyScene();
    DynObject::Register(&BlenderStandIn::info);  // the real blender wins when it is built
  }

  static bool gameResources() { return !BuiltGameFiles::gameFolder().empty(); }
  // Counts played files whose path ends in the given one after a slash: "sound/add.mp3" matches
  // "res/sound/add.mp3" but not "res/mysound/add.mp3". The strict size test keeps the index of
  // that slash from going below zero.
  int effects(const std::string& path) const {
    int n = 0;
    for (auto& call : audio_->callsOf("playEffect")) {
      const std::string& full = call.path;
      n += full.size() > path.size() && full.compare(full.size() - path.size(), path.size(), path) == 0 &&
           full[full.size() - path.size() - 1] == '/';
    }
    return n;
  }

  // Writes JSON under a .csb name at the place where the screen looks for this flavour, so it must
  // run before open().
  void scratchScene(const std::string& flavor, const std::string& json) {
    files_.dir().write("studio/Juice/cutLayer/" + flavor + ".csb", json);
  }
  // The screen for `flavor` on the running scene; `arrive` lets the bowl and basket fly in.
  JuiceTouchFallLayer* open(const std::string& flavor, bool arrive = true) {
    // Must precede create(), because the scene path is built from the flavour. A flavour without a
    // scene file makes create() return null.
    JuiceFoodData::setFlavor(flavor);
    screen = JuiceTouchFallLayer::create();
    if (!screen) return nullptr;
    scene_->addChild(screen.get());
    if (arrive) run(1.4f);
    return screen.get();
  }
  eng::Node* node(const std::string& name) const { return screen->getStudioLayer()->getNodeByName(name); }
  // Lists the bowl's children in scene order without the front wall. The pouring tests rely on
  // that order to know which berries make up a portion.
  std::vector<eng::Node*> berries() const {
    std::vector<eng::Node*> list;
    for (eng::Node* child : node("bowl")->getChildren())
      if (child->getName() != "bowlUp") list.push_back(child);
    return list;
  }
  int shownBerries() const {
    int n = 0;
    for (eng::Node* berry : berries()) n += berry->isVisible();
    return n;
  }
  // Half the content size is the middle in the basket's own coordinates. It is turned into world
  // coordinates on each call, so it follows the basket when that has moved.
  eng::Vec2 basketCentre() const {
    eng::Node* basket = node("foodContainer");
    return basket->convertToWorldSpace(basket->getContentSize().toVec2() * 0.5f);
  }
  // Gives the class name of the first step screen directly in the running scene, or an empty
  // string when there is none, as while a page turn is the running scene.
  static std::string runningStep() {
    eng::Scene* running = eng::Engine::get().getRunningScene();
    if (!running) return "";
    for (eng::Node* child : running->getChildren())
      if (auto* step = dynamic_cast<BaseStepLayer*>(child)) return step->getClassInfo()->className;
    return "";
  }

  // Holds a reference of its own, so a test can still read the screen's nodes after the scene has
  // let it go.
  eng::Ptr<JuiceTouchFallLayer> screen;
  // Not owned: the audio engine holds the backend, and this pointer is good until another backend
  // is set.
  eng::RecordingAudioBackend* audio_ = nullptr;
  eng::Ptr<eng::Scene> scene_;

 private:
  BuiltGameFiles files_;
};

TEST_F(JuiceBerriesTest, TheSceneFollowsTheFlavourAndAMissingOneMakesNoScreen) {
  JuiceFoodData::setFlavor("grape");
  EXPECT_EQ(JuiceTouchFallLayer::scenePath(), "Juice/cutLayer/grape.csb");
  EXPECT_EQ(open("no_such_fruit", false), nullptr);
  // The flavour is still the missing one, so creating the screen by its class name has to fail in
  // the same way.
  EXPECT_EQ(DynObject::createDynObject("JuiceTouchFallLayer"), nullptr);
}

TEST_F(JuiceBerriesTest, AtCreationOnlyTheBowlsFrontShowsAndNothingTakesATap) {
  if (!gameResources()) GTEST_SKIP() << "needs the built scenes (ZORVIK_RESOURCES)";
  for (const char* fruit : {"blueberry", "grape"}) {
    SCOPED_TRACE(fruit);
    ASSERT_TRUE(open(fruit, false));
    EXPECT_EQ(screen->getStudioLayer()->getFileName(), std::string("Juice/cutLayer/") + fruit + ".csb");
    EXPECT_FALSE(node("foodContainer")->isVisible());
    EXPECT_EQ(shownBerries(), 0);
    EXPECT_EQ(berries().size(), 12u);
    EXPECT_TRUE(node("bowlUp")->isVisible());
    EXPECT_EQ(node("bowl_shadow")->getOpacity(), 0);
    auto* particles = dynamic_cast<eng::ParticleSystem*>(node("particle"));
    ASSERT_TRUE(particles);
    EXPECT_FALSE(particles->isActive());
    EXPECT_EQ(screen->getTapCount(), 0);
    EXPECT_EQ(screen->getPrompt(), node("finger"));
    // Both are needed before the next fruit: one takes the screen out of the scene, the other
    // drops the fixture's own reference.
    screen->removeFromParent();
    screen.reset();
  }
}

TEST_F(JuiceBerriesTest, TheBowlThenTheBasketFlyInAndTheTapPromptStarts) {
  if (!gameResources()) GTEST_SKIP() << "needs the built scenes (ZORVIK_RESOURCES)";
  JuiceFoodData::setFlavor("blueberry");
  // Does not use open(), because the resting places have to be read between creation and entering
  // the scene, where the flight starts.
  screen = JuiceTouchFallLayer::create();
  ASSERT_TRUE(screen);
  eng::Vec2 bowlAt = node("bowl")->getPosition();  // where the editor put them
  eng::Vec2 basketAt = node("foodContainer")->getPosition();
  scene_->addChild(screen.get());
  step(2);
  EXPECT_EQ(effects("sound/general/ingredients_fly_in.mp3"), 1);
  EXPECT_TRUE(node("bowl")->isVisible());
  EXPECT_FALSE(node("foodContainer")->isVisible());
  // The basket follows the bowl by no more than about 0.38 s, counting the two frames above. Its
  // sound is the second of the same name.
  run(0.35f);
  EXPECT_EQ(effects("sound/general/ingredients_fly_in.mp3"), 2);
  EXPECT_TRUE(node("foodContainer")->isVisible());
  EXPECT_FALSE(screen->getTapComponent());  // no tap before the basket has arrived
  run(1.0f);
  EXPECT_FLOAT_EQ(node("bowl")->getPositionX(), bowlAt.x);
  EXPECT_FLOAT_EQ(node("foodContainer")->getPositionX(), basketAt.x);
  EXPECT_EQ(node("bowl_shadow")->getOpacity(), 255);
  ASSERT_TRUE(screen->getTapComponent());
  EXPECT_EQ(screen->getPortionCount(), 4);
  EXPECT_TRUE(node("finger")->isVisible());
  EXPECT_TRUE(node("chick_2")->isVisible());
  // The finger points at the marker.
  eng::Vec2 marker = node("chick_2")->getParent()->convertToWorldSpace(node("chick_2")->getPosition());
  eng::Vec2 finger = node("finger")->getParent()->convertToWorldSpace(node("finger")->getPosition());
  EXPECT_NEAR(finger.x, marker.x, 1);
  EXPECT_NEAR(finger.y, marker.y, 40);  // it bobs up and down
}

// Twelve berries and the wall over four portions give 13 / 4 = 3 a tap. They fall at 0.9, 1.1 and
// 1.3 s, so the checks at 0.85, 0.95, 1.15, 1.25 and 1.35 s lie just before or after a berry.
TEST_F(JuiceBerriesTest, EachTapPoursThreeOfTwelveBerriesFromPointNineSecondsAPointTwoApart) {
  if (!gameResources()) GTEST_SKIP() << "needs the built scenes (ZORVIK_RESOURCES)";
  ASSERT_TRUE(open("blueberry"));
  tap(basketCentre());  // two frames pass in the tap
  EXPECT_EQ(effects("sound/add.mp3"), 1);
  EXPECT_FALSE(node("chick_2")->isVisible());
  EXPECT_FALSE(node("finger")->isVisible());
  EXPECT_TRUE(node("particle")->isVisible());
  EXPECT_TRUE(dynamic_cast<eng::ParticleSystem*>(node("particle"))->isActive());
  EXPECT_FALSE(screen->getTapComponent()->isEnabled());
  struct Moment {
    float after;  // seconds since the tap
    int shown;
  };
  // The tap has already used two frames, so the clock starts there and each run covers the rest of
  // the way to the next check.
  float now = 2 * kFrame;
  for (Moment m :
       {Moment{0.85f, 0}, Moment{0.95f, 1}, Moment{1.15f, 2}, Moment{1.25f, 2}, Moment{1.35f, 3}}) {
    run(m.after - now);
    now = m.after;
    EXPECT_EQ(shownBerries(), m.shown) << "at " << m.after;
  }
  // Taken once and used for both portions: the first tap must show indexes 0 to 2 and the second 3
  // to 5.
  std::vector<eng::Node*> all = berries();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(all[i]->isVisible()) << i;  // the first portion, in order
  EXPECT_FALSE(node("food0")->isVisible());
  EXPECT_TRUE(node("food1")->isVisible());
  EXPECT_EQ(screen->getTapCount(), 1);
  EXPECT_TRUE(screen->getTapComponent()->isEnabled());

  tap(basketCentre());
  run(1.4f);
  EXPECT_EQ(shownBerries(), 6);
  for (int i = 3; i < 6; ++i) EXPECT_TRUE(all[i]->isVisible()) << i;
  EXPECT_FALSE(node("food1")->isVisible());
  EXPECT_EQ(screen->getTapCount(), 2);
}

TEST_F(JuiceBerriesTest, TapsDuringAPourAreIgnored) {
  if (!gameResources()) GTEST_SKIP() << "needs the built scenes (ZORVIK_RESOURCES)";
  ASSERT_TRUE(open("grape"));
  tap(basketCentre());
  run(0.5f);
  tap(basketCentre());
  run(0.5f);
  // About 1.07 s after the first tap: two halves of a second and two taps of two frames. That is
  // after the berry at 0.9 s and before the one at 1.1 s.
  tap(basketCentre());  // between two berries of the portion
  run(1.0f);
  EXPECT_EQ(effects("sound/add.mp3"), 1);
  EXPECT_EQ(shownBerries(), 3);
  EXPECT_EQ(screen->getTapCount(), 1);
  EXPECT_TRUE(node("food1")->isVisible());
}

TEST_F(JuiceBerriesTest, TheLastPortionSendsTheBasketAwayAndTheBowlOnToTheBlender) {
  if (!gameResources()) GTEST_SKIP() << "needs the built scenes (ZORVIK_RESOURCES)";
  ASSERT_TRUE(open("blueberry"));
  for (int t = 0; t < 4; ++t) {
    EXPECT_FALSE(screen->getTapComponent()->getOwner() == nullptr);
    tap(basketCentre());
    run(1.45f);
  }
  // The fourth portion poured about 0.1 s ago.
  EXPECT_EQ(shownBerries(), 12);
  EXPECT_EQ(screen->getTapCount(), 4);
  EXPECT_EQ(node("bowl_shadow")->getOpacity(), 0);
  EXPECT_FALSE(screen->getTapComponent()->isEnabled());
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(node("food" + std::to_string(i))->isVisible()) << i;
  tap(basketCentre());
  EXPECT_EQ(effects("sound/add.mp3"), 4);  // the empty basket takes no tap

  run(JuiceTouchFallLayer::kFlyInTime);
  const float celebrating = now();
  EXPECT_NEAR(node("bowl")->getScale(), JuiceTouchFallLayer::kBowlScale, 0.01f);
  eng::Node* parent = node("bowl")->getParent();
  EXPECT_NEAR(node("bowl")->getPositionX(), parent->getContentSize().width / 2, 1);
  EXPECT_NEAR(node("bowl")->getPositionY(), parent->getContentSize().height / 2, 1);
  EXPECT_GT(node("foodContainer")->getPositionX(), 640);  // gone off the right edge
  particleLayer* party = nullptr;
  for (eng::Node* child : screen->getChildren())
    if (auto* p = dynamic_cast<particleLayer*>(child)) party = p;
  ASSERT_TRUE(party);
  EXPECT_EQ(party->getLocalZOrder(), 10);

  runTo(celebrating + JuiceTouchFallLayer::kCelebrateTime - 0.2f);
  EXPECT_EQ(runningStep(), "");  // still celebrating
  runTo(celebrating + JuiceTouchFallLayer::kCelebrateTime + MainScene::kPageTurnLong +
        kSlack);  // the page turned
  EXPECT_EQ(runningStep(), "JuiceBlenderLayer");
  ASSERT_TRUE(eng::Engine::get().getRunningScene());
  EXPECT_TRUE(eng::Engine::get().getRunningScene()->getPhysicsWorld());
}

TEST_F(JuiceBerriesTest, TooFewBerriesStillEmptyTheBasketPortionByPortion) {
  // One berry and the front wall (every child of the bowl counts) for three portions: 2 / 3 gives
  // empty portions, yet each tap takes one heap away and the third ends the step, instead of the
  // basket waiting for berries that never come.
  scratchScene("fewberry", smallScene(1, 3));
  ASSERT_TRUE(open("fewberry"));
  ASSERT_EQ(screen->getPortionCount(), 3);
  EXPECT_EQ(shownBerries(), 0);
  for (int t = 0; t < 3; ++t) {
    tap(basketCentre());
    // With the tap this is about 0.83 s, just before the pour at 0.9 s, so the heap is still
    // there. The next 0.2 s passes that point and the heap goes, even though no berry is shown.
    run(0.8f);
    EXPECT_TRUE(node("food" + std::to_string(t))->isVisible()) << t;
    run(0.2f);
    EXPECT_FALSE(node("food" + std::to_string(t))->isVisible()) << t;
    EXPECT_EQ(screen->getTapCount(), t + 1);
    EXPECT_EQ(shownBerries(), 0) << t;
  }
  // The third tap ended the step, so the bowl goes to the middle and grows just as after a full
  // pour.
  run(0.95f);
  EXPECT_NEAR(node("bowl")->getScale(), 1.25f, 0.01f);
}

TEST_F(JuiceBerriesTest, BerriesLeftOverByTheDivisionStayInTheBasketsLastHeapsShare) {
  // Seven berries and the front wall, three portions: two a portion (8 / 3), the seventh berry is
  // never poured.
  scratchScene("oddberry", smallScene(7, 3));
  ASSERT_TRUE(open("oddberry"));
  for (int t = 0; t < 3; ++t) {
    tap(basketCentre());
    run(1.2f);
    // Two more berries after each tap: 2, 4, 6. The second of a pair falls at 1.1 s, within the
    // 1.23 s that have passed.
    EXPECT_EQ(shownBerries(), 2 * (t + 1)) << t;
  }
  EXPECT_FALSE(berries().back()->isVisible());
  EXPECT_EQ(screen->getTapCount(), 3);
}

TEST_F(JuiceBerriesTest, WithoutABlenderScreenTheBowlStaysInTheMiddle) {
  screen_test::UnmakeableScreen blender("JuiceBlenderLayer");
  ASSERT_TRUE(blender.isRegistered());
  scratchScene("fewberry", smallScene(3, 2));
  ASSERT_TRUE(open("fewberry"));
  for (int t = 0; t < 2; ++t) {
    tap(basketCentre());
    run(1.2f);
  }
  run(JuiceTouchFallLayer::kFlyInTime + JuiceTouchFallLayer::kCelebrateTime + 1.0f);  // the page is turning
  EXPECT_EQ(runningStep(), "JuiceTouchFallLayer");
  EXPECT_NEAR(node("bowl")->getScale(), 1.25f, 0.01f);
}

TEST_F(JuiceBerriesTest, ABrokenSceneGivesAQuietScreen) {
  // The file is there but holds no scene: the screen is made, shows nothing and takes no tap.
  scratchScene("brokenberry", "{ not a scene");
  ASSERT_TRUE(open("brokenberry"));
  // This point lies in the basket of the scratch scenes, so a working screen would have taken the
  // tap.
  tap({470, 560});
  run(3);
  EXPECT_EQ(screen->getTapCount(), 0);
  EXPECT_FALSE(screen->getTapComponent());
  EXPECT_EQ(effects("sound/add.mp3"), 0);
}

TEST_F(JuiceBerriesTest, ItsOwnButtonsDoNothing) {
  scratchScene("fewberry", smallScene(4, 2));
  ASSERT_TRUE(open("fewberry"));
  // A null button shows that the handler does not look at the widget it is given.
  screen->touchEnd(nullptr);
  run(0.5f);
  EXPECT_EQ(screen->getTapCount(), 0);
  EXPECT_EQ(runningStep(), "JuiceTouchFallLayer");
}

}  // namespace
