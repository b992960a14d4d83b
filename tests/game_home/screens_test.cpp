// The dish chooser and the start-over question on the game's real scene files: the photo follows
// the page view, choosing records the dish, the salad goes through the advert gate, and starting
// over keeps the dishes made so far.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ChooseLayer.h"
#include "FoodData.h"
#include "HomeLayer.h"
#include "Juice/JuiceChooseLayer.h"
#include "LoadingLayer.h"
#include "MainScene.h"
#include "audio/audio_engine.h"
#include "built_game_files.h"
#include "common/ads/Vex_adLoadingLayer.h"
#include "common/component/DynObject.h"
#include "common/framework/MyDialog.h"
#include "common/framework/SoundPlayer.h"
#include "common/framework/StudioLayer.h"
#include "home_fixture.h"
#include "particleLayer.h"
#include "platform/file_utils.h"
#include "render/sprite.h"
#include "render/texture_cache.h"
#include "ui/page_panel.h"

namespace {

// Plays the loading, home and chooser screens on the game's real scene files and compares what
// they show with fixed times. SetUp skips the test unless ZORVIK_RESOURCES names the built
// resources, then starts the engine with a host that refuses each advert. showChooser brings up a
// chooser and waits for its entrance to end, and expectTimeline steps through an entrance noting
// when each condition first holds. Sounds are read from the recording audio backend, and screens
// and dialogs are found among the children of the running scene.
class ScreensTest : public home_test::EngineTest {
 protected:
  void SetUp() override {
    const char* game = std::getenv("ZORVIK_RESOURCES");
    // Skipping returns from SetUp and the test body is not run. This is why files_ is optional: it
    // stays empty in that case.
    if (!game || !*game) GTEST_SKIP() << "needs the built game resources (ZORVIK_RESOURCES)";
    files_.emplace(game);
    EngineTest::SetUp();
    ads_ = home_test::adsHost();  // never an advert: every gate waits its 3 s
    Java_com_common_ads_AdsManager_init(ads_.get());
  }
  // A chooser in its own scene, its entry animation over (the sandwich button has landed).
  ChooseLayer* showChooser() {
    ChooseLayer* chooser = ChooseLayer::create();
    EXPECT_NE(chooser, nullptr);
    eng::Engine::get().replaceScene(MainScene::sceneWith(chooser));
    step(2);
    // The entrance ends about 2.67 s after the start, when the sandwich button has slid into
    // place, so 3 s are enough.
    run(3);
    return chooser;
  }
  std::string photo(ChooseLayer* chooser) const {
    auto* sprite = chooser->getStudioLayer()->getNodeByName<eng::Sprite>(ChooseLayer::kPhotoNode);
    // A missing sprite gives an empty string, which equals no photo name and so fails the caller's
    // comparison.
    std::string path = sprite ? eng::TextureCache::get().pathOf(sprite->getTexture()) : "";
    size_t slash = path.rfind('/');
    // Only the part after the last slash is returned, such as "salad0.png"; a path without a slash
    // is returned whole.
    return slash == std::string::npos ? path : path.substr(slash + 1);
  }
  // A moment of a screen's entrance: what should hold from `at` seconds on (and not before).
  struct Moment {
    const char* what;
    float at;
    std::function<bool()> holds;
  };
  // Runs `seconds` frame by frame and checks that each moment first holds at its time, give or
  // take a few frames.
  static void expectTimeline(const std::vector<Moment>& moments, float seconds) {
    // -1 means "not yet". A moment that never holds keeps it and fails the comparison below, since
    // the expected times are positive.
    std::vector<float> first(moments.size(), -1);
    // Conditions are tested before each step, so frame 0 is the state on entry. For 3 s that makes
    // 181 looks.
    for (int frame = 0; frame <= int(seconds * 60); ++frame) {
      for (size_t i = 0; i < moments.size(); ++i) {
        // Once a moment has held, it is not asked again. Within a frame the moments are asked in
        // list order, which matters to conditions that share a flag.
        if (first[i] < 0 && moments[i].holds()) first[i] = frame * kFrame;
      }
      step(1);
    }
    for (size_t i = 0; i < moments.size(); ++i)
      EXPECT_NEAR(first[i], moments[i].at, 3 * kFrame) << moments[i].what;
  }
  // How many times an effect whose path ends with `name` has started.
  static int effects(const std::string& name) {
    eng::RecordingAudioBackend* audio = eng::AudioEngine::get().recording();
    int n = 0;
    if (!audio) return n;
    for (const auto& call : audio->callsOf("playEffect")) {
      // The length is compared first, because a path shorter than the name would make the start
      // position wrap around and compare throw.
      n += call.path.size() >= name.size() &&
           call.path.compare(call.path.size() - name.size(), name.size(), name) == 0;
    }
    return n;
  }
  // Moves end on computed floats, so a hundredth of a point of difference still counts as arrived.
  static bool at(eng::Node* node, eng::Vec2 place) { return node->getPosition().distance(place) < 0.01f; }

