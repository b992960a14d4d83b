// The sound player: music that is never restarted, volumes, delayed and looping effects.
#include <gtest/gtest.h>

#include "SoundPlayer.h"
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

}  // namespace
