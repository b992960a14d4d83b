// The step-screen base: background fitting, the high-resolution overlay, entry buttons, the Next
// pulse, button routing with global handlers, the prompt, the back key, the loop-sound clean-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/framework/ActionHelper.h"
#include "common/framework/KeyBackEvent.h"
#include "core/transition.h"
#include "framework_fixture.h"
#include "render/sprite.h"
#include "test_screens.h"

namespace {

using framework_test::FrameworkTest;
using framework_test::TestScreen;

// A 640 x 960 background, two buttons near the top corners, a plain button, "btn_more" and the
// Next button with its glow.
const char* kStepScene = R"({
  "version": 1,
  "root": { "type": "node", "name": "root", "size": [640, 960], "children": [
    { "type": "sprite", "name": "bg", "picture": "PNG/step/bg.png", "position": [320, 480],
      "layout": { "percentX": 50, "percentY": 50 } },
    { "type": "button", "name": "btn_home", "position": [60, 900], "size": [80, 80] },
    { "type": "button", "name": "btn_photo", "position": [580, 900], "size": [80, 80] },
    { "type": "button", "name": "btn_play", "position": [320, 300], "size": [120, 80] },
    { "type": "button", "name": "btn_more", "position": [320, 700], "size": [80, 80] },
    { "type": "sprite", "name": "btn_next_light", "position": [560, 100], "size": [120, 120] },
    { "type": "button", "name": "btn_next", "position": [560, 100], "size": [100, 100] }
  ] }
})";

// A scene with its own "finger" node and no buttons, for the test of which node becomes the
// prompt.
const char* kFingerScene = R"({
  "version": 1,
  "root": { "type": "node", "name": "root", "size": [640, 960], "children": [
    { "type": "sprite", "name": "finger", "position": [100, 100], "size": [40, 40] } ] }
})";

// Runs a TestScreen built from the scratch scene files and checks what the step-screen base does
// on entry, on taps and on destruction. show() covers the usual case; tests that must change the
// screen before it enters create it and its scene themselves.
class StepLayerTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    // Screens ask for "test/step.csb" and the scene asks for "PNG/step/bg.png"; the files are
    // written below "studio" and "android", where those names are looked up.
    writeResource("studio/test/step.csb", kStepScene);
    writeResource("studio/test/finger.csb", kFingerScene);
    writePicture("android/PNG/step/bg.png", 640, 960);
  }

  // The screen in a scene that comes in over `fade` seconds (0: at once).
  TestScreen* show(float fade = 0, const std::vector<std::string>& entries = {"btn_home"}) {
    eng::Engine& engine = eng::Engine::get();
    if (fade > 0) runScene(eng::Scene::create());  // the screen comes in over this one
    TestScreen* screen = TestScreen::create("test/step.csb");
    EXPECT_NE(screen, nullptr);
    // Has to be set before the scene runs, because the entry buttons are hidden as the screen
    // enters.
    screen->entries() = entries;
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(screen);
    if (fade > 0) {
      engine.replaceScene(eng::TransitionScene::create(eng::TransitionScene::Kind::Fade, fade, scene));
      // A single frame, so the fade is still playing when show() returns; without a fade the
      // screen has fully entered.
      step();
    } else {
      runScene(scene);
    }
    return screen;
  }
  static eng::Node* node(TestScreen* screen, const std::string& name) {
    eng::Node* n = screen->getStudioLayer()->getNodeByName(name);
    EXPECT_NE(n, nullptr) << name;
    return n;
  }
};

TEST_F(StepLayerTest, BackgroundCoversEveryShapeOfScreen) {
  // The scale is the larger of visible width / 640 and visible height / 960. For 768 x 1024 that
  // is 720 / 640 = 1.125 against 1. For 720 x 1280 the visible height is 1280 / 720 * 640 =
  // 1137.8, which gives 1137.8 / 960 = 1.185 against 1.
  struct Case {
    float frameW, frameH, scale;
  } cases[] = {{768, 1024, 1.125f},                     // 3:4, visible 720 x 960: the width test wins
               {640, 960, 1.0f},                        // the design shape itself
               {720, 1280, 1280.f / 720 * 640 / 960},   // 9:16, visible 640 x 1137.8
               {720, 1560, 1560.f / 720 * 640 / 960}};  // taller still
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frameW << "x" << c.frameH);
    eng::Engine::get().reset();
    device(c.frameW, c.frameH);
    TestScreen* screen = show();
    eng::Node* bg = node(screen, "bg");
    EXPECT_NEAR(bg->getScaleX(), c.scale, 1e-3f);
    EXPECT_NEAR(bg->getScaleY(), c.scale, 1e-3f);
    eng::Size visible = eng::Engine::get().getVisibleSize();
    // The picture must cover the whole visible area in both directions, or a bare strip would
    // show; 0.01 allows for rounding.
    EXPECT_GE(640 * bg->getScaleX() + 0.01f, visible.width);
    EXPECT_GE(960 * bg->getScaleY() + 0.01f, visible.height);
  }
}

