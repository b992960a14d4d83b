#pragma once
// The "Audio" component of scene files: a sound to play for the node it is attached to.
#include <string>

#include "core/component.h"

namespace eng {

class AudioComponent : public Component {
 public:
  static constexpr const char* kName = "Audio";
  static AudioComponent* create(const std::string& file = "", bool loop = false, float volume = 1);
  bool init() override;
  bool init(const std::string& file, bool loop, float volume);

  const std::string& getFile() const { return file_; }
  void setFile(const std::string& f) { file_ = f; }
  bool isLoop() const { return loop_; }
  void setLoop(bool l) { loop_ = l; }
  float getVolume() const { return volume_; }
  void setVolume(float v) { volume_ = v; }
  // Play once the owner enters a running scene.
  void setAutoPlay(bool on) { autoPlay_ = on; }
  bool isAutoPlay() const { return autoPlay_; }

  // Through the audio engine as an effect, with this component's loop flag and volume; the effect id.
  int play();
  int play(bool loop);
  void stop();  // the last effect this component started
  int getLastId() const { return lastId_; }

  void onEnter() override;

 private:
  template <class T, class... Args>
  friend T* createAutoreleased(Args&&... args);
  AudioComponent() = default;
  std::string file_;
  bool loop_ = false, autoPlay_ = false;
  float volume_ = 1;
  int lastId_ = -1;
};

}  // namespace eng
