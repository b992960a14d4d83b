/*
 * Runs the SDL mixer backend on real decoding but without a sound device. The fixture writes a
 * generated tone and a text file posing as an mp3. One test drives the backend directly, the other
 * goes through AudioEngine to see how a failed decode is reported.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "audio/sdl_mixer_audio_backend.h"
#include "base/log.h"
#include "engine_world.h"
#include "platform/file_utils.h"
#include "temp_dir.h"

namespace {

// A short mono 16-bit tone.
std::string wavFile(int samples) {
  // The bytes are copied in the machine's own order, which matches WAV's little-endian fields only
  // on a little-endian machine.
  auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [](uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
  std::string data;
  for (int i = 0; i < samples; ++i) data += u16(uint16_t(int16_t(8000 * std::sin(i * 0.1))));
  // The RIFF size of 36 plus data counts "WAVE" (4), the fmt chunk (8 + 16) and the data chunk's
  // header (8). At 22050 samples a second of 2 bytes each, the byte rate is 44100.
  return "RIFF" + u32(36 + uint32_t(data.size())) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(22050) +
         u32(44100) + u16(2) + u16(16) + "data" + u32(uint32_t(data.size())) + data;
}

class SdlMixerBackendTest : public world::EngineWorldTest {
 protected:
  // SDL reads the driver name when audio is opened, so it must be set before any test makes a
  // backend.
  static void SetUpTestSuite() { ::setenv("SDL_AUDIODRIVER", "dummy", 1); }
  void SetUp() override {
    // 22050 samples make one second of sound.
    res.write("android/tone.wav", wavFile(22050));
    res.write("android/broken.mp3", "this is not a sound");
    eng::FileUtils::get().setResourceRoot(res.path());
    eng::FileUtils::get().setSearchPaths({"android/"});
    eng::setLogSink([this](eng::LogLevel, const std::string& t) { logs.push_back(t); });
  }
  TempDir res;
  std::vector<std::string> logs;
};

TEST_F(SdlMixerBackendTest, PlaysControlsAndSurvivesBrokenFiles) {
  auto backend = std::make_unique<eng::SdlMixerAudioBackend>();
  ASSERT_TRUE(backend->isOpen());
  std::string tone = res.path() + "android/tone.wav";
  EXPECT_TRUE(backend->playEffect(1, tone, true, 1, 0.5f, 0.5f));
  // More effects than the first channel allocation: channels grow, nothing fails.
  for (int id = 2; id < 40; ++id) EXPECT_TRUE(backend->playEffect(id, tone, true, 1, 0, 1));
  backend->controlEffect(1, eng::Playback::Pause);
  backend->controlEffect(1, eng::Playback::Resume);
  backend->controlEffect(1, eng::Playback::Stop);
  // No effect has id 999; the call must simply pass.
  backend->controlEffect(999, eng::Playback::Stop);
  backend->setEffectsVolume(0.3f);
  backend->stopAllEffects();
  EXPECT_FALSE(backend->playEffect(50, res.path() + "android/broken.mp3", false, 1, 0, 1));
  backend->playMusic(res.path() + "android/broken.mp3", true);  // logged, silent
  backend->playMusic(tone, true);
  backend->controlMusic(eng::Playback::Pause);
  backend->controlMusic(eng::Playback::Resume);
  backend->setMusicVolume(0.5f);
  backend->controlMusic(eng::Playback::Stop);
}

TEST_F(SdlMixerBackendTest, EngineLogsAnUndecodableSoundOnceAndStillGivesAnId) {
  // The engine reports a path once for the whole program: a name no earlier run of this test used.
  static int runs = 0;
  const std::string broken = "broken" + std::to_string(++runs) + ".mp3";
  res.write("android/" + broken, "this is not a sound");
  auto& audio = eng::AudioEngine::get();
  // The engine owns this backend from here on.
  audio.setBackend(std::make_unique<eng::SdlMixerAudioBackend>());
  int a = audio.playEffect(broken);
  int b = audio.playEffect(broken);
  EXPECT_GT(a, 0);
  EXPECT_NE(a, b);
  size_t decodeLogs = 0;
  // Each matching line adds 1, so other log lines do not disturb the count.
  for (auto& l : logs) decodeLogs += l.find("cannot be decoded") != std::string::npos;
  EXPECT_EQ(decodeLogs, 1u);
  // Ids go on rising after failed plays, and none is handed out again.
  EXPECT_GT(audio.playEffect("tone.wav"), b);
}

}  // namespace
