#include "common/framework/SoundPlayer.h"

#include <algorithm>

#include "audio/audio_engine.h"
#include "core/engine.h"
#include "core/scheduler.h"
#include "platform/storage.h"

namespace {
constexpr const char* kSoundKey = "game_sound";
constexpr const char* kMusicKey = "game_music";
constexpr float kDefaultSound = 1.0f;
constexpr float kDefaultMusic = 0.8f;
constexpr const char* kFadeKey = "SoundPlayer.musicFade";
}  // namespace

int SoundPlayer::playEffect(const std::string& path) {
  eng::AudioEngine& audio = eng::AudioEngine::get();
  audio.setEffectsVolume(soundV_);
  return audio.playEffect(path, false, 1, 0, 1);
}

int SoundPlayer::playEffectLoop(const std::string& path) {
  eng::AudioEngine& audio = eng::AudioEngine::get();
  audio.setEffectsVolume(soundV_);
  return audio.playEffect(path, true, 1, 0, 1);
}

void SoundPlayer::playEffect(const std::string& path, float delay) {
  delayed_.push_back(path);
  // One timer per request: a shared key would replace the earlier timer and lose its sound. Each
  // timer plays its own request, so a short delay asked for after a long one is not played early
  // with the older sound.
  std::string key = "SoundPlayer.delayed." + std::to_string(delayedCount_++);
  eng::Engine::get().scheduler().schedule([this, path](float) { playDelayed(path); }, this, 0, 0, delay,
                                          false, key);
}

void SoundPlayer::playDelayed(const std::string& path) {
  auto it = std::find(delayed_.begin(), delayed_.end(), path);
  if (it == delayed_.end()) return;
  delayed_.erase(it);
  playEffect(path);
}

void SoundPlayer::stopEffectLoop(int id) { eng::AudioEngine::get().stopEffect(id); }
void SoundPlayer::stopAllEffect() { eng::AudioEngine::get().stopAllEffects(); }
void SoundPlayer::pauseMusic(int id) { eng::AudioEngine::get().pauseEffect(id); }
void SoundPlayer::resumMusic(int id) { eng::AudioEngine::get().resumeEffect(id); }

void SoundPlayer::playBackGroundMusic(const std::string& path) {
  if (path == currentMusic_) return;  // keeps playing (or stays stopped): never restarted
  currentMusic_ = path;
  eng::AudioEngine& audio = eng::AudioEngine::get();
  if (!audio.isBackgroundMusicPlaying()) {
    startMusicNow();
    return;
  }
  // Back to the music that is fading out: it comes up again instead of starting over.
  fade_ = path == sounding_ ? Fade::In : Fade::Out;
  eng::Engine::get().scheduler().schedule([this](float dt) { fadeStep(dt); }, this, 0,
                                          eng::Scheduler::kRepeatForever, 0, false, kFadeKey);
}

void SoundPlayer::startMusicNow() {
  endFade();
  eng::AudioEngine& audio = eng::AudioEngine::get();
  audio.stopBackgroundMusic();
  audio.setBackgroundMusicVolume(musicV_);
  audio.playBackgroundMusic(currentMusic_, true);
  sounding_ = currentMusic_;
  musicPaused_ = false;
}

void SoundPlayer::fadeStep(float dt) {
  eng::AudioEngine& audio = eng::AudioEngine::get();
  if (musicPaused_) return;  // the game is away: the fade waits
  if (!audio.isBackgroundMusicPlaying()) {
    endFade();  // stopped under us (a new audio back end): nothing left to fade
    return;
  }
  if (fade_ == Fade::Out) {
    fadeLevel_ -= dt / kMusicFadeOut;
    if (fadeLevel_ <= 0) {
      fadeLevel_ = 0;
      applyMusicVolume();  // silent before it stops, and the new one starts silent
      audio.stopBackgroundMusic();
      audio.playBackgroundMusic(currentMusic_, true);
      sounding_ = currentMusic_;
      fade_ = Fade::In;
      return;
    }
  } else if (fade_ == Fade::In) {
    fadeLevel_ += dt / kMusicFadeIn;
    if (fadeLevel_ >= 1) {
      endFade();
      applyMusicVolume();
      return;
    }
  }
  applyMusicVolume();
}

// Squared, so the fade sounds even to the ear rather than dropping away at the end.
void SoundPlayer::applyMusicVolume() {
  eng::AudioEngine::get().setBackgroundMusicVolume(musicV_ * fadeLevel_ * fadeLevel_);
}

void SoundPlayer::endFade() {
  fade_ = Fade::None;
  fadeLevel_ = 1;
  eng::Engine::get().scheduler().unschedule(kFadeKey, this);
}

void SoundPlayer::pauseBackGroundMusic() {
  eng::AudioEngine::get().pauseBackgroundMusic();
  musicPaused_ = true;
}

void SoundPlayer::resumeBackGroundMusic() {
  eng::AudioEngine::get().resumeBackgroundMusic();
  musicPaused_ = false;
}

void SoundPlayer::stopBackGroundMusic() {
  endFade();
  eng::AudioEngine::get().stopBackgroundMusic();
  sounding_.clear();
  musicPaused_ = false;
}

void SoundPlayer::setMusicV(float v) {
  musicV_ = v;
  applyMusicVolume();
}

void SoundPlayer::initVolume() {
  eng::Storage& store = eng::Storage::get();
  soundV_ = store.getFloat(kSoundKey, kDefaultSound);
  musicV_ = store.getFloat(kMusicKey, kDefaultMusic);
  // Sounds played past the player (button clicks, scene sounds) obey the stored volumes too.
  eng::AudioEngine& audio = eng::AudioEngine::get();
  audio.setEffectsVolume(soundV_);
  audio.setBackgroundMusicVolume(musicV_);
}

void SoundPlayer::flushVolume() {
  eng::Storage& store = eng::Storage::get();
  store.setFloat(kSoundKey, soundV_);
  store.setFloat(kMusicKey, musicV_);
  store.flush();
}
