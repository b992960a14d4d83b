#pragma once
// One music channel and any number of effects. The back end is chosen by the host.
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace eng {

// What is done to a sound that is playing.
enum class Playback { Stop, Pause, Resume };

// What a back end must do; paths are absolute (already resolved). playEffect returns false when the
// sound cannot be decoded; a back end that cannot decode a music file logs it and stays silent.
// An effect id that has finished or never played is ignored.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void playMusic(const std::string& path, bool loop) = 0;
  virtual void controlMusic(Playback what) = 0;
  virtual void setMusicVolume(float v) = 0;
  virtual bool playEffect(int id, const std::string& path, bool loop, float pitch, float pan, float gain) = 0;
  virtual void controlEffect(int id, Playback what) = 0;
  virtual void stopAllEffects() = 0;
  virtual void setEffectsVolume(float v) = 0;
};

// Records every call and plays nothing: headless runs and tests assert on it.
class RecordingAudioBackend : public AudioBackend {
 public:
  struct Call {
    std::string op;    // "playMusic", "stopMusic", "pauseMusic", "playEffect", "stopEffect", ...
    std::string path;  // for the play calls
    int id = 0;
    bool loop = false;
    float value = 0;  // volume or gain
    float pitch = 1, pan = 0;
  };
  std::vector<Call> calls;
  // The calls of one kind, in order (tests).
  std::vector<Call> callsOf(const std::string& op) const;
  void playMusic(const std::string& path, bool loop) override;
  void controlMusic(Playback what) override;
  void setMusicVolume(float v) override;
  bool playEffect(int id, const std::string& path, bool loop, float pitch, float pan, float gain) override;
  void controlEffect(int id, Playback what) override;
  void stopAllEffects() override;
  void setEffectsVolume(float v) override;
};

class AudioEngine {
 public:
  static AudioEngine& get();
  // Takes ownership; the default is a recording back end. Null installs a fresh recording one.
  // The music and effect state is forgotten (a new back end has nothing playing).
  void setBackend(std::unique_ptr<AudioBackend> backend);
  AudioBackend& backend();
  // The installed back end when it is the recording one, else null.
  RecordingAudioBackend* recording();

  // Paths are resource paths (searched). A missing or undecodable sound logs one line (once per
  // path), plays nothing and still returns an id. Volumes are clamped to 0..1.
  void playBackgroundMusic(const std::string& path, bool loop = true);
  void stopBackgroundMusic();
  void pauseBackgroundMusic();
  void resumeBackgroundMusic();
  bool isBackgroundMusicPlaying() const { return musicPlaying_; }
  void setBackgroundMusicVolume(float v);
  float getBackgroundMusicVolume() const { return musicVolume_; }

  int playEffect(const std::string& path, bool loop = false, float pitch = 1, float pan = 0, float gain = 1);
  void stopEffect(int id);
  void pauseEffect(int id);
  void resumeEffect(int id);
  void stopAllEffects();
  void setEffectsVolume(float v);
  float getEffectsVolume() const { return effectsVolume_; }
  // Silence: at effects volume 0, or muted, an effect is not started at all (nothing to hear, nothing
  // to trace). Muted also holds the music at volume 0 whatever volume is asked for; unmuting
  // restores it.
  void setMuted(bool on);
  bool isMuted() const { return muted_; }

  // Observers for traces ("sound PATH", "music PATH"): called with the path as the game gave it,
  // when the sound was found and handed to the back end.
  std::function<void(const std::string&)> onEffectStarted;
  std::function<void(const std::string&)> onMusicStarted;

 private:
  AudioEngine();
  void reportOnce(const std::string& path, const char* reason);
  std::unique_ptr<AudioBackend> backend_;
  bool musicPlaying_ = false;
  bool musicLoaded_ = false;  // something was started and not stopped (paused music counts)
  std::set<std::string> reported_;
  float musicVolume_ = 1, effectsVolume_ = 1;
  bool muted_ = false;
  int nextId_ = 1;
};

}  // namespace eng
