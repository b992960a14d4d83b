// The pouring step on a small scratch scene with plain pictures: what shows at creation, the glass
// and the cup arriving on the clock, the juice in the cup, the pour itself (stream, sinking juice,
// the glass filling), its end with the glass presented, and Next through the advert gate.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../game_home/home_fixture.h"
#include "CMVisibleRect.h"
#include "Juice/JuiceFallLayer.h"
#include "Juice/JuiceFoodData.h"
#include "audio/audio_engine.h"
#include "base/ptr.h"
#include "built_game_files.h"
#include "common/ads/AdLoadingLayerBase.h"
#include "common/ads/AdsManager.h"
#include "common/ads/AdsType.h"
#include "common/ads/Vex_adLoadingLayer.h"
#include "common/component/ComponentEvents.h"
#include "common/component/DragFall.h"
#include "common/component/DynClassInfo.h"
#include "common/component/DynObject.h"
#include "common/framework/BaseStepLayer.h"
#include "common/framework/StudioLayer.h"
#include "common/systemfunction/NativeEntryPoints.h"
#include "core/engine.h"
#include "core/scene.h"
#include "events/event_dispatcher.h"
#include "particleLayer.h"
#include "platform/file_utils.h"
#include "raster/image.h"
#include "render/clipping_node.h"
#include "render/sprite.h"
#include "render/sprite_frame_cache.h"
#include "render/texture_cache.h"
#include "screen_fixture.h"
#include "ui/button.h"

namespace {

// Stands in for the decoration screen while it is not built: a bare step screen under its name.
class DecorationStandIn : public BaseStepLayer {
 public:
  // createDynObject-style lookups call this without arguments and get an autoreleased object, so
  // whoever wants to keep the screen has to retain it or add it to a parent.
  static DynObject* make() { return eng::createAutoreleased<DecorationStandIn>(); }
  DynClassInfo* getClassInfo() const override { return &info; }
  static DynClassInfo info;
};
// The info pairs the registered name with the factory. runningStep() later reads that same name
// back, which is how the Next tests recognise the screen they landed on.
DynClassInfo DecorationStandIn::info("JuiceDecorationLayer", &DecorationStandIn::make);

// Positions are chosen so that expected values can be worked out by hand. The cup is 120 x 140, so
// its centre is (60, 70); the glass is 100 wide, so its middle is at x 50. The track carries the
// cup from (480, 300) to (300, 650), and the "pouring" animation is the single frame 10. The
// stream has different x and y scales so that a test can tell which of them changes.
const char* kScene =
    R"({"version": 1, "root": {"type": "node", "name": "root", "size": [640, 960], "children": [
  {"type": "node", "name": "limit", "position": [100, 500], "size": [300, 300]},
  {"type": "node", "name": "bowl", "size": [100, 150], "anchor": [0.5, 0.5], "position": [200, 300], "children": [
    {"type": "node", "name": "noshade", "size": [10, 10]},
    {"type": "node", "name": "dirt", "size": [10, 10]}]},
  {"type": "sprite", "name": "fallSprite", "picture": "stream.png", "anchor": [0.5, 1], "position": [220, 700],
   "scale": [1, 0.8]},
  {"type": "node", "name": "bowlUp", "size": [100, 150], "anchor": [0.5, 0.5], "position": [200, 300],
   "children": [{"type": "node", "name": "rim", "size": [10, 10]}]},
  {"type": "node", "name": "bigcup", "size": [120, 140], "anchor": [0.5, 0.5], "position": [480, 300], "children": [
    {"type": "node", "name": "bigcupUp", "size": [120, 140]}]},
  {"type": "node", "name": "finger", "visible": false}]},
  "timeline": {"duration": 10, "animations": [{"name": "pouring", "start": 10, "end": 10}],
    "tracks": [{"node": "bigcup", "property": "position",
                "frames": [{"frame": 0, "value": [480, 300]}, {"frame": 10, "value": [300, 650]}]}]}})";

