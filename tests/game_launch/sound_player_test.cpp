// The sound player: music that is never restarted, fades between tunes, volumes, delayed and
// looping effects.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "common/framework/SoundPlayer.h"
#include "platform/storage.h"
#include "resource_fixture.h"

namespace {

using launch_test::played;

class SoundPlayerTest : public launch_test::ResourceTest {
 protected:
  void SetUp() override {
    ResourceTest::SetUp();
    for (const char* f :
         {"song_a.mp3", "song_b.mp3", "song_c.mp3", "song_d.mp3", "pop.mp3", "ding.mp3", "hum.mp3"})
      writeResource(std::string("android/sound/") + f);
  }
  SoundPlayer* player = SoundPlayer::getInstance();
};

TEST_F(SoundPlayerTest, TheSameMusicTwiceIsNotRestarted) {
  player->playBackGroundMusic("sound/song_a.mp3");
  player->playBackGroundMusic("sound/song_a.mp3");
  EXPECT_EQ(played(audio), std::vector<std::string>{"music song_a.mp3"});
  EXPECT_EQ(audio->callsOf("stopMusic").size(), 1u);  // only before the first start
  ASSERT_EQ(audio->callsOf("playMusic").size(), 1u);
  EXPECT_TRUE(audio->callsOf("playMusic")[0].loop);
  // The music volume is set before the music starts.
  auto volumes = audio->callsOf("setMusicVolume");
  ASSERT_FALSE(volumes.empty());
  EXPECT_FLOAT_EQ(volumes.back().value, 0.8f);
}

TEST_F(SoundPlayerTest, AfterStopTheSamePathStaysStoppedAndAnotherOneStarts) {
  player->playBackGroundMusic("sound/song_b.mp3");
  player->stopBackGroundMusic();
  player->playBackGroundMusic("sound/song_b.mp3");
  EXPECT_EQ(player->getCurrentMusic(), "sound/song_b.mp3");
  player->playBackGroundMusic("sound/song_c.mp3");
  EXPECT_EQ(played(audio), (std::vector<std::string>{"music song_b.mp3", "music song_c.mp3"}));
}

TEST_F(SoundPlayerTest, DelayedEffectsPlayAtTheirTimeOldestFirst) {
  player->playEffect("sound/pop.mp3", 0.5f);
  player->playEffect("sound/ding.mp3", 0.5f);  // a second request does not cancel the first
  run(0.4f);
  EXPECT_TRUE(played(audio).empty());
  run(0.2f);
  EXPECT_EQ(played(audio), (std::vector<std::string>{"effect pop.mp3", "effect ding.mp3"}));
  run(1.0f);
  EXPECT_EQ(played(audio).size(), 2u);
}

TEST_F(SoundPlayerTest, AShortDelayAskedForLaterDoesNotPlayTheOlderSoundEarly) {
  player->playEffect("sound/pop.mp3", 1.0f);
  player->playEffect("sound/ding.mp3", 0.2f);
  run(0.3f);
  EXPECT_EQ(played(audio), std::vector<std::string>{"effect ding.mp3"});
  run(0.8f);
  EXPECT_EQ(played(audio), (std::vector<std::string>{"effect ding.mp3", "effect pop.mp3"}));
}

TEST_F(SoundPlayerTest, EffectsUseTheSoundVolumeAndLoopsStopByTheirId) {
  player->setSoundV(0.5f);
  int once = player->playEffect("sound/pop.mp3");
  int loop = player->playEffectLoop("sound/hum.mp3");
  player->setSoundV(1.0f);
  EXPECT_NE(once, loop);
  auto effects = audio->callsOf("playEffect");
  ASSERT_EQ(effects.size(), 2u);
  EXPECT_FALSE(effects[0].loop);
  EXPECT_TRUE(effects[1].loop);
  EXPECT_EQ(effects[1].id, loop);
  EXPECT_FLOAT_EQ(audio->callsOf("setEffectsVolume").back().value, 0.5f);

  player->stopEffectLoop(loop);
  ASSERT_EQ(audio->callsOf("stopEffect").size(), 1u);
  EXPECT_EQ(audio->callsOf("stopEffect")[0].id, loop);
}

TEST_F(SoundPlayerTest, VolumesGoThroughTheStore) {
  EXPECT_FLOAT_EQ(player->getSoundV(), 1.0f);
  EXPECT_FLOAT_EQ(player->getMusicV(), 0.8f);
  player->initVolume();  // an empty store gives the defaults
  EXPECT_FLOAT_EQ(player->getSoundV(), 1.0f);
  EXPECT_FLOAT_EQ(player->getMusicV(), 0.8f);

  player->setSoundV(0.25f);
  player->setMusicV(0.5f);
  EXPECT_FLOAT_EQ(audio->callsOf("setMusicVolume").back().value, 0.5f);  // applied at once
  player->flushVolume();
  eng::Storage::get().reload();  // read back from the file
  player->setSoundV(1.0f);
  player->setMusicV(0.8f);
  player->initVolume();
  EXPECT_FLOAT_EQ(player->getSoundV(), 0.25f);
  EXPECT_FLOAT_EQ(player->getMusicV(), 0.5f);
  player->setSoundV(1.0f);
  player->setMusicV(0.8f);
}

// The music volumes the player set, in order.
std::vector<float> musicVolumes(const eng::RecordingAudioBackend* audio) {
  std::vector<float> v;
  for (const auto& c : audio->callsOf("setMusicVolume")) v.push_back(c.value);
  return v;
}

TEST_F(SoundPlayerTest, ChangingTheMusicFadesTheOldOneOutThenTheNewOneIn) {
  player->playBackGroundMusic("sound/song_a.mp3");
  size_t before = audio->calls.size();
  player->playBackGroundMusic("sound/song_b.mp3");
  EXPECT_EQ(player->getCurrentMusic(), "sound/song_b.mp3");
  EXPECT_EQ(played(audio), std::vector<std::string>{"music song_a.mp3"});  // the old one still fades
  run(SoundPlayer::kMusicFadeOut * 0.5f);
  EXPECT_EQ(played(audio), std::vector<std::string>{"music song_a.mp3"});
  run(SoundPlayer::kMusicFadeOut * 0.5f + 0.05f);
  ASSERT_EQ(played(audio), (std::vector<std::string>{"music song_a.mp3", "music song_b.mp3"}));
  run(SoundPlayer::kMusicFadeIn + 0.1f);
  EXPECT_FALSE(player->isMusicFading());

  // Down to silence before the old tune stops, up from silence after the new one starts: no cut.
  std::vector<float> down, up;
  bool started = false;
  for (size_t i = before; i < audio->calls.size(); ++i) {
    const auto& c = audio->calls[i];
    if (c.op == "stopMusic") {
      ASSERT_FALSE(down.empty());
      EXPECT_NEAR(down.back(), 0.f, 1e-4f);
    }
    if (c.op == "playMusic") started = true;
    if (c.op == "setMusicVolume") (started ? up : down).push_back(c.value);
  }
  ASSERT_GE(down.size(), 10u);  // a ramp, frame by frame, not a jump
  ASSERT_GE(up.size(), 10u);
  EXPECT_TRUE(std::is_sorted(down.rbegin(), down.rend()));
  EXPECT_TRUE(std::is_sorted(up.begin(), up.end()));
  EXPECT_NEAR(up.front(), 0.f, 0.02f);
  EXPECT_FLOAT_EQ(up.back(), 0.8f);
  EXPECT_EQ(audio->callsOf("stopMusic").size(), 2u);  // once before song_a, once after its fade
}

// What happens to a fade when something else is asked for half-way through the fade-out.
TEST_F(SoundPlayerTest, AFadeGivesWayToWhatIsAskedForDuringIt) {
  struct Case {
    const char* name;
    std::function<void(SoundPlayer*)> during;
    std::vector<std::string> played;  // after the fade would have ended
    float volume;                     // the music volume at the end
    const char* current;
  };
  const std::vector<Case> cases = {
      {"back to the tune that fades: it comes up again, not restarted",
       [](SoundPlayer* p) { p->playBackGroundMusic("sound/song_a.mp3"); },
       {"music song_a.mp3"},
       0.8f,
       "sound/song_a.mp3"},
      {"a third tune: it follows the fade-out",
       [](SoundPlayer* p) { p->playBackGroundMusic("sound/song_c.mp3"); },
       {"music song_a.mp3", "music song_c.mp3"},
       0.8f,
       "sound/song_c.mp3"},
      {"stop: nothing starts later",
       [](SoundPlayer* p) { p->stopBackGroundMusic(); },
       {"music song_a.mp3"},
       -1.f,
       "sound/song_b.mp3"},
      {"a new music volume: the fade carries on to it",
       [](SoundPlayer* p) { p->setMusicV(0.4f); },
       {"music song_a.mp3", "music song_b.mp3"},
       0.4f,
       "sound/song_b.mp3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Another tune first, so that song_a is not the current (stopped) music.
    player->playBackGroundMusic("sound/hum.mp3");
    player->stopBackGroundMusic();
    player->setMusicV(0.8f);
    audio->calls.clear();
    player->playBackGroundMusic("sound/song_a.mp3");
    player->playBackGroundMusic("sound/song_b.mp3");
    run(SoundPlayer::kMusicFadeOut * 0.5f);
    c.during(player);
    run(SoundPlayer::kMusicFadeOut + SoundPlayer::kMusicFadeIn + 0.2f);
    EXPECT_EQ(played(audio), c.played);
    EXPECT_EQ(player->getCurrentMusic(), c.current);
    EXPECT_FALSE(player->isMusicFading());
    if (c.volume >= 0) {
      EXPECT_FLOAT_EQ(musicVolumes(audio).back(), c.volume);
    }
    // Between the last stop and any start, the volume never jumped up by more than one frame's step.
    std::vector<float> v = musicVolumes(audio);
    for (size_t i = 1; i < v.size(); ++i)
      if (v[i] > v[i - 1]) {
        EXPECT_LT(v[i] - v[i - 1], 0.1f) << "at volume call " << i;
      }
  }
  player->setMusicV(0.8f);
}

TEST_F(SoundPlayerTest, AFadeWaitsWhileTheMusicIsPaused) {
  player->playBackGroundMusic("sound/song_a.mp3");
  player->playBackGroundMusic("sound/song_d.mp3");
  run(0.1f);
  player->pauseBackGroundMusic();
  float held = musicVolumes(audio).back();
  run(5.0f);
  EXPECT_EQ(played(audio), std::vector<std::string>{"music song_a.mp3"});
  EXPECT_FLOAT_EQ(musicVolumes(audio).back(), held);
  player->resumeBackGroundMusic();
  run(SoundPlayer::kMusicFadeOut + SoundPlayer::kMusicFadeIn + 0.1f);
  EXPECT_EQ(played(audio), (std::vector<std::string>{"music song_a.mp3", "music song_d.mp3"}));
  EXPECT_FLOAT_EQ(musicVolumes(audio).back(), 0.8f);
}

}  // namespace