TEST_F(StepLayerTest, BackgroundShrinksBackWhenTheFrameChangesAgain) {
  device(1280, 300);  // a very wide window: the picture grows to its width
  TestScreen* screen = show();
  eng::Node* bg = node(screen, "bg");
  // Makes sure the picture really has grown, or the return to 1.0 below would prove nothing.
  ASSERT_GT(bg->getScaleX(), 1.5f);
  device(640, 960);  // back to the design shape
  // Called again on a screen already fitted: the scale has to be worked out from the picture's own
  // size, not from the enlarged one, and it must be able to go down.
  screen->fitBackground();
  EXPECT_FLOAT_EQ(bg->getScaleX(), 1.0f);
  EXPECT_FLOAT_EQ(bg->getScaleY(), 1.0f);
}

TEST_F(StepLayerTest, HighResolutionBackgroundOnlyFrom2048Pixels) {
  // The overlay is found by name, the background's file name with "_h" added.
  writePicture("android/PNG/step/bg_h.png", 64, 96);
  // 1536 x 2048 is just large enough; one pixel less on each side is not.
  struct Case {
    float frameW, frameH;
    bool overlay;
  } cases[] = {{1536, 2048, true}, {2048, 2732, true}, {1535, 2047, false}, {768, 1024, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frameW << "x" << c.frameH);
    eng::Engine::get().reset();
    device(c.frameW, c.frameH);
    TestScreen* screen = show();
    eng::Node* bg = node(screen, "bg");
    std::vector<eng::Sprite*> overlays;
    for (eng::Node* child : bg->getChildren()) {
      if (auto* sprite = dynamic_cast<eng::Sprite*>(child)) overlays.push_back(sprite);
    }
    ASSERT_EQ(overlays.size(), c.overlay ? 1u : 0u);
    if (!c.overlay) continue;
    // The overlay is a child of the background, so its place is in the picture's own coordinates:
    // (320, 480) is the middle of 640 x 960. Half scale suits a picture drawn at twice the size.
    EXPECT_FLOAT_EQ(overlays[0]->getScale(), 0.5f);
    EXPECT_FLOAT_EQ(overlays[0]->getPositionX(), 320);
    EXPECT_FLOAT_EQ(overlays[0]->getPositionY(), 480);
    // Coming back to the screen (a pushed scene popped) does not pile up a second overlay.
    screen->onExit();
    screen->onEnter();
    EXPECT_EQ(bg->getChildrenCount(), 1u);
  }
}

TEST_F(StepLayerTest, NoHighResolutionFileMeansNoOverlay) {
  device(1536, 2048);
  TestScreen* screen = show();
  // The frame is large enough, but this test writes no "_h" picture, so the background must stay
  // without children.
  EXPECT_EQ(node(screen, "bg")->getChildrenCount(), 0u);
}

TEST_F(StepLayerTest, EntryButtonsHideOnEntryAndSlideInFromTheirOwnSide) {
  // "btn_home" stands in the left half and "btn_photo" in the right. The name between them is in
  // no scene file and must neither fail nor take up a turn.
  TestScreen* screen = show(1.0f, {"btn_home", "btn_missing", "btn_photo"});
  eng::Node* home = node(screen, "btn_home");
  eng::Node* photo = node(screen, "btn_photo");
  eng::Node* more = node(screen, "btn_more");
  run(0.5f);  // the transition is still playing
  EXPECT_FALSE(home->isVisible());
  EXPECT_FALSE(photo->isVisible());
  EXPECT_FALSE(more->isVisible());
  // Hidden but not yet moving: the slide waits for the transition to end, or it would be partly
  // over before the player could see it.
  EXPECT_EQ(home->getNumberOfRunningActions(), 0u);

  run(0.5f);  // it has just finished: the first slides in from the left at once
  ASSERT_TRUE(home->isVisible());
  EXPECT_LT(home->getPositionX(), 0);
  EXPECT_FALSE(photo->isVisible());
  // If the missing name took a turn, the second button would start after 0.30 s and still be
  // hidden here.
  run(0.16f);  // the second, from the right, 0.15 s later (a missing name does not count)
  ASSERT_TRUE(photo->isVisible());
  EXPECT_GT(photo->getPositionX(), 640);
  run(1.0f);
  EXPECT_FLOAT_EQ(home->getPositionX(), 60);
  EXPECT_FLOAT_EQ(home->getPositionY(), 900);
  EXPECT_EQ(home->getNumberOfRunningActions(), 0u);
  // 1.16 s after the transition the first button has arrived, while the second is only 1.01 s into
  // its slide.
  EXPECT_GT(photo->getNumberOfRunningActions(), 0u) << "0.15 s behind";
  run(0.15f);
  EXPECT_FLOAT_EQ(photo->getPositionX(), 580);
  // It was not among the entry names, so no slide ever brings it back.
  EXPECT_FALSE(more->isVisible()) << "\"btn_more\" stays hidden";
}

