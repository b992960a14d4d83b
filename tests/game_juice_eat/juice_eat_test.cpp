// The juice eating screen on a small scratch scene: the drinking sprite's slide (hold, pause,
// hold again, the end), the screen's entry on the clock, the chosen decorations on its slots, the
// glass emptied by holding, the empty glass's buttons, Next recording the juice, and back.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "../game_home/home_fixture.h"
#include "CMVisibleRect.h"
#include "FoodData.h"
#include "Juice/JuiceEatLayer.h"
#include "Juice/JuiceFoodData.h"
#include "Juice/ShadeSprite.h"
#include "audio/audio_engine.h"
#include "base/ptr.h"
#include "common/ads/AdLoadingLayerBase.h"
#include "common/ads/AdsManager.h"
#include "common/component/DynClassInfo.h"
#include "common/component/DynObject.h"
#include "common/component/TouchNodeComponent.h"
#include "common/framework/BaseStepLayer.h"
#include "common/framework/StudioLayer.h"
#include "common/toolkit/EatSprite.h"
#include "core/engine.h"
#include "core/scene.h"
#include "events/event_dispatcher.h"
#include "platform/file_utils.h"
#include "raster/image.h"
#include "render/sprite.h"
#include "render/sprite_frame_cache.h"
#include "render/texture_cache.h"
#include "screen_fixture.h"
#include "temp_dir.h"
#include "ui/widget.h"

namespace {

// The names are the ones the tests look nodes up by. The decoration slots, Next and eat_again
// start hidden and the shadow starts at opacity 0, so finding any of them shown proves that the
// screen did it. The bare nodes need their sizes: toucNode is the touch area, and fruitDec's 120 x
// 120 puts its centre at (60, 60).
const char* kScene =
    R"({"version": 1, "root": {"type": "node", "name": "root", "size": [640, 960], "children": [
  {"type": "node", "name": "cupDown_shadow", "size": [200, 40], "position": [220, 200], "opacity": 0},
  {"type": "node", "name": "cupDown", "size": [220, 300], "anchor": [0.5, 0.5], "position": [320, 420], "children": [
    {"type": "sprite", "name": "strawDec", "picture": "PNG/slot.png", "position": [10, 10], "visible": false},
    {"type": "node", "name": "eatContainer", "size": [220, 300], "anchor": [0.5, 0.5], "position": [110, 150]},
    {"type": "sprite", "name": "cupDec", "picture": "PNG/slot.png", "position": [20, 20], "visible": false},
    {"type": "node", "name": "toucNode", "size": [220, 300], "anchor": [0.5, 0.5], "position": [110, 150]},
    {"type": "node", "name": "fruitDec", "size": [120, 120], "anchor": [0.5, 0.5], "position": [190, 290]}]},
  {"type": "node", "name": "title", "size": [300, 80], "anchor": [0.5, 0.5], "position": [320, 860]},
  {"type": "node", "name": "uiLayer", "size": [640, 960], "children": [
    {"type": "button", "name": "btn_home", "size": [90, 90], "position": [60, 900]},
    {"type": "button", "name": "btn_pre", "size": [90, 90], "position": [60, 790]},
    {"type": "button", "name": "btn_camer", "size": [90, 90], "position": [580, 900]},
    {"type": "button", "name": "btn_next", "size": [90, 90], "position": [560, 80], "visible": false},
    {"type": "button", "name": "eat_again", "size": [90, 90], "position": [80, 80], "visible": false}]}]}})";