// Each test creates the screen itself, so it can still replace a file written by SetUp before the
// screen loads it. The usual order is open(), then tip(), then run() up to the moment of interest;
// the pour times quoted in the tests count from the tip.
class JuicePourTest : public screen_test::SceneWorldTest {
 protected:
  void SetUp() override {
    audio_ = recordAudio();

    phoneFrame();
    scene_ = runEmptyScene();
    JuiceFoodData::setFlavor("kiwi");
    DynObject::Register(&DecorationStandIn::info);  // the real decoration screen wins when it is built
    files_.dir().write("studio/Juice/FallLayer.csb", kScene);
    // The content is not real audio. The tests only count which paths were asked to play.
    files_.dir().write("android/sound/general/ingredients_fly_in.mp3", "sound");
    ads_ = home_test::adsHost();
    Java_com_common_ads_AdsManager_init(ads_.get());
    picture("android/stream.png", 40, 200);
    // These names carry the flavour set above, so changing "kiwi" means changing both places.
    for (const char* p : {"mix_kiwi1.png", "mix_kiwi2.png", "juice_kiwi.png", "glass_kiwi.png"})
      picture(std::string("android/PNG/juice/3/") + p, 60, 80);
  }

  // Writing an empty file first yields the full path, and save() then fills that file. A failed
  // assertion here leaves only this helper, so SetUp carries on with the next picture.
  void picture(const std::string& rel, int w, int h) {
    eng::Image image(w, h);
    image.clear(200, 120, 40, 255);
    ASSERT_TRUE(image.save(files_.dir().write(rel, "")));
  }
  // Counts calls whose path ends with the given one, because the recorded path may have a resource
  // folder in front. The length test has to come first: with a shorter recorded path the unsigned
  // subtraction would wrap and compare() would throw.
  int effects(const std::string& path) const {
    int n = 0;
    for (auto& call : audio_->callsOf("playEffect")) {
      const std::string& full = call.path;
      n += full.size() >= path.size() && full.compare(full.size() - path.size(), path.size(), path) == 0;
    }
    return n;
  }
  // The screen on the running scene; `arrive` runs it until the cup is pourable.
  JuiceFallLayer* open(bool arrive = true) {
    // The fixture's pointer keeps the screen alive, so the raw pointer returned below stays usable
    // for the whole test.
    screen = JuiceFallLayer::create();
    if (!screen) return nullptr;
    scene_->addChild(screen.get());
    // The pour component does not exist until the cup has landed. Tests that call tip() need this
    // wait, since tip() uses the component without checking it.
    if (arrive) run(JuiceFallLayer::kCupDelay + JuiceFallLayer::kCupIn + kSlack);
    return screen.get();
  }
  // Gives null for a name that is not in the scene, which one test uses to prove that a node lost
  // its name. The screen must have been created first.
  eng::Node* node(const std::string& name) const { return screen->getStudioLayer()->getNodeByName(name); }
  // Tips the cup: what the pour component reports once the player has tipped it over the glass.
  void tip() { screen->getPour()->dispatcherEvent(ComponentEvents::kFallStart); }
  // Looks at direct children of the running scene and takes the first step screen found. An empty
  // string means that there is no running scene or no step screen on it.
  static std::string runningStep() {
    eng::Scene* running = eng::Engine::get().getRunningScene();
    if (!running) return "";
    for (eng::Node* child : running->getChildren())
      if (auto* s = dynamic_cast<BaseStepLayer*>(child)) return s->getClassInfo()->className;
    return "";
  }
  // Counts direct children only; a clip nested deeper, such as one inside a child's child, is not
  // seen.
  static int clipsIn(eng::Node* n) {
    int count = 0;
    for (eng::Node* child : n->getChildren()) count += dynamic_cast<eng::ClippingNode*>(child) != nullptr;
    return count;
  }

  static bool gateUp() {
    eng::Scene* running = eng::Engine::get().getRunningScene();
    if (!running) return false;
    for (eng::Node* child : running->getChildren())
      if (dynamic_cast<Vex_adLoadingLayer*>(child)) return true;
    return false;
  }

