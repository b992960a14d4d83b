#include "audio/audio_engine.h"

#include "base/log.h"
#include "base/math.h"
#include "platform/file_utils.h"

namespace eng {

AudioEngine& AudioEngine::get() {
  static AudioEngine instance;
  return instance;
}

AudioEngine::AudioEngine() : backend_(std::make_unique<RecordingAudioBackend>()) {}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
  backend_ = backend ? std::move(backend) : std::make_unique<RecordingAudioBackend>();
  musicPlaying_ = musicLoaded_ = false;
  // A new back end knows nothing of earlier settings, so the stored volumes are sent again.
  backend_->setMusicVolume(muted_ ? 0 : musicVolume_);
  backend_->setEffectsVolume(effectsVolume_);
}

AudioBackend& AudioEngine::backend() { return *backend_; }

RecordingAudioBackend* AudioEngine::recording() {
  return dynamic_cast<RecordingAudioBackend*>(backend_.get());
}

// A sound that is missing is usually missing on every play: say so once, not every frame.
void AudioEngine::reportOnce(const std::string& path, const char* reason) {
  // One set serves music and effects and both reasons, so a path logs only its first problem.
  if (reported_.insert(path).second) ENG_LOGW("sound %s: %s", reason, path.c_str());
}

void AudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
  std::string full = FileUtils::get().fullPathForFilename(path);
  // Returning before the back end is touched leaves any current music and its flags as they were.
  if (full.empty()) {
    reportOnce(path, "not found");
    return;
  }
  backend_->playMusic(full, loop);
  musicPlaying_ = musicLoaded_ = true;
  if (onMusicStarted) onMusicStarted(path);
}

void AudioEngine::stopBackgroundMusic() {
  backend_->controlMusic(Playback::Stop);
  musicPlaying_ = musicLoaded_ = false;
}

void AudioEngine::pauseBackgroundMusic() {
  backend_->controlMusic(Playback::Pause);
  musicPlaying_ = false;
}

void AudioEngine::resumeBackgroundMusic() {
  backend_->controlMusic(Playback::Resume);
  musicPlaying_ = musicLoaded_;
}

void AudioEngine::setBackgroundMusicVolume(float v) {
  musicVolume_ = clampf(v, 0, 1);
  backend_->setMusicVolume(muted_ ? 0 : musicVolume_);
}

void AudioEngine::setMuted(bool on) {
  muted_ = on;
  backend_->setMusicVolume(muted_ ? 0 : musicVolume_);
}

int AudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
  int id = nextId_++;
  // This comes after the id is taken, so a silent call still uses up an id, and before the lookup,
  // so it logs nothing for a missing file.
  if (muted_ || effectsVolume_ <= 0) return id;
  std::string full = FileUtils::get().fullPathForFilename(path);
  if (full.empty()) {
    reportOnce(path, "not found");
    return id;
  }
  if (!backend_->playEffect(id, full, loop, pitch, clampf(pan, -1, 1), clampf(gain, 0, 1))) {
    reportOnce(path, "cannot be decoded");
    return id;
  }
  if (onEffectStarted) onEffectStarted(path);
  return id;
}

void AudioEngine::stopEffect(int id) { backend_->controlEffect(id, Playback::Stop); }
void AudioEngine::pauseEffect(int id) { backend_->controlEffect(id, Playback::Pause); }
void AudioEngine::resumeEffect(int id) { backend_->controlEffect(id, Playback::Resume); }
void AudioEngine::stopAllEffects() { backend_->stopAllEffects(); }

void AudioEngine::setEffectsVolume(float v) {
  effectsVolume_ = clampf(v, 0, 1);
  backend_->setEffectsVolume(effectsVolume_);
}

}  // namespace eng