class JuiceEatTest : public screen_test::SceneWorldTest {
 protected:
  // The pause, then the glass's jump in.
  static constexpr float kGlassIn = JuiceEatLayer::kFoodDelay + JuiceEatLayer::kCupIn + kSlack;
  // A glass drunk from full to empty, held all the way.
  static constexpr float kDrinkTime = JuiceEatLayer::kDrinkDistance / JuiceEatLayer::kDrinkSpeed;
  void SetUp() override {
    eng::FileUtils& files = eng::FileUtils::get();
    files.setResourceRoot(dir_.path());
    files.setSearchPaths({"studio/", "android/"});
    audio_ = recordAudio();

    phoneFrame();
    root_ = runEmptyScene();
    JuiceFoodData::setFlavor("kiwi");
    dir_.write("studio/Juice/EatLayer.csb", kScene);
    picture("studio/PNG/juice/3/glass_kiwi.png", 220, 300);
    picture("studio/PNG/slot.png", 40, 40);
    picture("studio/PNG/dec.png", 100, 120);
    for (const char* sound :
         {"sound/general/ingredients_fly_in.mp3", "sound/ingredients_fly_in.mp3", "sound/camera.mp3"})
      dir_.write(std::string("studio/") + sound, "");  // the recording backend only needs them to exist
  }

  void picture(const std::string& rel, int w, int h) {
    eng::Image image(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) image.setPixel(x, y, 0xff8040ff);
    dir_.write(rel, "");
    ASSERT_TRUE(image.save(dir_.path() + rel));
  }
  // Seconds become frames at 60 a second, rounded to the nearest: run(0.5f + 1.5f) steps 120
  // frames. Rounding keeps a product just under a whole number from losing a frame.
  static void run(float seconds) { step(int(std::lround(seconds * 60))); }
  // Counts by part of the path, as the recorded path may be longer than the one asked for. The two
  // fly-in sounds stay apart, because "sound/ingredients_fly_in.mp3" does not occur inside
  // "sound/general/ingredients_fly_in.mp3".
  int effects(const std::string& path) const {
    int n = 0;
    for (auto& call : audio_->callsOf("playEffect")) n += call.path.find(path) != std::string::npos;
    return n;
  }

  // The screen on a scene pushed over the root scene, as the decoration screen pushes it.
  JuiceEatLayer* open(bool arrive = true) {
    screen = JuiceEatLayer::create();
    if (!screen) return nullptr;
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(screen.get());
    eng::Engine::get().pushScene(scene);
    step(2);
    if (arrive) run(kGlassIn);
    return screen.get();
  }
  eng::Node* node(const std::string& name) const { return screen->node(name); }
  eng::Vec2 world(eng::Node* n) const { return n->getParent()->convertToWorldSpace(n->getPosition()); }
  void press(eng::Vec2 at) {
    finger_ = at;
    events().touchBegan(1, at);
    step(1);
  }
  void moveTo(eng::Vec2 at) {
    finger_ = at;
    events().touchMoved(1, at);
    step(1);
  }
  void lift() {
    events().touchEnded(1, finger_);
    step(1);
  }
  Orla::ShadeSprite* drink() const {
    return screen->getDrinkSprites().empty() ? nullptr : screen->getDrinkSprites().front().get();
  }
  static eng::Sprite* decoration(const std::string& path, eng::Vec2 at, float scale) {
    eng::Sprite* s = eng::Sprite::create(path);
    if (s) {
      s->setPosition(at);
      s->setScale(scale);
    }
    return s;
  }
  static std::string runningStep() {
    eng::Scene* running = eng::Engine::get().getRunningScene();
    if (!running) return "";
    for (eng::Node* child : running->getChildren())
      if (auto* s = dynamic_cast<BaseStepLayer*>(child)) return s->getClassInfo()->className;
    return "";
  }

  // Holding the screen here keeps it alive after its scene has been popped, which lets a test look
  // at what leaving did to it.
  eng::Ptr<JuiceEatLayer> screen;
  eng::RecordingAudioBackend* audio_ = nullptr;
  TempDir dir_;
  eng::Ptr<eng::Scene> root_;

 private:
  eng::Vec2 finger_;
};

