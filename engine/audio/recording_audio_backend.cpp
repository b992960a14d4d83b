/*
 * Plays nothing: each playback request is appended to calls as one entry, and callsOf copies out
 * the entries with a given name in the order they arrived. An entry carries the name, path, id,
 * loop flag and up to three numbers.
 */
#include "audio/audio_engine.h"

namespace eng {

namespace {
// The recorded name of a control call starts with what it does: "stopMusic", "pauseEffect".
std::string verb(Playback what) {
  switch (what) {
    case Playback::Stop:
      return "stop";
    case Playback::Pause:
      return "pause";
    case Playback::Resume:
      return "resume";
  }
  return "stop";
}
}  // namespace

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
void RecordingAudioBackend::controlMusic(Playback what) { calls.push_back({verb(what) + "Music", ""}); }
void RecordingAudioBackend::setMusicVolume(float v) { calls.push_back({"setMusicVolume", "", 0, false, v}); }

bool RecordingAudioBackend::playEffect(int id, const std::string& path, bool loop, float pitch, float pan,
                                       float gain) {
  // Gain goes in ahead of pitch and pan, unlike the parameter order. The volume setters put their
  // value in that same slot.
  calls.push_back({"playEffect", path, id, loop, gain, pitch, pan});
  return true;
}
void RecordingAudioBackend::controlEffect(int id, Playback what) {
  // For example, id 7 with Playback::Pause is recorded as "pauseEffect" with id 7 and an empty
  // path.
  calls.push_back({verb(what) + "Effect", "", id});
}
void RecordingAudioBackend::stopAllEffects() { calls.push_back({"stopAllEffects", ""}); }
void RecordingAudioBackend::setEffectsVolume(float v) {
  calls.push_back({"setEffectsVolume", "", 0, false, v});
}

}  // namespace eng
