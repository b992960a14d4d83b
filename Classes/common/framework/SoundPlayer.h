#pragma once
// The game's one player of sound effects and background music, at the game's two volume levels.
// Asking for the music that is already current never restarts it. A change of music while one
// plays fades the old one out and the new one in, on game time; music that starts from silence
// starts at once.
#include <deque>
#include <string>

#include "base/ref.h"
#include "common/framework/SingleInstance.h"

class SoundPlayer : public SingleInstance<SoundPlayer>, public eng::Ref {
 public:
  // Each plays once (or looping) at the sound volume and returns the engine's sound id.
  int playEffect(const std::string& path);
  int playEffectLoop(const std::string& path);
  // Plays `path` once after `delay` seconds of game time; each request keeps its own time.
  void playEffect(const std::string& path, float delay);
  void stopEffectLoop(int id);
  void stopAllEffect();
  void pauseMusic(int id);  // pauses the effect with that id
  void resumMusic(int id);

  void playBackGroundMusic(const std::string& path);
  void pauseBackGroundMusic();
  void resumeBackGroundMusic();
  // Stops the music but keeps its path as the current one.
  void stopBackGroundMusic();
  const std::string& getCurrentMusic() const { return currentMusic_; }
  bool isMusicFading() const { return fade_ != Fade::None; }

  static constexpr float kMusicFadeOut = 0.6f;  // seconds
  static constexpr float kMusicFadeIn = 1.0f;

  void setSoundV(float v) { soundV_ = v; }  // takes effect at the next effect
  float getSoundV() const { return soundV_; }
  void setMusicV(float v);  // applied to the music at once
  float getMusicV() const { return musicV_; }
  // Volumes from / to the key-value store ("game_sound", "game_music").
  void initVolume();
  void flushVolume();

 private:
  friend class SingleInstance<SoundPlayer>;
  SoundPlayer() = default;
  void playDelayed(const std::string& path);
  enum class Fade { None, Out, In };
  void startMusicNow();
  void fadeStep(float dt);
  void applyMusicVolume();
  void endFade();

  std::string currentMusic_;
  std::string sounding_;  // the music in the player (during a fade out, the old one)
  Fade fade_ = Fade::None;
  float fadeLevel_ = 1;  // 0..1 of the music volume
  bool musicPaused_ = false;
  float soundV_ = 1.0f;
  float musicV_ = 0.8f;
  std::deque<std::string> delayed_;
  unsigned delayedCount_ = 0;  // names each pending timer
};