TEST_F(JuiceEatTest, ShadeSpriteSlidesWhileHeldAndEndsOnceAfterTheWholeDistance) {
  eng::Ptr<Orla::ShadeSprite> shade(Orla::ShadeSprite::create("PNG/juice/3/glass_kiwi.png", "PNG/slot.png",
                                                              {0, 0}, {0, 0}, Orla::kStandOnBottom));
  ASSERT_TRUE(shade);
  EXPECT_EQ(shade->getContentSize().width, 40);  // the mask's size
  EXPECT_EQ(shade->getDistance(), 300);          // the source's height by default
  EXPECT_EQ(shade->getSpeed(), 30);
  EXPECT_EQ(shade->getClipping()->getAlphaThreshold(), 0.05f);
  root_->addChild(shade.get());
  // At 30 units a second, 60 units take two seconds of movement, and the timings below are built
  // on that.
  shade->setDistance(60);
  int ends = 0;
  // Adds one only when the sprite passed in is this one, so the count checks the argument as well
  // as the number of calls.
  shade->endCallback = [&](Orla::ShadeSprite* s) { ends += s == shade.get(); };

  shade->resumAction();
  run(1);
  EXPECT_NEAR(shade->getSrcSprite()->getPositionY(), -30, 1);
  shade->pasuAction();
  run(1);
  EXPECT_NEAR(shade->getSrcSprite()->getPositionY(), -30, 1);  // paused
  shade->resumAction();
  shade->resumAction();  // a second resume while moving changes nothing
  // One second before the pause and 0.9 s now make 1.9 s, about 57 of the 60 units, so the end
  // must not have come yet. The next 0.2 s carries it over.
  run(0.9f);
  EXPECT_EQ(ends, 0);
  run(0.2f);
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(shade->isEnded());
  // The slide stops at the set distance: 2.1 s of movement at full speed would otherwise reach
  // -63.
  EXPECT_NEAR(shade->getSrcSprite()->getPositionY(), -60, 0.5);
  shade->resumAction();  // ended: nothing moves, no second end
  run(1);
  EXPECT_EQ(ends, 1);

  // The reset also clears the ended state, not just the position, so the sprite can be used for
  // another slide.
  shade->resetScrSprite();
  EXPECT_EQ(shade->getSrcSprite()->getPositionY(), 0);
  EXPECT_FALSE(shade->isEnded());

  // Either picture missing, source or mask, makes creation fail with null instead of giving a
  // half-built sprite.
  EXPECT_EQ(Orla::ShadeSprite::create("PNG/none.png", "PNG/slot.png", {0, 0}, {0, 0}, 1), nullptr);
  EXPECT_EQ(Orla::ShadeSprite::create("PNG/slot.png", "PNG/none.png", {0, 0}, {0, 0}, 1), nullptr);
}

TEST_F(JuiceEatTest, HangingSourceMovesUpAndANewSourceReplacesTheOld) {
  eng::Ptr<Orla::ShadeSprite> shade(
      Orla::ShadeSprite::create("PNG/slot.png", "PNG/slot.png", {0, 40}, {0, 0}, Orla::kHangFromTop));
  ASSERT_TRUE(shade);
  root_->addChild(shade.get());
  EXPECT_EQ(shade->getSrcSprite()->getAnchorPoint(), eng::Vec2(0, 1));
  shade->resumAction();
  // The slot picture is 40 high, so the default distance is 40 and the slide takes 1.33 s.
  // Starting at y 40 and moving up, it ends at 80.
  run(2);
  EXPECT_NEAR(shade->getSrcSprite()->getPositionY(), 80, 0.5);
  EXPECT_TRUE(shade->isEnded());
  eng::Sprite* other = eng::Sprite::create("PNG/dec.png");
  ASSERT_TRUE(other);
  // The old source is held here, because setNewSrc detaches it and it could be freed before its
  // parent is checked.
  eng::Ptr<eng::Sprite> old(shade->getSrcSprite());
  shade->setNewSrc(other);
  EXPECT_EQ(shade->getSrcSprite(), other);
  EXPECT_EQ(other->getParent(), shade->getClipping());
  EXPECT_EQ(old->getParent(), nullptr);
}