TEST_F(StepLayerTest, NextButtonPulsesAndItsGlowTurns) {
  TestScreen* screen = TestScreen::create("test/step.csb");
  eng::Node* next = node(screen, "btn_next");
  // Set to odd values before entry to show that the pulse starts from rotation 0 and scale 1,
  // whatever the button had before.
  next->setRotation(30);
  next->setScale(0.5f);
  eng::Scene* scene = eng::Scene::create();
  scene->addChild(screen);
  runScene(scene);
  EXPECT_FLOAT_EQ(next->getRotation(), 0);
  EXPECT_FLOAT_EQ(next->getScale(), 1);
  // The largest scale over the next `seconds`.
  auto peak = [next](float seconds) {
    float most = 0;
    // Adding 0.5 rounds to the nearest whole frame at 60 frames a second: 1.95 s is 117 frames,
    // 1.2 s is 72.
    for (int i = 0, n = int(seconds * 60 + 0.5f); i < n; ++i) {
      step();
      most = std::max(most, next->getScale());
    }
    return most;
  };
  EXPECT_FLOAT_EQ(peak(1.95f), 1) << "waits 2 s first";
  EXPECT_NEAR(peak(1.2f), 1.1f, 0.005f) << "one pulse to 1.1";  // 3.15 s: the pair is over
  EXPECT_NEAR(next->getScale(), 1, 1e-3f);
  // The same two spans again, now from 3.15 s on: still until 5.1 s, then a second pulse before
  // 6.3 s.
  EXPECT_FLOAT_EQ(peak(1.95f), 1);
  EXPECT_NEAR(peak(1.2f), 1.1f, 0.005f) << "and again, for ever";
  // The four calls of peak() add up to 6.3 s; at 90 degrees a second that is 567 degrees, so the
  // angle is not wrapped at 360.
  EXPECT_NEAR(node(screen, "btn_next_light")->getRotation(), 90 * 6.3f, 2);
}

TEST_F(StepLayerTest, ReleasesGoToTheGlobalHandlerBeforeTheScreen) {
  TestScreen* first = show();
  tap(centreOf(node(first, "btn_play")));
  EXPECT_EQ(first->released, std::vector<std::string>{"btn_play"});

  std::vector<std::string> global;
  BaseStepLayer::insertBtnClick("btn_play",
                                [&global](eng::Widget* w) { global.push_back("first " + w->getName()); });
  // The later handler replaces the earlier one for the same name, so the log below has no "first "
  // entry. This is the reverse of the screen registry, where the first registration stays.
  BaseStepLayer::insertBtnClick("btn_play", [&global](eng::Widget* w) { global.push_back(w->getName()); });
  BaseStepLayer::insertBtnClick("btn_play", nullptr);  // changes nothing
  tap(centreOf(node(first, "btn_play")));
  // Still the one release from before the handler was set: a button with a global handler no
  // longer reaches the screen.
  EXPECT_EQ(first->released.size(), 1u);
  EXPECT_EQ(global, std::vector<std::string>{"btn_play"});

  // A later screen is routed the same way; other names still reach touchEnd.
  TestScreen* second = TestScreen::create("test/step.csb");
  eng::Scene* scene = eng::Scene::create();
  scene->addChild(second);
  eng::Engine::get().replaceScene(scene);
  step(2);
  tap(centreOf(node(second, "btn_play")));
  tap(centreOf(node(second, "btn_next")));
  // The handlers belong to no single screen, so the one set during the first screen serves the
  // second as well.
  EXPECT_EQ(global, (std::vector<std::string>{"btn_play", "btn_play"}));
  EXPECT_EQ(second->released, std::vector<std::string>{"btn_next"});
}

TEST_F(StepLayerTest, AScreenKeepsItsOwnButtonCallback) {
  TestScreen* screen = TestScreen::create("test/step.csb");
  std::vector<std::string> own;
  // Given before the screen enters; entry must fill in its own routing only when there is none.
  screen->getStudioLayer()->btnCallback = [&own](eng::Widget* w) { own.push_back(w->getName()); };
  eng::Scene* scene = eng::Scene::create();
  scene->addChild(screen);
  runScene(scene);
  tap(centreOf(node(screen, "btn_play")));
  EXPECT_EQ(own, std::vector<std::string>{"btn_play"});
  EXPECT_TRUE(screen->released.empty());
}

