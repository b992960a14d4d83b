/*
 * Carries the engine's audio calls across to JavaScript. Each backend method hands its arguments
 * to an EM_JS function whose body runs in the page and returns before the method does, so a path's
 * c_str() needs to live only for that call. The backend keeps no playback state: an effect is
 * known only by the id its caller passes.
 */
#include "web_audio.h"

#include <emscripten.h>

// Each call goes to the page's players (Zorvik.audio in page/zorvik.js); paths name files in the
// page's file system.
EM_JS(void, zorvik_audio_music, (const char* path, int loop),
      { Zorvik.audio.music(UTF8ToString(path), !!loop); });
EM_JS(void, zorvik_audio_music_op, (int op), { Zorvik.audio.musicOp(op); });
EM_JS(void, zorvik_audio_music_volume, (float v), { Zorvik.audio.musicVolume(v); });
EM_JS(int, zorvik_audio_effect, (int id, const char* path, int loop, float pitch, float pan, float gain),
      { return Zorvik.audio.effect(id, UTF8ToString(path), !!loop, pitch, pan, gain) ? 1 : 0; });
EM_JS(void, zorvik_audio_effect_op, (int id, int op), { Zorvik.audio.effectOp(id, op); });
EM_JS(void, zorvik_audio_effects_volume, (float v), { Zorvik.audio.effectsVolume(v); });

namespace host {

namespace {
// These values cross as plain ints, so the page's musicOp and effectOp must use the same numbers.
enum Op { kStop = 0, kPause = 1, kResume = 2 };
// Whatever is neither Pause nor Resume becomes kStop.
int op(eng::Playback what) {
  return what == eng::Playback::Pause ? kPause : what == eng::Playback::Resume ? kResume : kStop;
}
}  // namespace

void WebAudioBackend::playMusic(const std::string& path, bool loop) {
  zorvik_audio_music(path.c_str(), loop);
}
void WebAudioBackend::controlMusic(eng::Playback what) { zorvik_audio_music_op(op(what)); }
void WebAudioBackend::setMusicVolume(float v) { zorvik_audio_music_volume(v); }
bool WebAudioBackend::playEffect(int id, const std::string& path, bool loop, float pitch, float pan,
                                 float gain) {
  return zorvik_audio_effect(id, path.c_str(), loop, pitch, pan, gain) != 0;
}
void WebAudioBackend::controlEffect(int id, eng::Playback what) { zorvik_audio_effect_op(id, op(what)); }
// Here -1 stands for all effects, so no single effect may use it as its id.
void WebAudioBackend::stopAllEffects() { zorvik_audio_effect_op(-1, kStop); }
void WebAudioBackend::setEffectsVolume(float v) { zorvik_audio_effects_volume(v); }

}  // namespace host
