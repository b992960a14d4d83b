// The grown-ups' question in front of what leaves the game, and the home screen's sound and music
// switches, on the game's real scene files, with fake hosts and a store of the test's own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "HomeLayer.h"
#include "audio/audio_engine.h"
#include "built_game_files.h"
#include "common/ads/ParentalGate.h"
#include "common/framework/SoundPlayer.h"
#include "home_fixture.h"
#include "platform/file_utils.h"
#include "platform/storage.h"
#include "ui/button.h"

namespace {

class ParentsTest : public home_test::EngineTest {
 protected:
  void SetUp() override {
    const char* game = std::getenv("ZORVIK_RESOURCES");
    if (!game || !*game) GTEST_SKIP() << "needs the built game resources (ZORVIK_RESOURCES)";
    files_.emplace(game);  // a fresh store there: nothing set, every default
    EngineTest::SetUp();
    system_ = home_test::systemHost();
    Java_com_common_android_jni_ToviSystemFunction_nativeInit(system_.get());
  }
  // The gate on the running scene, if one is up.
  ParentalGate* gate() const {
    for (eng::Node* child : scene->getChildren()) {
      if (auto* found = dynamic_cast<ParentalGate*>(child)) return found;
    }
    return nullptr;
  }
  // A finger on the centre of a node, as a player would tap it.
  static void tapNode(eng::Node* node) {
    ASSERT_NE(node, nullptr);
    tap(node->convertToWorldSpace(node->getContentSize().toVec2() * 0.5f));
  }
  static int effectsStarted() {
    eng::RecordingAudioBackend* audio = eng::AudioEngine::get().recording();
    return audio ? int(audio->callsOf("playEffect").size()) : 0;
  }
  HomeLayer* showHome() {
    HomeLayer* home = HomeLayer::create();
    EXPECT_NE(home, nullptr);
    if (home) scene->addChild(home);
    step(2);
    run(4);  // the title animation
    return home;
  }
  static eng::Button* button(HomeLayer* home, const char* name) {
    return home->getStudioLayer()->getNodeByName<eng::Button>(name);
  }

  eng::Ptr<home_test::FakeHost> system_;