TEST_F(StepLayerTest, AScreenNeverShownStaysDead) {
  // Held by the Ptr alone and in no scene, so the screen is built but its entry code does not run.
  eng::Ptr<TestScreen> screen(TestScreen::create("test/step.csb"));
  runScene(eng::Scene::create());
  run(3.0f);
  // The studio layer still counts as changing, the state in which its buttons do not answer.
  EXPECT_TRUE(screen->getStudioLayer()->getIsChange());
  EXPECT_TRUE(node(screen.get(), "btn_home")->isVisible()) << "nothing was hidden";
  EXPECT_EQ(node(screen.get(), "btn_home")->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(node(screen.get(), "btn_next")->getNumberOfRunningActions(), 0u);
  // The button routing is put in place on entry, so it is still empty here.
  EXPECT_FALSE(screen->getStudioLayer()->btnCallback);
}

TEST_F(StepLayerTest, PromptIsTheScenesFingerOrAHiddenHand) {
  TestScreen* plain = TestScreen::create("test/step.csb");
  ASSERT_NE(plain->getPrompt(), nullptr);
  // The step scene has no "finger", so the screen makes a prompt and adds it to itself, not to the
  // studio layer.
  EXPECT_EQ(plain->getPrompt()->getParent(), plain);
  EXPECT_EQ(plain->getPrompt()->getLocalZOrder(), BaseStepLayer::kPromptZOrder);
  EXPECT_FALSE(plain->getPrompt()->isVisible());

  TestScreen* withFinger = TestScreen::create("test/finger.csb", /*beforeInit=*/true);
  EXPECT_EQ(withFinger->getPrompt(), withFinger->getStudioLayer()->getNodeByName("finger"));

  eng::Scene* scene = eng::Scene::create();
  scene->addChild(plain);
  // The prompt's actions only advance once its screen is in the running scene.
  runScene(scene);
  eng::Node* prompt = plain->getPrompt();
  prompt->setRotation(20);
  ActionHelper::runBezierMoveHideAction(prompt, {100, 100}, {300, 300}, 1.0f);
  run(1.05f);
  // The hide action ends by fading the prompt out, which leaves an opacity of 0 for stopPrompt()
  // to undo.
  EXPECT_EQ(prompt->getOpacity(), 0);
  // Must leave the prompt ready for its next use: no actions, hidden, but with full opacity and no
  // rotation. Otherwise the next hint would start transparent or tilted.
  plain->stopPrompt();
  EXPECT_EQ(prompt->getNumberOfRunningActions(), 0u);
  EXPECT_FALSE(prompt->isVisible());
  EXPECT_EQ(prompt->getOpacity(), 255);
  EXPECT_FLOAT_EQ(prompt->getRotation(), 0);

  TestScreen* bare = TestScreen::create();  // no scene file: a plain layer that still works
  ASSERT_NE(bare, nullptr);
  // There is nothing to check afterwards; the call itself has to work on a layer without a scene
  // file.
  bare->stopPrompt();
}

TEST_F(StepLayerTest, BackKeyAsksKeyBackWhenSet) {
  TestScreen* screen = show();
  // Lets the press through to the base class's handling, which is what this test is about.
  screen->baseBack = true;
  backKey();
  EXPECT_FALSE(KeyBackEvent::onBackFalag) << "unset: the press is not consumed";
  int asked = 0;
  BaseStepLayer::keyBack = [&asked] {
    ++asked;
    // The returned value decides whether the press counts as consumed, as the flag checked below
    // shows.
    return true;
  };
  backKey();
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(KeyBackEvent::onBackFalag);
  eng::Engine::get().eventDispatcher().dispatchKey(eng::KeyCode::Enter, false);
  EXPECT_EQ(asked, 1) << "other keys are not the back key";
}

TEST_F(StepLayerTest, ADestroyedScreenStopsItsLoopSound) {
  // 42 stands for a playing sound; -1 means there is none, so nothing may be stopped.
  for (int id : {42, -1}) {
    SCOPED_TRACE(id);
    eng::Engine::get().reset();
    TestScreen* screen = show();
    screen->setLoopSound(id);
    // Only calls made from here on count, so the stop must come from the screen going away.
    audio->calls.clear();
    eng::Engine::get().replaceScene(eng::Scene::create());
    // Gives the engine a few frames to swap the scenes and destroy the old screen.
    step(3);
    auto stops = audio->callsOf("stopEffect");
    if (id == -1) {
      EXPECT_TRUE(stops.empty());
    } else {
      ASSERT_EQ(stops.size(), 1u);
      EXPECT_EQ(stops[0].id, 42);
    }
  }
}

}  // namespace