TEST_F(JuiceEatTest, EntrySlidesButtonsInThenTheGlassJumpsInAndTouchComesBack) {
  // Without the wait for arrival only two frames have passed, so the checks below see the very
  // start of the entry, before the glass appears.
  ASSERT_TRUE(open(false));
  EXPECT_FALSE(node("cupDown")->isVisible());
  EXPECT_FALSE(node("title")->isVisible()) << "the title waits for the glass to land";
  EXPECT_FALSE(events().isEnabled());
  EXPECT_EQ(effects("sound/general/ingredients_fly_in.mp3"), 1);
  EXPECT_EQ(effects("sound/ingredients_fly_in.mp3"), 1);
  for (const char* name : {"btn_home", "btn_camer", "btn_pre"}) EXPECT_TRUE(node(name)->isVisible()) << name;
  run(0.5f);
  EXPECT_TRUE(node("cupDown")->isVisible());
  EXPECT_FALSE(events().isEnabled());
  EXPECT_FALSE(node("title")->isVisible());
  run(1.5f);
  EXPECT_TRUE(events().isEnabled());
  EXPECT_TRUE(node("title")->isVisible());
  EXPECT_EQ(node("cupDown")->getPosition(), eng::Vec2(320, 420));
  EXPECT_NEAR(node("cupDown")->getScaleX(), 1, 1e-4);
  run(0.3f);
  EXPECT_EQ(node("cupDown_shadow")->getOpacity(), 255);
  EXPECT_EQ(screen->getEatAgainPosition(), eng::Vec2(80, 80));
  ASSERT_TRUE(drink());
  // The screen sets its own distance, shorter than the 300 of the picture's height, so the glass
  // counts as empty after 235 / 30, about 7.8 s of holding.
  EXPECT_EQ(drink()->getDistance(), 235);
  EXPECT_EQ(drink()->getParent(), node("eatContainer"));
}

TEST_F(JuiceEatTest, ChosenDecorationsTakeTheirSlotsAndNoneLeavesTheSceneAsItIs) {
  {
    ASSERT_TRUE(open());
    EXPECT_FALSE(node("cupDec")->isVisible());
    EXPECT_FALSE(node("strawDec")->isVisible());
    EXPECT_EQ(node("cupDec")->getPosition(), eng::Vec2(20, 20));
    EXPECT_EQ(screen->getFruitEatSprite(), nullptr);
    EXPECT_TRUE(node("fruitDec")->getChildren().empty());
    // Popped so that the second screen again lies directly over the root scene, while the choices
    // added below belong to that second opening alone.
    eng::Engine::get().popScene();
    step(2);
  }
  JuiceFoodData::addDecoration("cup", decoration("PNG/dec.png", {111, 150}, 0.8f));
  JuiceFoodData::addDecoration("straw", decoration("PNG/dec.png", {140, 330}, 1.2f));
  JuiceFoodData::addDecoration("fruit", decoration("PNG/dec.png", {0, 0}, 1));
  ASSERT_TRUE(open());
  for (auto [name, at, scale] :
       {std::tuple{"cupDec", eng::Vec2(111, 150), 0.8f}, {"strawDec", eng::Vec2(140, 330), 1.2f}}) {
    auto* slot = dynamic_cast<eng::Sprite*>(node(name));
    ASSERT_TRUE(slot) << name;
    EXPECT_TRUE(slot->isVisible()) << name;
    EXPECT_EQ(slot->getPosition(), at) << name;
    EXPECT_FLOAT_EQ(slot->getScaleX(), scale) << name;
    // The slots start with a 40 x 40 picture, so the size of 100 x 120 shows that the picture
    // itself was changed, not just the place and scale.
    EXPECT_EQ(slot->getContentSize(), eng::Size(100, 120)) << name;  // the chosen picture
  }
  EatSprite* fruit = screen->getFruitEatSprite();
  ASSERT_TRUE(fruit);
  EXPECT_EQ(fruit->getParent(), node("fruitDec"));
  EXPECT_FALSE(fruit->getCheckEnable());
  EXPECT_TRUE(fruit->getEnable());
  EXPECT_EQ(fruit->bitePicture, "PNG/eat.png");
  EXPECT_EQ(fruit->biteSound, "sound/eat 2.mp3");
  ASSERT_EQ(fruit->getFoodSprites().size(), 1u);
  // The stored fruit lies at (0, 0), but on the screen it sits in the middle of fruitDec, half of
  // 120 x 120.
  EXPECT_EQ(fruit->getFoodSprites().front()->getPosition(), eng::Vec2(60, 60));
  EXPECT_EQ(JuiceFoodData::getDecoration("cup").size(), 1u);  // the stored choices stay as they were
}