  static eng::Node* runningScreen() {
    eng::Scene* running = eng::Engine::get().getRunningScene();
    // Takes the first child as the screen, so a dialog or gate added after it is not mistaken for
    // it. With no scene or an empty one the result is null.
    return running && running->getChildrenCount() ? running->getChildren()[0] : nullptr;
  }
  template <class T>
  static T* onRunningScene() {
    eng::Scene* running = eng::Engine::get().getRunningScene();
    if (!running) return nullptr;
    for (eng::Node* child : running->getChildren()) {
      // The cast decides, not the position, so a dialog is found wherever it stands among the
      // children.
      if (auto* found = dynamic_cast<T*>(child)) return found;
    }
    return nullptr;
  }

 private:
  eng::Ptr<home_test::FakeHost> ads_;
  std::optional<BuiltGameFiles> files_;
};

TEST_F(ScreensTest, TheLoadingCardBuildsUpOnItsTimelineAndTurnsToHomeAtEightSeconds) {
  eng::AudioEngine::get().setBackend(nullptr);  // a fresh recording
  LoadingLayer* loading = LoadingLayer::create();
  ASSERT_NE(loading, nullptr);
  StudioLayer* studio = loading->getStudioLayer();
  ASSERT_NE(studio, nullptr);
  auto node = [studio](const char* name) { return studio->getNodeByName(name); };
  for (const char* name : {"tent", "girl", "logo", "donut0", "donut2", "BBQ0", "cupcake0", "loading_bar"})
    ASSERT_NE(node(name), nullptr) << name;
  eng::Node *tent = node("tent"), *girl = node("girl"), *logo = node("logo"), *bigDonut = node("donut2");
  // Noted before the scene runs, because the entrance moves both nodes and these places are where
  // they should end up or start from.
  const eng::Vec2 girlPlace = girl->getPosition(), bigDonutPlace = bigDonut->getPosition();
  EXPECT_TRUE(tent->isVisible());
  EXPECT_EQ(tent->getScaleY(), 0) << "the tent starts flat";
  EXPECT_FALSE(girl->isVisible());
  EXPECT_FALSE(node("loading_bar")->isVisible()) << "the bar is the advert gate's";

  // Kept only to be compared with the running scene: the page turn is seen as the moment when the
  // two differ.
  eng::Scene* card = MainScene::sceneWith(loading);
  eng::Engine::get().replaceScene(card);
  // Times count from the end of this frame. The logo is due at 0.5 + 0.8 + 0.58 = 1.88 s, and the
  // last food of each group pops 1.45 s after its group appears: 3.33 s for the donuts, 4.53 s for
  // the BBQ and 5.73 s for the cupcakes.
  step(1);
  // The tent opens (0.5 s), the girl jumps out (0.8 s) and wobbles (0.58 s), then the three food
  // groups pop in 1.2 s apart, the last food of each with a sound.
  expectTimeline(
      {
          {"the girl comes out", 0.5f,
           [&] { return girl->isVisible() && effects("ingredients_fly_in.mp3") == 1; }},
          {"the girl has landed", 1.3f, [&] { return girl->isVisible() && at(girl, girlPlace); }},
          {"the logo and the donuts", 1.88f,
           [&] { return logo->isVisible() && node("donut0")->isVisible(); }},
          {"the logo has faded in", 2.38f, [&] { return logo->isVisible() && logo->getOpacity() == 255; }},
          {"the BBQ", 3.08f, [&] { return node("BBQ0")->isVisible(); }},
          {"the cupcakes", 4.28f, [&] { return node("cupcake0")->isVisible(); }},
          {"the last donut pops", 3.33f, [&] { return effects("loading_3.mp3") >= 1; }},
          {"the last BBQ pops", 4.53f, [&] { return effects("loading_3.mp3") >= 2; }},
          {"the last cupcake pops", 5.73f, [&] { return effects("loading_3.mp3") >= 3; }},
          {"the big donut floats", 3.8f, [&] { return bigDonut->getPosition().y > bigDonutPlace.y + 0.1f; }},
          {"the page turn to home", 8.0f, [&] { return eng::Engine::get().getRunningScene() != card; }},
      },
      8.5f);
  // The timeline stops at 8.5 s. Another second lets the turn that began at 8 s finish before the
  // screen is looked up.
  run(1.0f);
  EXPECT_NE(dynamic_cast<HomeLayer*>(runningScreen()), nullptr);
  ASSERT_TRUE(BaseStepLayer::clickBtns);
  EXPECT_TRUE(BaseStepLayer::clickBtns->count("btn_home") && BaseStepLayer::clickBtns->count("btn_more"));
  EXPECT_TRUE(BaseStepLayer::keyBack) << "the back key now asks to start over";
}

TEST_F(ScreensTest, TheHomeEntranceBringsTheGirlTheLogoAndPlayInOnTheirTimeline) {
  eng::AudioEngine::get().setBackend(nullptr);
  HomeLayer* home = HomeLayer::create();
  ASSERT_NE(home, nullptr);
  StudioLayer* studio = home->getStudioLayer();
  ASSERT_NE(studio, nullptr);
  for (const char* name : {"logo", "btn_play", "btn_more", "girl", "btn_shop"}) {
    ASSERT_NE(studio->getNodeByName(name), nullptr) << name;
    // Checked before the scene runs: the screen hides these nodes when it is created, and its
    // entrance brings them out.
    EXPECT_FALSE(studio->getNodeByName(name)->isVisible()) << name;
  }
  eng::Node *girl = studio->getNodeByName("girl"), *logo = studio->getNodeByName("logo"),
            *play = studio->getNodeByName("btn_play");
  // The places from the scene file have to be read before the entrance shifts the nodes.
  const eng::Vec2 girlPlace = girl->getPosition(), logoPlace = logo->getPosition();

  eng::Engine::get().replaceScene(MainScene::sceneWith(home));
  step(1);
  EXPECT_EQ(SoundPlayer::getInstance()->getCurrentMusic(), "sound/bg/music5.mp3");
  EXPECT_EQ(effects("ingredients_fly_in.mp3"), 1);
  EXPECT_TRUE(girl->isVisible());
  // The design is 640 points wide, so an offset of over 600 puts the girl almost a full screen
  // width to the right.
  EXPECT_GT(girl->getPosition().x, girlPlace.x + 600) << "the girl walks in from the right";
  EXPECT_LT(girl->getScale(), 0.52f);
  // Several conditions ask for visibility as well, because a hidden node may already have the
  // final position or rotation and would then count as arrived at frame 0. The sound count of 2
  // for Play includes the one the girl's entrance made.
  expectTimeline(
      {
          {"the girl is in place", 1.2f, [&] { return at(girl, girlPlace) && girl->getScale() == 1; }},
          {"the logo comes, small, from above right", 1.2f,
           [&] { return logo->isVisible() && effects("award stick_in.mp3") == 1; }},
          {"the logo has spun into place", 3.0f, [&] { return logo->getScale() >= 1.2199f; }},
          {"Play pops up spinning", 2.0f,
           [&] { return play->isVisible() && effects("ingredients_fly_in.mp3") == 2; }},
          {"Play has stopped spinning", 2.7f,
           [&] { return play->isVisible() && std::fabs(play->getRotation()) < 0.01f; }},
          {"Play pulses", 2.72f, [&] { return play->getScale() > 1.0f; }},
      },
      3.0f);
  // Two full turns: the angle is left at 720 and not brought back to 0.
  EXPECT_NEAR(logo->getRotation(), 720, 0.01f);
  run(0.6f);  // the logo floats up 10 points in 0.9 s
  // x is checked too, since the float must go straight up from the logo's place.
  EXPECT_NEAR(logo->getPosition().x, logoPlace.x, 0.01f);
  EXPECT_NEAR(logo->getPosition().y, logoPlace.y + 10, 0.5f);
  // The entrance reveals just the girl, the logo and Play; these two buttons stay hidden after it.
  EXPECT_FALSE(studio->getNodeByName("btn_more")->isVisible());
  EXPECT_FALSE(studio->getNodeByName("btn_shop")->isVisible());
}

TEST_F(ScreensTest, TheChooserTakesInputOnlyOnceTheSandwichHasLandedAndEndsOnItsPhoto) {
  ChooseLayer* chooser = ChooseLayer::create();
  ASSERT_NE(chooser, nullptr);
  eng::Engine::get().replaceScene(MainScene::sceneWith(chooser));
  step(2);
  // About 2.03 s after the start, still before the end of the entrance at 2.67 s. The second run
  // passes it.
  run(2.0f);
  EXPECT_FALSE(events().isEnabled()) << "the buttons are still flying in";
  run(1.0f);
  EXPECT_TRUE(events().isEnabled());
  EXPECT_EQ(photo(chooser), "sandwich0.png");
  EXPECT_EQ(SoundPlayer::getInstance()->getCurrentMusic(), "sound/bg/music5.mp3");
}

TEST_F(ScreensTest, TheDishButtonsFlyInJuiceFirstAndThePhotoShowsEachInTurn) {
  eng::AudioEngine::get().setBackend(nullptr);
  ChooseLayer* chooser = ChooseLayer::create();
  ASSERT_NE(chooser, nullptr);
  StudioLayer* studio = chooser->getStudioLayer();
  auto button = [studio](const char* name) { return studio->getNodeByName(name); };
  for (const char* name : {"Sandwich", "Salad", "Juice"}) ASSERT_NE(button(name), nullptr) << name;
  // Read before the entrance, as the button starts 320 points away and has to come back to exactly
  // this place.
  const eng::Vec2 sandwichPlace = button("Sandwich")->getPosition();
  eng::Engine::get().replaceScene(MainScene::sceneWith(chooser));
  step(1);
  EXPECT_TRUE(studio->getNodeByName(ChooseLayer::kPhotoNode)->isVisible()) << "the photo drops in at once";
  // Remembers that the salad photo has been seen, so that a sandwich photo shown earlier does not
  // count as the last change. The slide takes 320 * 0.0007 = 0.224 s, which puts the end of the
  // entrance at about 2.67 s.
  bool saladShown = false;
  // Each button jumps in 0.65 s and then shows its dish; the sandwich slides 320 points to its place.
  expectTimeline(
      {
          {"the juice", 0.6f,
           [&] { return button("Juice")->isVisible() && effects("ingredients_fly_in.mp3") == 1; }},
          {"the salad", 1.2f,
           [&] { return button("Salad")->isVisible() && effects("ingredients_fly_in.mp3") == 2; }},
          {"the sandwich", 1.8f, [&] { return button("Sandwich")->isVisible(); }},
          {"the juice photo", 1.25f, [&] { return photo(chooser) == "juice0.png"; }},
          {"the salad photo", 1.85f, [&] { return saladShown |= photo(chooser) == "salad0.png"; }},
          {"the sandwich photo", 2.45f, [&] { return saladShown && photo(chooser) == "sandwich0.png"; }},
          {"input on with the sandwich in place", 2.45f + 320 * 0.0007f,
           [&] { return events().isEnabled() && at(button("Sandwich"), sandwichPlace); }},
      },
      3.0f);
}

TEST_F(ScreensTest, ThePhotoShowsTheDishOfThePageInView) {
  ChooseLayer* chooser = showChooser();
  auto* pages = chooser->getStudioLayer()->getNodeByName<eng::PagePanel>("PageView");
  ASSERT_NE(pages, nullptr);
  EXPECT_EQ(pages->getCustomScrollThreshold(), 75);
  // Goes backwards page by page and then jumps over one, so the photo has to follow the page and
  // not the direction.
  for (int page : {2, 1, 0, 2}) {
    pages->scrollToPage(page);
    run(0.5f);
    // The first 11 characters are the folder part; without them the path can be compared with the
    // bare name that photo returns.
    EXPECT_EQ(photo(chooser), chooser->getPhotoPaths()[page].substr(11)) << "page " << page;
  }
}

TEST_F(ScreensTest, TheArrowsBesideTheCardTurnThePage) {
  ChooseLayer* chooser = showChooser();
  StudioLayer* studio = chooser->getStudioLayer();
  auto* pages = studio->getNodeByName<eng::PagePanel>("PageView");
  ASSERT_NE(pages, nullptr);
  // The taps below form a chain from page 0 through 1, 2 and 1 back to 0. Each one needs the page
  // the tap before it left, so their order matters.
  pages->scrollToPage(0);
  run(0.5f);
  const struct {
    const char* arrow;
    int page;
  } taps[] = {{"arrow_right_sandwich", 1},
              {"arrow_right_salad", 2},
              {"arrow_left_juice", 1},
              {"arrow_left_salad", 0}};
  for (const auto& t : taps) {
    eng::Node* arrow = studio->getNodeByName(t.arrow);
    ASSERT_NE(arrow, nullptr) << t.arrow;
    // The arrow's anchor point in world coordinates, worked out just before the tap because a page
    // turn may have moved the arrow.
    tap(arrow->convertToWorldSpaceAR(eng::Vec2()));
    run(0.5f);
    EXPECT_EQ(pages->getCurrentPageIndex(), t.page) << t.arrow;
    EXPECT_EQ(photo(chooser), chooser->getPhotoPaths()[t.page].substr(11)) << t.arrow;
  }
}

TEST_F(ScreensTest, ChoosingADishCelebratesWithItsMusicAndOnlyTheSaladGoesThroughTheGate) {
  // Indexed like getAllModuleNames: sandwich, salad, juice. The same index also picks the page,
  // the music and the first screen.
  const bool throughGate[] = {false, true, false};
  for (int i = 0; i < 3; ++i) {
    const std::string dish = FoodData::getAllModuleNames()[i];
    SCOPED_TRACE(dish);
    // A new chooser for each dish, because the choice before may have replaced the old one.
    ChooseLayer* chooser = showChooser();
    chooser->getStudioLayer()->getNodeByName<eng::PagePanel>("PageView")->scrollToPage(i);
    run(0.5f);
    auto* button = chooser->getStudioLayer()->getNodeByName<eng::Widget>(dish);
    ASSERT_NE(button, nullptr);
    // Calls the handler directly, so the checks below see what it has done before another frame
    // runs.
    chooser->touchEnd(button);
    EXPECT_EQ(FoodData::getModuleName(), dish);
    EXPECT_FALSE(events().isEnabled());
    EXPECT_TRUE(chooser->getStudioLayer()->getIsChange()) << "a second tap is ignored";

    run(1.0f);
    bool celebrating = false;
    for (eng::Node* child : chooser->getChildren())
      celebrating |= dynamic_cast<particleLayer*>(child) != nullptr;
    EXPECT_TRUE(celebrating);

    bool gateSeen = false;
    for (int f = 0; f < 120; ++f) {
      step(1);
      // Looks in each of 120 frames, so a gate that came and went within these 2 s would be
      // noticed too.
      gateSeen |= AdLoadingLayerBase::s_currentInstance != nullptr;
    }
    EXPECT_EQ(gateSeen, throughGate[i]);
    EXPECT_EQ(SoundPlayer::getInstance()->getCurrentMusic(), ChooseLayer::kMusic[i]);
    run(Vex_adLoadingLayer::kMaxWait + 1);  // a gate without adverts gives up, then goes
    // Asks whether a class is registered under the screen's name. Either answer is accepted, and
    // each has its own expected outcome.
    if (DynObject::findClassInfo(ChooseLayer::kDishScreens[i])) {
      // The dish has its own first screen: the chooser gave way to it.
      EXPECT_NE(runningScreen(), chooser);
      if (dish == "Juice") {
        EXPECT_NE(dynamic_cast<JuiceChooseLayer*>(runningScreen()), nullptr);
      }
      continue;
    }
    // The dish's own screens are still to come: the chooser stays and can be used again.
    EXPECT_EQ(runningScreen(), chooser);
    // When no screen takes over, input and the change flag must both be reset, or the chooser
    // would ignore the next tap.
    EXPECT_TRUE(events().isEnabled());
    EXPECT_FALSE(chooser->getStudioLayer()->getIsChange());
  }
}

TEST_F(ScreensTest, StartingOverFromTheChooserGoesHomeAndKeepsTheDishesMade) {
  // Preset so that a start-over which cleared the dishes would show at the end.
  FoodData::madeModules = {"Juice"};
  // Has to run before the home button is used: its handler is looked up by name in the shared
  // clickBtns map.
  LoadingLayer::installGlobalHandlers();
  ChooseLayer* chooser = showChooser();
  ASSERT_TRUE(BaseStepLayer::clickBtns && BaseStepLayer::clickBtns->count("btn_home"));
  (*BaseStepLayer::clickBtns)["btn_home"](chooser->getStudioLayer()->getNodeByName<eng::Widget>("btn_home"));
  step(1);
  MyDialog* dialog = onRunningScene<MyDialog>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->getText(), "Do you want to start over with a new game?");
  run(1);
  dialog->clickBtn(dialog->getNodeByName<eng::Widget>(MyDialog::yesName));
  run(1);
  // One second after the answer the gate is still in its 3 s wait, since the host refuses adverts.
  EXPECT_NE(AdLoadingLayerBase::s_currentInstance, nullptr) << "home through the advert gate";
  // Enough for the rest of the wait and for the change to the home screen after it.
  run(6);
  EXPECT_NE(dynamic_cast<HomeLayer*>(runningScreen()), nullptr);
  EXPECT_EQ(FoodData::madeModules, std::vector<std::string>{"Juice"});
}

