#include "audio/audio_engine.h"

#include <gtest/gtest.h>

#include "base/log.h"
#include "engine_world.h"
#include "platform/file_utils.h"
#include "temp_dir.h"

using eng::AudioEngine;
using eng::RecordingAudioBackend;

namespace {

class AudioEngineTest : public world::EngineWorldTest {
 protected:
  void SetUp() override {
    res.write("android/sound/click.mp3", "x");
    res.write("android/music/home.mp3", "x");
    eng::FileUtils::get().setResourceRoot(res.path());
    // No studio/ folder is written, so a lookup has to fall through to android/.
    eng::FileUtils::get().setSearchPaths({"studio/", "android/"});
    rec = audio.recording();
    eng::setLogSink([this](eng::LogLevel, const std::string& t) { logs.push_back(t); });
    // The hooks prefix each path with its kind, so one list shows both what started and in which
    // order.
    audio.onEffectStarted = [this](const std::string& p) { started.push_back("sound " + p); };
    audio.onMusicStarted = [this](const std::string& p) { started.push_back("music " + p); };
  }
  AudioEngine& audio = AudioEngine::get();
  RecordingAudioBackend* rec = nullptr;
  TempDir res;
  std::vector<std::string> logs, started;
};

TEST_F(AudioEngineTest, EffectsGetIdsAndReachTheBackendResolved) {
  audio.setEffectsVolume(1.5f);
  int a = audio.playEffect("sound/click.mp3");
  int b = audio.playEffect("sound/click.mp3", true, 1.2f, -0.5f, 0.7f);
  EXPECT_NE(a, b);
  audio.pauseEffect(b);
  audio.resumeEffect(b);
  audio.stopEffect(b);
  audio.stopAllEffects();

  // The 1.5 set above is held to the top of the range, 1.
  EXPECT_EQ(audio.getEffectsVolume(), 1.f);
  auto plays = rec->callsOf("playEffect");
  ASSERT_EQ(plays.size(), 2u);
  EXPECT_EQ(plays[0].path, res.path() + "android/sound/click.mp3");
  EXPECT_FALSE(plays[0].loop);
  EXPECT_EQ(plays[1].id, b);
  EXPECT_TRUE(plays[1].loop);
  EXPECT_FLOAT_EQ(plays[1].pitch, 1.2f);
  EXPECT_FLOAT_EQ(plays[1].pan, -0.5f);
  EXPECT_FLOAT_EQ(plays[1].value, 0.7f);
  std::vector<std::string> ops;
  for (auto& c : rec->calls) ops.push_back(c.op);
  // The whole list is compared, so an extra, missing or reordered backend call fails.
  EXPECT_EQ(ops, (std::vector<std::string>{"setEffectsVolume", "playEffect", "playEffect", "pauseEffect",
                                           "resumeEffect", "stopEffect", "stopAllEffects"}));
  EXPECT_EQ(rec->callsOf("stopEffect")[0].id, b);
  // The hook gets the path as the caller gave it, while the backend got the resolved one.
  EXPECT_EQ(started, (std::vector<std::string>{"sound sound/click.mp3", "sound sound/click.mp3"}));
}

TEST_F(AudioEngineTest, MissingSoundLogsOnceStillGivesAnIdAndPlaysNothing) {
  // The engine reports a path once for the whole program: names no earlier run of this test used.
  static int runs = 0;
  // The counter makes new names when the test is repeated in one process; with old names the log
  // count below would be 0.
  const std::string run = std::to_string(++runs);
  int a = audio.playEffect("sound/none" + run + ".mp3");
  int b = audio.playEffect("sound/none" + run + ".mp3");
  EXPECT_GT(a, 0);
  EXPECT_NE(a, b);
  audio.stopEffect(a);  // stopping a silent id is harmless
  audio.playBackgroundMusic("music/none" + run + ".mp3");
  EXPECT_FALSE(audio.isBackgroundMusicPlaying());
  EXPECT_TRUE(rec->callsOf("playEffect").empty());
  EXPECT_TRUE(rec->callsOf("playMusic").empty());
  EXPECT_TRUE(started.empty());
  // Three plays but two paths: the repeated effect adds no second line.
  EXPECT_EQ(logs.size(), 2u);  // one per missing path
}

TEST_F(AudioEngineTest, MusicStateFollowsPlayPauseResumeStop) {
  audio.setBackgroundMusicVolume(0.8f);
  audio.playBackgroundMusic("music/home.mp3");
  EXPECT_TRUE(audio.isBackgroundMusicPlaying());
  audio.pauseBackgroundMusic();
  EXPECT_FALSE(audio.isBackgroundMusicPlaying());
  audio.resumeBackgroundMusic();
  EXPECT_TRUE(audio.isBackgroundMusicPlaying());
  audio.stopBackgroundMusic();
  audio.resumeBackgroundMusic();  // nothing to resume after a stop
  EXPECT_FALSE(audio.isBackgroundMusicPlaying());
  // A negative volume is held to 0.
  audio.setBackgroundMusicVolume(-1);
  EXPECT_EQ(audio.getBackgroundMusicVolume(), 0.f);

  auto plays = rec->callsOf("playMusic");
  // Neither resume starts the music afresh, so only the first play reaches the backend as
  // playMusic.
  ASSERT_EQ(plays.size(), 1u);
  // No loop argument was given: background music loops by default.
  EXPECT_TRUE(plays[0].loop);
  EXPECT_EQ(plays[0].path, res.path() + "android/music/home.mp3");
  EXPECT_FLOAT_EQ(rec->callsOf("setMusicVolume")[0].value, 0.8f);
  EXPECT_EQ(started, std::vector<std::string>{"music music/home.mp3"});
}

}  // namespace