TEST_F(JuiceEatTest, HoldingDrinksReleasingOrLeavingPausesAndTheEmptyGlassShowsItsButtons) {
  ASSERT_TRUE(open());
  eng::Vec2 glass = world(node("toucNode"));
  press(glass);
  run(3);
  lift();
  const float afterHold = drink()->getSrcSprite()->getPositionY();
  EXPECT_NEAR(afterHold, -90, 2);
  run(2);
  EXPECT_EQ(drink()->getSrcSprite()->getPositionY(), afterHold);  // released inside: paused

  press(glass);
  run(2);
  moveTo({630, 950});  // off the glass, then lifted there: cancelled
  lift();
  const float afterCancel = drink()->getSrcSprite()->getPositionY();
  EXPECT_NEAR(afterCancel, -150, 3);
  run(2);
  EXPECT_EQ(drink()->getSrcSprite()->getPositionY(), afterCancel);
  EXPECT_FALSE(node("btn_next")->isVisible());

  press(glass);
  run(kDrinkTime - 5 + 0.2f);
  EXPECT_TRUE(drink()->isEnded());
  EXPECT_FALSE(drink()->getSrcSprite()->isVisible());
  EXPECT_FALSE(screen->getDrinkTouch()->isEnabled());
  lift();
  run(1.2f);
  EXPECT_TRUE(node("btn_next")->isVisible());
  EXPECT_EQ(node("btn_next")->getPosition(), eng::Vec2(560, 80));
  EXPECT_TRUE(node("eat_again")->isVisible());
  EXPECT_EQ(node("eat_again")->getPosition(), eng::Vec2(80, 80));
  // Next waits: after 3 s without a touch the finger taps it.
  IdleHint* hint = screen->getHoldHint();
  EXPECT_FALSE(hint->isShowing());
  run(1.9f);
  ASSERT_TRUE(hint->isShowing());
  eng::Node* next = node("btn_next");
  const eng::Rect nextBox(next->convertToWorldSpace({0, 0}), next->getContentSize());
  EXPECT_TRUE(nextBox.containsPoint(world(hint->getHint()))) << "the finger taps Next where it landed";

  drink()->resetScrSprite();  // a touch on the disabled area starts nothing
  press(glass);
  run(1);
  lift();
  EXPECT_EQ(drink()->getSrcSprite()->getPositionY(), drink()->getStartY());
}