TEST_F(ScreensTest, TheBackKeyOnAStepScreenAsksToStartOverAndOnHomeToExit) {
  LoadingLayer::installGlobalHandlers();
  showChooser();
  // On a step screen the key asks the same question as the home button; the handlers installed
  // above provide it.
  backKey();
  MyDialog* dialog = onRunningScene<MyDialog>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->getText(), LoadingLayer::kStartOverText);

  HomeLayer* home = HomeLayer::create();
  eng::Engine::get().replaceScene(MainScene::sceneWith(home));
  step(2);
  backKey();
  // Looked up again, because the first dialog belonged to the scene that has been replaced.
  dialog = onRunningScene<MyDialog>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->getText(), "Are you sure you want to exit this game?");
  run(1);
  dialog->clickBtn(dialog->getNodeByName<eng::Widget>(MyDialog::yesName));
  run(1);
  // Saying yes both shuts off input and ends the engine, so no tap can get through on the way out.
  EXPECT_FALSE(events().isEnabled());
  EXPECT_TRUE(eng::Engine::get().isEnded());
}

TEST_F(ScreensTest, ThePrivacyPageOpensFromTheShippedFileOrAsAGivenAddress) {
  std::string shipped = BaseHomeLayer::privacyAddress(BaseHomeLayer::privacyPageSetting);
  // Searching backwards from position 0 can only match at the very start, so this tests the
  // prefix.
  EXPECT_EQ(shipped.rfind("file://", 0), 0u) << shipped;
  EXPECT_NE(shipped.find("privacy/privacy.html"), std::string::npos);
  // A full web address passes through unchanged; only the name of a shipped file is turned into a
  // file address.
  EXPECT_EQ(BaseHomeLayer::privacyAddress("https://example.org/privacy"), "https://example.org/privacy");
  // A page that cannot be found gives an empty string and not an address that leads nowhere.
  EXPECT_EQ(BaseHomeLayer::privacyAddress("privacy/missing.html"), "");
}

}  // namespace