  // Members are destroyed from the bottom up: the screen is released before the scene, and the
  // files go last.
  BuiltGameFiles files_;
  eng::Ptr<home_test::FakeHost> ads_;
  eng::RecordingAudioBackend* audio_ = nullptr;
  eng::Ptr<eng::Scene> scene_;
  eng::Ptr<JuiceFallLayer> screen;
};

// The screen is never added to a scene here, so no time passes and these are the values set by
// creation alone.
TEST_F(JuicePourTest, CreationHidesThePiecesAndPlacesAHiddenNextButton) {
  screen = JuiceFallLayer::create();
  ASSERT_TRUE(screen);
  for (const char* name : {"bigcup", "bowl", "bowlUp", "fallSprite"})
    EXPECT_FALSE(node(name)->isVisible()) << name;
  EXPECT_EQ(screen->getPrompt(), node("finger"));
  eng::Button* next = screen->getNextButton();
  ASSERT_TRUE(next);
  EXPECT_FALSE(next->isVisible());
  EXPECT_EQ(next->getParent(), screen.get());
  // Well above the party particles, which a later test finds at order 10.
  EXPECT_EQ(next->getLocalZOrder(), 100);
  // The scene is 640 x 960, so this asks for the right quarter and the upper part without fixing
  // the exact margin.
  EXPECT_GT(next->getPositionX(), 480);
  EXPECT_GT(next->getPositionY(), 800);
  // The cast also fails on null, so this covers both the registration under that name and the type
  // it produces.
  EXPECT_TRUE(dynamic_cast<JuiceFallLayer*>(DynObject::createDynObject("JuiceFallLayer")));
}

TEST_F(JuicePourTest, TheGlassThenTheCupWithItsJuiceArrive) {
  // Opened without the wait, because the arrival itself is what gets checked.
  ASSERT_TRUE(open(false));
  step(2);
  EXPECT_TRUE(node("bowl")->isVisible());
  EXPECT_EQ(effects(JuiceFallLayer::kFlyInSound), 1);
  EXPECT_FALSE(node("bigcup")->isVisible());
  EXPECT_TRUE(eng::Engine::get().eventDispatcher().isAccelerometerEnabled());
  run(0.3f);
  EXPECT_EQ(effects(JuiceFallLayer::kFlyInSound), 2);
  EXPECT_TRUE(node("bigcup")->isVisible());
  // This node is not in the scene text above; the screen adds it when the cup appears.
  eng::Node* juice = node(JuiceFallLayer::kJuiceName);
  ASSERT_TRUE(juice);
  auto* clip = dynamic_cast<eng::ClippingNode*>(juice->getParent());
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->getParent(), node("bigcupUp"));
  EXPECT_EQ(clip->getLocalZOrder(), -1);
  EXPECT_FLOAT_EQ(clip->getAlphaThreshold(), 0.01f);
  // Half of the 120 x 140 cup front. Juice and stencil must share this point, otherwise the cup
  // outline would cut the juice off-centre.
  EXPECT_EQ(juice->getPosition(), eng::Vec2(60, 70));
  EXPECT_EQ(clip->getStencil()->getPosition(), eng::Vec2(60, 70));
  EXPECT_FALSE(screen->getPour()) << "not pourable while flying in";
  // About 1.6 seconds have passed by now, enough for the cup to land back at its authored x of 480
  // and become pourable.
  run(1.3f);
  ASSERT_TRUE(screen->getPour());
  EXPECT_TRUE(screen->getPour()->getNeedGravity());
  EXPECT_EQ(screen->getPour()->getOwner(), node("bigcup"));
  EXPECT_NEAR(node("bigcup")->getPositionX(), 480, 0.5f);
  EXPECT_TRUE(node("finger")->isVisible());
}

