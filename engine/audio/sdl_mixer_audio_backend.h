#pragma once
// Sound through SDL2_mixer: one music stream, effects on mixer channels. Pitch is not supported by
// the mixer and is ignored. If the audio device cannot be opened the back end stays silent.
#include <map>
#include <string>
#include <vector>

#include "audio/audio_engine.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;  // NOLINT(bugprone-reserved-identifier): SDL_mixer's own name

namespace eng {

class SdlMixerAudioBackend : public AudioBackend {
 public:
  SdlMixerAudioBackend();
  ~SdlMixerAudioBackend() override;
  SdlMixerAudioBackend(const SdlMixerAudioBackend&) = delete;
  SdlMixerAudioBackend& operator=(const SdlMixerAudioBackend&) = delete;

  bool isOpen() const { return open_; }

  void playMusic(const std::string& path, bool loop) override;
  void controlMusic(Playback what) override;
  void setMusicVolume(float v) override;
  bool playEffect(int id, const std::string& path, bool loop, float pitch, float pan, float gain) override;
  void controlEffect(int id, Playback what) override;
  void stopAllEffects() override;
  void setEffectsVolume(float v) override;

 private:
  Mix_Chunk* chunk(const std::string& path);
  int channelOf(int id) const;  // -1 when the effect has finished or its channel was reused
  int freeChannel();
  void applyVolume(int channel);

  bool open_ = false;
  std::map<std::string, Mix_Chunk*> chunks_;  // null entries: files that failed to decode
  std::map<std::string, Mix_Music*> music_;
  std::vector<int> owner_;   // effect id per channel
  std::vector<float> gain_;  // gain per channel
  float effectsVolume_ = 1;
};

}  // namespace eng
