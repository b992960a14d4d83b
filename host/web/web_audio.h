#pragma once
// Sound in the page: effects and music through the browser's Web Audio, decoded from the same
// sound files, with the game's volumes (page/zorvik.js holds the players).
#include "audio/audio_engine.h"

namespace host {

class WebAudioBackend : public eng::AudioBackend {
 public:
  void playMusic(const std::string& path, bool loop) override;
  void controlMusic(eng::Playback what) override;
  void setMusicVolume(float v) override;
  bool playEffect(int id, const std::string& path, bool loop, float pitch, float pan, float gain) override;
  void controlEffect(int id, eng::Playback what) override;
  void stopAllEffects() override;
  void setEffectsVolume(float v) override;
};

}  // namespace host
