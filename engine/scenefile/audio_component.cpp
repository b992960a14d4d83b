/*
 * Plays one sound file for the node it sits on and keeps the id the audio engine returned, so
 * stop() reaches just the last effect started here.
 */
#include "scenefile/audio_component.h"

#include "audio/audio_engine.h"

namespace eng {

AudioComponent* AudioComponent::create(const std::string& file, bool loop, float volume) {
  return createAutoreleased<AudioComponent>(file, loop, volume);
}

bool AudioComponent::init() { return init("", false, 1); }

bool AudioComponent::init(const std::string& file, bool loop, float volume) {
  setName(kName);
  file_ = file, loop_ = loop, volume_ = volume;
  return true;
}

int AudioComponent::play() { return play(loop_); }

int AudioComponent::play(bool loop) {
  // Without a file this gives -1 and leaves lastId_ alone, so an effect started earlier can still
  // be stopped.
  if (file_.empty()) return -1;
  lastId_ = AudioEngine::get().playEffect(file_, loop, 1, 0, volume_);
  return lastId_;
}

void AudioComponent::stop() {
  if (lastId_ >= 0) AudioEngine::get().stopEffect(lastId_);
  lastId_ = -1;
}

void AudioComponent::onEnter() {
  if (autoPlay_) play();
}

}  // namespace eng