TEST_F(JuicePourTest, ThePourEmptiesTheCupAndFillsTheGlass) {
  ASSERT_TRUE(open());
  eng::Node* juice = node(JuiceFallLayer::kJuiceName);
  // Kept only to compare identity: tipping must install another stencil, not reuse this one.
  eng::Node* oldStencil = dynamic_cast<eng::ClippingNode*>(juice->getParent())->getStencil();
  const eng::Vec2 cupAt = node("bigcup")->getPosition();
  tip();
  EXPECT_TRUE(screen->isPouring());
  EXPECT_NE(dynamic_cast<eng::ClippingNode*>(juice->getParent())->getStencil(), oldStencil)
      << "tipped outline";
  eng::Node* stream = node("fallSprite");
  EXPECT_TRUE(stream->isVisible());
  // The stream opens sideways from nothing. Its x scale grows from 0 to 0.8, while y keeps the 0.8
  // authored in the scene.
  EXPECT_FLOAT_EQ(stream->getScaleX(), 0);
  EXPECT_FLOAT_EQ(stream->getScaleY(), 0.8f);
  eng::Node* bowl = node("bowl");
  ASSERT_EQ(clipsIn(bowl), 1);
  EXPECT_EQ(clipsIn(node("bowlUp")), 0) << "one in-cup picture: only the glass fills";
  eng::Node* fill = nullptr;
  // The filling picture is reached through its clip, as that clip's first child. It starts 90
  // below the glass's origin and horizontally in the middle, 100 / 2 = 50.
  for (eng::Node* child : bowl->getChildren())
    if (auto* clip = dynamic_cast<eng::ClippingNode*>(child)) fill = clip->getChildren().front();
  ASSERT_TRUE(fill);
  EXPECT_EQ(fill->getPosition(), eng::Vec2(50, -90));

  run(1);
  EXPECT_NEAR(stream->getScaleX(), 0.8f, 1e-3f);
  EXPECT_NEAR(node("bigcup")->getPositionY(), cupAt.y, 0.5f) << "the cup waits 2 s before it rises";
  // Five seconds into the pour. The juice sinks evenly by 260 in 6 seconds, so it should be near
  // 70 - 260 * 5 / 6 = -146.7; the tolerance of 8 allows for frame steps.
  run(4);
  EXPECT_GT(node("bigcup")->getPositionY(), cupAt.y + 20);
  EXPECT_TRUE(screen->isPouring());
  EXPECT_NEAR(juice->getPositionY(), 70 - 260.f * 5 / 6, 8);
  // Now 6.1 seconds, just past the end of the sinking, with the juice resting at 70 - 260 = -190.
  run(1.1f);
  EXPECT_FALSE(screen->isPouring()) << "the juice has sunk: the pour ended";
  EXPECT_NEAR(juice->getPositionY(), 70 - 260, 0.5f);
  run(0.3f);
  EXPECT_LT(stream->getScaleX(), 0.8f) << "the stream narrows away";
}

TEST_F(JuicePourTest, AfterThePourTheFilledGlassIsPresentedAndNextShows) {
  ASSERT_TRUE(open());
  tip();
  run(6.1f);
  ASSERT_FALSE(screen->isPouring());
  run(0.7f);
  eng::Node* bowl = node("bowl");
  EXPECT_FALSE(node("bowlUp")) << "the front went into the glass and lost its name";
  std::vector<std::string> names;
  for (eng::Node* child : bowl->getChildren()) names.push_back(child->getName());
  // The exact list also proves what is gone: "dirt" and the clip that held the filling picture are
  // no longer direct children, and the last child is the former front without its name.
  EXPECT_EQ(names, (std::vector<std::string>{"noshade", ""}));
  eng::Node* front = bowl->getChildren().back();
  EXPECT_EQ(front->getChildren().size(), 1u) << "only the in-cup picture";
  EXPECT_EQ(front->getChildren().front()->getLocalZOrder(), -1);
  EXPECT_FALSE(screen->getNextButton()->isVisible());
  // Eight seconds after the tip the glass has grown to 1.25 and stands at (320, 480), the middle
  // of the 640 x 960 scene.
  run(1.3f);
  EXPECT_NEAR(bowl->getScale(), 1.25f, 1e-3f);
  EXPECT_NEAR(bowl->getPositionX(), 320, 0.5f);
  EXPECT_NEAR(bowl->getPositionY(), 480, 0.5f);
  bool party = false;
  for (eng::Node* child : screen->getChildren())
    party |= dynamic_cast<particleLayer*>(child) && child->getLocalZOrder() == 10;
  EXPECT_TRUE(party);
  EXPECT_FALSE(screen->getNextButton()->isVisible());
  run(1.9f);
  EXPECT_TRUE(screen->getNextButton()->isVisible());
  // Either outcome is accepted: the cup is hidden, or it is still visible but its x is at or
  // beyond the right edge at 640.
  EXPECT_FALSE(node("bigcup")->isVisible() && node("bigcup")->getPositionX() < 640) << "the cup has left";
}

