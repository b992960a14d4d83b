// The screen registry, the developer screen list and its way-back button, and the four ways of
// moving between screens with their transitions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MainScene.h"
#include "RegistHelp.h"
#include "actions/actions.h"
#include "common/component/DynObject.h"
#include "common/framework/KeyBackEvent.h"
#include "core/transition.h"
#include "framework_fixture.h"
#include "physics/physics_world.h"
#include "test_screens.h"
#include "ui/button.h"
#include "ui/list_panel.h"

namespace {

using framework_test::FrameworkTest;
using framework_test::TestScreen;

// Screens of this test, registered like the game's own (names sort before the game's screens, so
// they are the first buttons of the developer list).
class ProbeScreen : public TestScreen {
  // Works with DYN_IMPLEMENT_CLASS below to make the class creatable by its name, "ProbeScreen".
  // That is separate from the list name "AAProbe", which is registered by hand.
  DYN_DECLARE_CLASS(ProbeScreen)
  static ProbeScreen* create() { return dynamic_cast<ProbeScreen*>(createObject()); }

 protected:
  ProbeScreen() = default;
};
DYN_IMPLEMENT_CLASS(ProbeScreen)

int gOtherMade = 0;
// Counts its calls, so a test can tell that this factory ran and not another one registered under
// the same name.
eng::Layer* makeOther() {
  ++gOtherMade;
  return TestScreen::create();
}
// A registered factory that fails: its name is known, yet no screen comes of it.
eng::Layer* makeNothing() { return nullptr; }

// The first registration of "AAProbe" wins; the second is ignored, as is an empty factory.
RegistHelp registProbe("AAProbe", [] { return ProbeScreen::create(); });
// Objects in one source file are initialised in the order they are defined, so this registration
// is sure to come after the one above.
RegistHelp registProbeAgain("AAProbe", &makeOther);
RegistHelp registEmpty("AAEmpty", MainScene::SceneCreate());
RegistHelp registOther("AAOther", &makeOther);
RegistHelp registBroken("AABroken", &makeNothing);

// Moves between screens and looks at what the engine then runs. start() sets up the screen to
// leave, screenOnTop() gives the screen now showing, and transition() tells whether a transition
// is still playing.
class NavigationTest : public FrameworkTest {
 protected:
  // The screen is the scene's first child; the way-back button joins later and so is not mistaken
  // for it. Null when no scene runs or the scene is empty.
  static eng::Node* screenOnTop() {
    eng::Scene* scene = eng::Engine::get().getRunningScene();
    return scene && !scene->getChildren().empty() ? scene->getChildren().front() : nullptr;
  }
  // Runs a scene holding a fresh screen; `destroyed` is set when that screen goes.
  TestScreen* start(bool* destroyed = nullptr) {
    TestScreen* screen = TestScreen::create();
    // Set before the scene runs. The screen writes through this pointer when it is destroyed, so
    // the flag has to live longer than the screen.
    screen->destroyed = destroyed;
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(screen);
    runScene(scene);
    return screen;
  }
  // Destruction flags outlive the test body: a screen still running is destroyed in TearDown.
  bool gone = false, firstGone = false, belowGone = false, topGone = false;

