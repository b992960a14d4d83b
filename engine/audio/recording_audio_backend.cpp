/*
 * Stores audio calls as entries in one list, in the order they arrive, without producing sound.
 * Volumes and gain share the value field, and fields that a call does not set keep their defaults.
 * The list is not trimmed here, so it grows with use.
 */
#include "audio/audio_engine.h"

namespace eng {

std::vector<RecordingAudioBackend::Call> RecordingAudioBackend::callsOf(const std::string& op) const {
  std::vector<Call> out;
  for (const auto& c : calls) {
    if (c.op == op) out.push_back(c);
  }
  return out;
}

void RecordingAudioBackend::playMusic(const std::string& path, bool loop) {
  calls.push_back({"playMusic", path, 0, loop});
}
void RecordingAudioBackend::stopMusic() { calls.push_back({"stopMusic", ""}); }
void RecordingAudioBackend::pauseMusic() { calls.push_back({"pauseMusic", ""}); }
void RecordingAudioBackend::resumeMusic() { calls.push_back({"resumeMusic", ""}); }
void RecordingAudioBackend::setMusicVolume(float v) { calls.push_back({"setMusicVolume", "", 0, false, v}); }

bool RecordingAudioBackend::playEffect(int id, const std::string& path, bool loop, float pitch, float pan,
                                       float gain) {
  // The values follow the field order of Call, so gain comes before pitch and pan.
  calls.push_back({"playEffect", path, id, loop, gain, pitch, pan});
  // Reporting success lets AudioEngine go on to call onEffectStarted.
  return true;
}
void RecordingAudioBackend::stopEffect(int id) { calls.push_back({"stopEffect", "", id}); }
void RecordingAudioBackend::pauseEffect(int id) { calls.push_back({"pauseEffect", "", id}); }
void RecordingAudioBackend::resumeEffect(int id) { calls.push_back({"resumeEffect", "", id}); }
void RecordingAudioBackend::stopAllEffects() { calls.push_back({"stopAllEffects", ""}); }
void RecordingAudioBackend::setEffectsVolume(float v) {
  calls.push_back({"setEffectsVolume", "", 0, false, v});
}

}  // namespace eng