TEST_F(JuicePourTest, ASecondTipDuringThePourChangesNothing) {
  ASSERT_TRUE(open());
  tip();
  run(1);
  tip();
  EXPECT_EQ(clipsIn(node("bowl")), 1);
  // 6.2 seconds after the first tip but only 5.2 after the second. A pour restarted by the second
  // tip would still be running here.
  run(5.2f);
  EXPECT_FALSE(screen->isPouring());
  run(4);
  EXPECT_TRUE(screen->getNextButton()->isVisible());
}

TEST_F(JuicePourTest, NextOpensTheGateOnceAndThenTheDecorationScreen) {
  ASSERT_TRUE(open());
  eng::Button* next = screen->getNextButton();
  // Shown by hand to skip the pour. The touch handler is then called directly, so the test does
  // not depend on hit testing.
  next->setVisible(true);
  next->getTouchHandler()(next, eng::TouchPhase::Began);
  EXPECT_FALSE(AdLoadingLayerBase::loadingDoneCallback) << "only the release counts";
  next->getTouchHandler()(next, eng::TouchPhase::Ended);
  EXPECT_FALSE(next->isEnabled());
  ASSERT_TRUE(AdLoadingLayerBase::loadingDoneCallback);
  step(2);
  EXPECT_TRUE(gateUp());
  // The continuation sits in a static slot. Taking a copy and emptying the slot makes a second
  // press visible, since it would fill the slot again; the copy is then called to play the part of
  // the finished gate.
  auto first = AdLoadingLayerBase::loadingDoneCallback;
  AdLoadingLayerBase::loadingDoneCallback = nullptr;
  next->getTouchHandler()(next, eng::TouchPhase::Ended);
  EXPECT_FALSE(AdLoadingLayerBase::loadingDoneCallback) << "a disabled button does nothing";
  first();
  run(2.5f);
  EXPECT_EQ(runningStep(), "JuiceDecorationLayer");
}

TEST_F(JuicePourTest, WhileAnAdvertShowsNextOnlyLeavesTheContinuation) {
  ASSERT_TRUE(open());
  // With this answer the press still stores the continuation and disables the button, but no gate
  // is put up. The screen changes only when the continuation is called.
  ads_->answers["isFullScreenShowing"] = true;
  eng::Button* next = screen->getNextButton();
  next->getTouchHandler()(next, eng::TouchPhase::Ended);
  run(0.5f);
  EXPECT_FALSE(gateUp());
  EXPECT_FALSE(next->isEnabled());
  EXPECT_EQ(runningStep(), "JuiceFallLayer") << "nothing moves while the advert is up";
  ASSERT_TRUE(AdLoadingLayerBase::loadingDoneCallback);
  AdLoadingLayerBase::loadingDoneCallback();
  run(2.5f);
  EXPECT_EQ(runningStep(), "JuiceDecorationLayer");
}

TEST_F(JuicePourTest, AMissingSceneLeavesAScreenThatDoesNothing) {
  // Replaces the scene written by SetUp, which works because no screen has been created yet.
  files_.dir().write("studio/Juice/FallLayer.csb", "not a scene");
  screen = JuiceFallLayer::create();
  ASSERT_TRUE(screen);
  scene_->addChild(screen.get());
  // Longer than the normal arrival of glass and cup, so a pour component would exist by now if the
  // sequence had started.
  run(3);
  EXPECT_FALSE(screen->getPour());
  EXPECT_FALSE(screen->getNextButton()->isVisible());
}

}  // namespace