TEST_F(JuiceEatTest, EatAgainWaitsForTheAdvertGateThenOpensAFullGlassFromTheSameChoices) {
  JuiceFoodData::addDecoration("cup", decoration("PNG/dec.png", {111, 150}, 0.8f));
  ASSERT_TRUE(open());
  press(world(node("toucNode")));
  run(kDrinkTime + 0.3f);
  lift();
  ASSERT_TRUE(drink()->isEnded());
  screen->touchEnd(dynamic_cast<eng::Widget*>(node("eat_again")));
  ASSERT_TRUE(AdLoadingLayerBase::loadingDoneCallback);
  EXPECT_EQ(runningStep(), "JuiceEatLayer");
  eng::Ptr<JuiceEatLayer> old = screen;
  auto done = AdLoadingLayerBase::loadingDoneCallback;
  done();  // what the gate does once its advert has closed
  EXPECT_FALSE(AdLoadingLayerBase::loadingDoneCallback);
  step(2);
  ASSERT_EQ(runningStep(), "JuiceEatLayer");
  JuiceEatLayer* fresh = nullptr;
  for (eng::Node* child : eng::Engine::get().getRunningScene()->getChildren())
    if (auto* s = dynamic_cast<JuiceEatLayer*>(child)) fresh = s;
  ASSERT_TRUE(fresh);
  EXPECT_NE(fresh, old.get());
  screen = fresh;
  run(kGlassIn);
  ASSERT_TRUE(drink());
  EXPECT_FALSE(drink()->isEnded());
  EXPECT_EQ(drink()->getSrcSprite()->getPositionY(), drink()->getStartY());
  EXPECT_TRUE(node("cupDec")->isVisible());
  EXPECT_EQ(JuiceFoodData::getDecoration("cup").size(), 1u);
}

TEST_F(JuiceEatTest, EatAgainWhileAnAdvertShowsLeavesItsContinuationAndOpensNoGate) {
  eng::Ptr<home_test::FakeHost> ads = home_test::adsHost();
  Java_com_common_ads_AdsManager_init(ads.get());
  // The fake host reports a full-screen advert, which is the case where the screen stores its
  // continuation but must not start another advert.
  ads->answers["isFullScreenShowing"] = true;
  ASSERT_TRUE(open());
  screen->touchEnd(dynamic_cast<eng::Widget*>(node("eat_again")));
  // The advert already showing has its gate, which runs the continuation when it closes.
  EXPECT_TRUE(AdLoadingLayerBase::loadingDoneCallback);
  EXPECT_FALSE(AdLoadingLayerBase::s_adShowAction);
  // The continuation is static and would outlive this test, so it is dropped here. The host is
  // then detached before its Ptr lets it go.
  AdLoadingLayerBase::loadingDoneCallback = nullptr;
  Java_com_common_ads_AdsManager_init(nullptr);
}

TEST_F(JuiceEatTest, BackPopsToTheScreenBelowAndLeavingDropsTheDrink) {
  ASSERT_TRUE(open());
  // The drink is held separately, so its missing parent can still be checked after the screen has
  // dropped it.
  eng::Ptr<Orla::ShadeSprite> kept(drink());
  screen->touchEnd(dynamic_cast<eng::Widget*>(node("btn_pre")));
  step(3);
  EXPECT_TRUE(screen->getDrinkSprites().empty());
  EXPECT_EQ(kept->getParent(), nullptr);
  EXPECT_EQ(eng::Engine::get().getRunningScene(), root_.get());
}

TEST_F(JuiceEatTest, AMissingSceneOrGlassLeavesAnEmptyScreenThatDoesNotLockTheInput) {
  dir_.write("studio/Juice/EatLayer.csb", "not a scene");
  ASSERT_TRUE(open());
  EXPECT_TRUE(events().isEnabled());
  eng::Engine::get().popScene();
  step(2);
  dir_.write("studio/Juice/EatLayer.csb", kScene);
  // No glass picture exists for this flavour, so the scene loads but the drinking sprite cannot be
  // made.
  JuiceFoodData::setFlavor("nothing");
  ASSERT_TRUE(open());
  EXPECT_TRUE(events().isEnabled());
  EXPECT_TRUE(screen->getDrinkSprites().empty());
  // With no drink at all the end check still brings Next in, so the player is not stuck on a
  // screen that has nothing to empty.
  screen->checkEnd();
  run(1.2f);
  EXPECT_TRUE(node("btn_next")->isVisible());
}

}  // namespace