 private:
  std::optional<BuiltGameFiles> files_;
};

// Whatever the seed: two factors a reading adult multiplies at a glance, one right answer among
// four different near misses, the right one at every place in turn (so tapping one spot is no way
// through), and each button showing its number.
TEST_F(ParentsTest, EveryQuestionHasOneRightAnswerAmongFourAndItMoves) {
  std::set<int> places;
  for (unsigned seed = 0; seed < 120; ++seed) {
    std::srand(seed);
    eng::Ptr<ParentalGate> gate(ParentalGate::create());
    ASSERT_NE(gate, nullptr);
    const int product = gate->getLeft() * gate->getRight();
    EXPECT_GE(gate->getLeft(), ParentalGate::kMinFactor);
    EXPECT_LE(gate->getRight(), ParentalGate::kMaxFactor);
    std::set<int> answers;
    for (int i = 0; i < ParentalGate::kAnswers; ++i) {
      int a = gate->getAnswer(i);
      EXPECT_GT(a, 0);
      EXPECT_EQ(a == product, i == gate->getCorrectIndex()) << "seed " << seed << " answer " << i;
      answers.insert(a);
      auto* b = gate->getNodeByName<eng::Button>(ParentalGate::kAnswerPrefix + std::to_string(i));
      ASSERT_NE(b, nullptr);
      EXPECT_EQ(b->getTitleText(), std::to_string(a));
    }
    EXPECT_EQ(answers.size(), size_t(ParentalGate::kAnswers)) << "seed " << seed;
    EXPECT_EQ(gate->getText(), ParentalGate::questionText(gate->getLeft(), gate->getRight()));
    places.insert(gate->getCorrectIndex());
  }
  EXPECT_EQ(places.size(), size_t(ParentalGate::kAnswers));
}

// Only the right answer lets the request through, once, after the gate has left; every other way
// out closes it with nothing opened. Taps during the opening animation do nothing.
TEST_F(ParentsTest, OnlyTheRightAnswerOpensAndEveryOtherWayOutClosesTheGate) {
  struct Case {
    const char* how;
    std::function<void(ParentalGate*)> answer;
    int passes;
  };
  auto answerAt = [](int offset) {
    return [offset](ParentalGate* g) {
      int i = (g->getCorrectIndex() + offset) % ParentalGate::kAnswers;
      tapNode(g->getNodeByName(ParentalGate::kAnswerPrefix + std::to_string(i)));
    };
  };
  const Case cases[] = {
      {"the right answer", answerAt(0), 1},
      {"the next answer", answerAt(1), 0},
      {"the answer opposite", answerAt(2), 0},
      {"the close button", [](ParentalGate* g) { tapNode(g->getNodeByName("btn_close")); }, 0},
      {"the back key", [](ParentalGate*) { backKey(); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    int passed = 0;
    ParentalGate::ask([&passed] { ++passed; });
    step(1);
    ParentalGate* g = gate();
    ASSERT_NE(g, nullptr);
    c.answer(g);  // still opening: dead
    run(0.5f);
    ASSERT_EQ(gate(), g) << "a tap while it opens does not answer";
    EXPECT_EQ(passed, 0);
    c.answer(g);
    EXPECT_EQ(passed, 0) << "nothing happens before the gate has left";
    run(0.6f);
    EXPECT_EQ(gate(), nullptr);
    EXPECT_EQ(passed, c.passes);
  }
}

TEST_F(ParentsTest, TheGateIsOnUntilTurnedOffAndTheSettingIsKept) {
  EXPECT_TRUE(ParentalGate::isEnabled()) << "on with nothing stored";
  int passed = 0;
  ParentalGate::ask([&passed] { ++passed; });
  step(1);
  EXPECT_NE(gate(), nullptr);
  EXPECT_EQ(passed, 0);

  zorvikSetParentalGate(false);  // what --parental-gate off does
  eng::Storage::get().reload();  // as the next run reads it
  EXPECT_FALSE(ParentalGate::isEnabled());
  ParentalGate::ask([&passed] { ++passed; });
  EXPECT_EQ(passed, 1) << "off: straight through";
  zorvikSetParentalGate(true);
  eng::Storage::get().reload();
  EXPECT_TRUE(ParentalGate::isEnabled());
}

// The home screen's more-games button asks first; the host hears of it only after the right answer.
TEST_F(ParentsTest, TheHomeScreensLinksWaitForTheRightAnswer) {
  HomeLayer* home = showHome();
  ASSERT_NE(home, nullptr);
  for (const char* name : {"btn_more", "btn_privacy"}) {
    SCOPED_TRACE(name);
    home->touchEnd(button(home, name));
    step(1);
    ParentalGate* g = gate();
    ASSERT_NE(g, nullptr) << "the gate comes first";
    EXPECT_EQ(system_->count("showMoreGame"), 0);
    run(0.5f);
    tapNode(g->getNodeByName(ParentalGate::kAnswerPrefix + std::to_string((g->getCorrectIndex() + 1) % 4)));
    run(0.6f);
    EXPECT_EQ(gate(), nullptr);
    EXPECT_EQ(system_->count("showMoreGame"), 0);
  }
  home->touchEnd(button(home, "btn_more"));
  step(1);
  ParentalGate* g = gate();
  ASSERT_NE(g, nullptr);
  run(0.5f);
  tapNode(g->getNodeByName(ParentalGate::kAnswerPrefix + std::to_string(g->getCorrectIndex())));
  run(0.6f);
  EXPECT_EQ(system_->count("showMoreGame"), 1);
}

// Each switch turns its volume off and back to its usual level, shows it on its button, writes it
// to the store for the next run, and an effect does not even start while the sound is off.
TEST_F(ParentsTest, TheSwitchesSilenceShowAndRememberTheirChoice) {
  HomeLayer* home = showHome();
  ASSERT_NE(home, nullptr);
  SoundPlayer* player = SoundPlayer::getInstance();
  struct Switch {
    const char* button;
    const char* key;
    float on;
    std::function<float()> volume;        // the player's
    std::function<float()> engineVolume;  // what reaches the audio engine
    const char* onPicture;
    const char* offPicture;
  };
  const Switch switches[] = {
      {"btn_sound", "game_sound", 1.0f, [player] { return player->getSoundV(); },
       [] { return eng::AudioEngine::get().getEffectsVolume(); }, "ui/btn_sound.png", "ui/btn_sound_off.png"},
      {"btn_music", "game_music", 0.8f, [player] { return player->getMusicV(); },
       [] { return eng::AudioEngine::get().getBackgroundMusicVolume(); }, "ui/btn_music.png",
       "ui/btn_music_off.png"},
  };
  for (const Switch& s : switches) {
    SCOPED_TRACE(s.button);
    eng::Button* b = button(home, s.button);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getNormalPictureName(), s.onPicture);
    tapNode(b);
    EXPECT_EQ(s.volume(), 0.0f);
    EXPECT_EQ(s.engineVolume(), 0.0f) << "at once, not at the next sound";
    EXPECT_EQ(b->getNormalPictureName(), s.offPicture);
    eng::Storage::get().reload();  // what was written to disk
    EXPECT_EQ(eng::Storage::get().getFloat(s.key, -1), 0.0f);
    if (s.key == std::string("game_sound")) {
      int before = effectsStarted();
      player->playEffect("sound/start.mp3");
      tapNode(button(home, "btn_music"));  // a button's own click
      tapNode(button(home, "btn_music"));
      EXPECT_EQ(effectsStarted(), before) << "no effect starts while the sound is off";
    }
    tapNode(b);
    EXPECT_EQ(s.volume(), s.on);
    EXPECT_EQ(b->getNormalPictureName(), s.onPicture);
    eng::Storage::get().reload();
    EXPECT_EQ(eng::Storage::get().getFloat(s.key, -1), s.on);
  }

  // Left off, the next run starts silent and the home screen shows it.
  tapNode(button(home, "btn_sound"));
  tapNode(button(home, "btn_music"));
  player->setSoundV(1.0f);
  player->setMusicV(0.8f);
  eng::Storage::get().reload();
  player->initVolume();  // the launch
  EXPECT_EQ(eng::AudioEngine::get().getEffectsVolume(), 0.0f);
  EXPECT_EQ(eng::AudioEngine::get().getBackgroundMusicVolume(), 0.0f);
  eng::Ptr<HomeLayer> next(HomeLayer::create());
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(button(next.get(), "btn_sound")->getNormalPictureName(), "ui/btn_sound_off.png");
  EXPECT_EQ(button(next.get(), "btn_music")->getNormalPictureName(), "ui/btn_music_off.png");
}

// --mute: nothing starts and the music is held at 0 whatever is asked; unmuted, the asked volume.
TEST_F(ParentsTest, MutedNothingSoundsAndUnmutedTheVolumesComeBack) {
  eng::AudioEngine& audio = eng::AudioEngine::get();
  audio.setMuted(true);
  int before = effectsStarted();
  audio.playEffect("sound/start.mp3");
  audio.setBackgroundMusicVolume(0.8f);
  EXPECT_EQ(effectsStarted(), before);
  eng::RecordingAudioBackend* rec = audio.recording();
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->callsOf("setMusicVolume").back().value, 0.0f);
  audio.setMuted(false);
  EXPECT_EQ(rec->callsOf("setMusicVolume").back().value, 0.8f);
  audio.playEffect("sound/start.mp3");
  EXPECT_EQ(effectsStarted(), before + 1);
}

}  // namespace