  // Null when the running scene is not a transition, which is how the tests check that a change
  // happened at once.
  static eng::TransitionScene* transition() {
    return dynamic_cast<eng::TransitionScene*>(eng::Engine::get().getRunningScene());
  }
};

TEST_F(NavigationTest, RegistryKeepsTheFirstFactoryAndIgnoresEmptyOnes) {
  ASSERT_NE(MainScene::sceneCreates, nullptr);
  EXPECT_EQ(MainScene::sceneCreates->count("AAEmpty"), 0u);
  // A late attempt to take over a name that is in use. If it won, the factory fetched below would
  // make a ProbeScreen and leave the counter at 0.
  MainScene::registScene("AAOther", []() -> eng::Layer* { return ProbeScreen::create(); });
  gOtherMade = 0;
  eng::Layer* probe = MainScene::sceneCreates->at("AAProbe")();
  EXPECT_NE(dynamic_cast<ProbeScreen*>(probe), nullptr);
  eng::Layer* other = MainScene::sceneCreates->at("AAOther")();
  EXPECT_EQ(dynamic_cast<ProbeScreen*>(other), nullptr);
  EXPECT_EQ(gOtherMade, 1);
}

TEST_F(NavigationTest, DeveloperListShowsEveryNameAndOpensItInAPhysicsScene) {
  // goToMainScene() has to start the first scene here, not replace one, so nothing may be running
  // yet.
  ASSERT_EQ(eng::Engine::get().getRunningScene(), nullptr);
  MainScene::goToMainScene();  // nothing runs yet: the list becomes the first scene
  step(2);
  auto* list = dynamic_cast<MainScene*>(screenOnTop());
  ASSERT_NE(list, nullptr);
  eng::ListPanel* items = nullptr;
  for (eng::Node* child : list->getChildren()) {
    if (auto* panel = dynamic_cast<eng::ListPanel*>(child)) items = panel;
  }
  ASSERT_NE(items, nullptr);
  std::vector<std::string> titles;
  for (eng::Node* item : items->getItems()) {
    auto* button = dynamic_cast<eng::Button*>(item);
    ASSERT_NE(button, nullptr);
    EXPECT_FLOAT_EQ(button->getTitleFontSize(), 30);
    titles.push_back(button->getTitleText());
  }
  std::vector<std::string> names;
  for (const auto& entry : *MainScene::sceneCreates) names.push_back(entry.first);
  // The buttons must follow the registry's own order, name for name.
  EXPECT_EQ(titles, names);
  ASSERT_GE(titles.size(), 3u);
  EXPECT_EQ(titles[0], "AABroken");
  // "AAEmpty" would sort between "AABroken" and "AAOther", so finding "AAOther" second also shows
  // that the empty factory got no button.
  EXPECT_EQ(titles[1], "AAOther");
  EXPECT_EQ(titles[2], "AAProbe");

  // A screen that cannot be made changes nothing.
  tap(centreOf(items->getItems()[0]));
  step(2);
  EXPECT_EQ(screenOnTop(), list);

  // The third button is "AAProbe". A ProbeScreen on top proves the first registration was used,
  // since makeOther() gives a plain TestScreen.
  tap(centreOf(items->getItems()[2]));
  step(2);
  eng::Scene* scene = eng::Engine::get().getRunningScene();
  ASSERT_NE(dynamic_cast<ProbeScreen*>(screenOnTop()), nullptr);
  ASSERT_NE(scene->getPhysicsWorld(), nullptr);
  EXPECT_TRUE(scene->getPhysicsWorld()->isDebugDrawEnabled());
  EXPECT_EQ(eng::Engine::get().getSceneCount(), 1u);

  // Within 0.7 s the way-back button is on the new scene, once.
  run(0.75f);
  auto* wayBack = dynamic_cast<eng::Button*>(scene->getChildByName(MainScene::kButtonName));
  ASSERT_NE(wayBack, nullptr);
  EXPECT_EQ(wayBack->getLocalZOrder(), 9999);
  EXPECT_EQ(wayBack->getTitleText(), "MainScene");
  eng::Vec2 centre = centreOf(wayBack);
  eng::Size visible = eng::Engine::get().getVisibleSize();
  // The button's centre lies 20 points in from the left edge and 20 below the top, with y counted
  // upwards: at a visible height of 960 that is (20, 940).
  EXPECT_NEAR(centre.x, 20, 0.5f);
  EXPECT_NEAR(centre.y, visible.height - 20, 0.5f);
  // Long enough for two more rounds of 0.7 s, in which a second button would show up if the check
  // for an existing one failed.
  run(1.5f);
  int buttons = 0;
  for (eng::Node* child : scene->getChildren()) buttons += child->getName() == MainScene::kButtonName;
  EXPECT_EQ(buttons, 1);

  tap(centre);
  step(2);
  EXPECT_NE(dynamic_cast<MainScene*>(screenOnTop()), nullptr);
  run(1.5f);
  EXPECT_EQ(eng::Engine::get().getRunningScene()->getChildrenCount(), 1u)
      << "the list's own scene needs no way-back button";
}

TEST_F(NavigationTest, OpeningByNameForTheHosts) {
  start(&firstGone);
  EXPECT_FALSE(zorvikOpenScreen("NoSuchLayer"));
  // This name is registered but its factory returns null, so it must be refused just like the
  // unknown name before it.
  EXPECT_FALSE(zorvikOpenScreen("AABroken"));
  step(2);
  EXPECT_FALSE(firstGone) << "an unknown name leaves the screen in place";

  ASSERT_TRUE(zorvikOpenScreen("AAProbe"));
  step(2);
  eng::Scene* scene = eng::Engine::get().getRunningScene();
  EXPECT_NE(dynamic_cast<ProbeScreen*>(screenOnTop()), nullptr);
  ASSERT_NE(scene->getPhysicsWorld(), nullptr);
  // Opening from the developer list turns the outlines on; opening by name has a physics world
  // too, but leaves them off.
  EXPECT_FALSE(scene->getPhysicsWorld()->isDebugDrawEnabled()) << "outlines only when the host asks";
  EXPECT_TRUE(firstGone);
}

TEST_F(NavigationTest, DirectReplacementUsesTheAskedTransition) {
  struct Case {
    MainScene::Transition transition;
    float seconds;
    eng::TransitionScene::Kind kind;
    bool white;
  } cases[] = {
      {MainScene::Transition::PageTurn, MainScene::kPageTurnShort,
       eng::TransitionScene::Kind::PageTurnForward, false},
      {MainScene::Transition::PageTurn, MainScene::kPageTurnLong, eng::TransitionScene::Kind::PageTurnForward,
       false},
      {MainScene::Transition::FadeWhite, MainScene::kFadeShort, eng::TransitionScene::Kind::Fade, true},
      {MainScene::Transition::FadeWhite, MainScene::kFadeLong, eng::TransitionScene::Kind::Fade, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    gone = false;
    start(&gone);
    TestScreen* next = TestScreen::create();
    ASSERT_TRUE(MainScene::replaceScreen(next, c.transition, c.seconds));
    step();
    eng::TransitionScene* t = transition();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getKind(), c.kind);
    EXPECT_FLOAT_EQ(t->getDuration(), c.seconds);
    if (c.white) {
      EXPECT_EQ(t->getColor(), eng::Color3B::white());
    }
    // Runs a little past the transition, after which the new scene itself is running and the old
    // screen has been destroyed.
    run(c.seconds + 0.1f);
    EXPECT_EQ(screenOnTop(), next);
    EXPECT_TRUE(gone);
    EXPECT_EQ(eng::Engine::get().getSceneCount(), 1u);
    // Clears the scenes so that the next case starts afresh; the flag was checked before this, so
    // the reset cannot be what set it.
    eng::Engine::get().reset();
  }
  start();
  EXPECT_FALSE(MainScene::replaceScreen(nullptr, MainScene::Transition::PageTurn, 1.2f));
  TestScreen* plain = TestScreen::create();
  ASSERT_TRUE(MainScene::replaceScreen(plain, MainScene::Transition::None, 0));
  step();
  EXPECT_EQ(transition(), nullptr);
  EXPECT_EQ(screenOnTop(), plain);
}

TEST_F(NavigationTest, ReplacementByClassNameOnlyForScreens) {
  TestScreen* first = start(&gone);
  // None of these may replace the screen, and a refusal must leave the current one both on top and
  // alive.
  for (const char* name : {"NoSuchLayer", "VexComponent", ""}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(MainScene::replaceScreenByName(name));
    step(2);
    EXPECT_EQ(screenOnTop(), first);
    EXPECT_FALSE(gone);
  }
  ASSERT_TRUE(MainScene::replaceScreenByName("ProbeScreen"));
  step();
  EXPECT_EQ(transition(), nullptr) << "by class name: no transition";
  EXPECT_NE(dynamic_cast<ProbeScreen*>(screenOnTop()), nullptr);
  EXPECT_TRUE(gone);
}

TEST_F(NavigationTest, APushedScreenPoppedReturnsToTheScreenBelowAsItWas) {
  TestScreen* below = start(&belowGone);
  eng::Node* marker = eng::Node::create();
  marker->setPosition(123, 45);
  below->addChild(marker);
  // 100 points in 10 s is 10 points a second, so after the 1 s run below the marker stands near x
  // = 133.
  marker->runAction(eng::moveBy(10.0f, {100, 0}));  // a step in progress
  run(1.0f);

  TestScreen* top = TestScreen::create();
  top->destroyed = &topGone;
  ASSERT_TRUE(MainScene::pushScreen(top, MainScene::kFadeShort));
  step();
  ASSERT_NE(transition(), nullptr);
  EXPECT_EQ(transition()->getKind(), eng::TransitionScene::Kind::Fade);
  EXPECT_EQ(transition()->getColor(), eng::Color3B::white());
  run(0.9f);
  EXPECT_EQ(screenOnTop(), top);
  // Read once the fade is over, as the covered screen may still move while it plays.
  eng::Vec2 left = marker->getPosition();  // where the covered screen stopped
  EXPECT_EQ(eng::Engine::get().getSceneCount(), 2u);
  EXPECT_FALSE(belowGone);

  backKey();  // only the pushed screen hears the back key
  EXPECT_EQ(top->backCalls, 1);
  EXPECT_EQ(below->backCalls, 0);

  ASSERT_TRUE(MainScene::popScreen());
  step(2);
  EXPECT_EQ(screenOnTop(), below);
  EXPECT_TRUE(topGone);
  EXPECT_FALSE(belowGone);
  EXPECT_EQ(marker->getParent(), below);
  // The two frames since the pop move the marker about 0.33 points, inside the tolerance of 0.5. A
  // restarted screen would have it back at 123.
  EXPECT_NEAR(marker->getPositionX(), left.x, 0.5f) << "paused while covered, not reset";
  backKey();
  EXPECT_EQ(below->backCalls, 1) << "its back handler is live again, once";
}

TEST_F(NavigationTest, PushingFromAPushedScreenFirstReturnsToTheRoot) {
  start();
  ASSERT_TRUE(MainScene::pushScreen(TestScreen::create(), 0.1f));
  run(0.3f);
  ASSERT_EQ(eng::Engine::get().getSceneCount(), 2u);
  ASSERT_TRUE(MainScene::pushScreen(TestScreen::create(), 0.1f));
  run(0.3f);
  // The second push drops the first pushed screen before adding its own, so the stack holds the
  // root and one screen, not three scenes.
  EXPECT_EQ(eng::Engine::get().getSceneCount(), 2u);
}

TEST_F(NavigationTest, PoppingWithNothingBelowKeepsTheScreen) {
  TestScreen* only = start();
  // Refused, because taking away the last scene would leave nothing to show; the engine must go on
  // running.
  EXPECT_FALSE(MainScene::popScreen());
  step(2);
  EXPECT_FALSE(eng::Engine::get().isEnded());
  EXPECT_EQ(screenOnTop(), only);
}

}  // namespace
