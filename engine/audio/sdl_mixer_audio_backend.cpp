/*
 * Plays music and effects through SDL_mixer and does nothing audible when no device could be
 * opened. Decoded files are cached by path until destruction. An effect takes a free channel,
 * whose index also selects its entry in owner_ and gain_; later control calls search owner_ to
 * turn the effect id back into a channel.
 */
#include "audio/sdl_mixer_audio_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "base/log.h"

namespace eng {
namespace {
constexpr int kStartChannels = 16;
constexpr int kMaxChannels = 256;
}  // namespace

SdlMixerAudioBackend::SdlMixerAudioBackend() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    ENG_LOGW("audio disabled: %s", SDL_GetError());
    return;
  }
  Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    ENG_LOGW("audio disabled: %s", Mix_GetError());
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  open_ = true;
  int n = Mix_AllocateChannels(kStartChannels);
  // Owner 0 marks a channel with no effect, which is why channelOf turns away ids of 0 and below.
  owner_.assign(size_t(n), 0);
  gain_.assign(size_t(n), 1.f);
}

SdlMixerAudioBackend::~SdlMixerAudioBackend() {
  if (!open_) return;
  // Playback stops before the chunks and music are freed, since the mixer would otherwise still be
  // reading them. The device closes after that.
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  for (auto& [path, c] : chunks_) {
    if (c) Mix_FreeChunk(c);
  }
  for (auto& [path, m] : music_) {
    if (m) Mix_FreeMusic(m);
  }
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlMixerAudioBackend::chunk(const std::string& path) {
  auto it = chunks_.find(path);
  if (it != chunks_.end()) return it->second;
  Mix_Chunk* c = Mix_LoadWAV(path.c_str());
  chunks_[path] = c;  // a failure is remembered so a broken file is not decoded again and again
  return c;
}

void SdlMixerAudioBackend::playMusic(const std::string& path, bool loop) {
  if (!open_) return;
  auto it = music_.find(path);
  if (it == music_.end()) {
    Mix_Music* m = Mix_LoadMUS(path.c_str());
    if (!m) ENG_LOGW("music cannot be decoded: %s (%s)", path.c_str(), Mix_GetError());
    // A failed load is stored as null, so its warning appears once per path and later requests go
    // straight to the lookup.
    it = music_.emplace(path, m).first;
  }
  Mix_HaltMusic();
  // The loop arguments differ between the two calls: for music 1 means play once, while for
  // effects 0 does, as it counts extra repeats.
  if (it->second) Mix_PlayMusic(it->second, loop ? -1 : 1);
}

void SdlMixerAudioBackend::controlMusic(Playback what) {
  if (!open_) return;
  switch (what) {
    case Playback::Stop:
      Mix_HaltMusic();
      break;
    case Playback::Pause:
      Mix_PauseMusic();
      break;
    case Playback::Resume:
      Mix_ResumeMusic();
      break;
  }
}
void SdlMixerAudioBackend::setMusicVolume(float v) {
  // Adding 0.5 rounds to the nearest step: with a maximum of 128, 0.7 gives 89.6 + 0.5, cut to 90.
  if (open_) Mix_VolumeMusic(int(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME + 0.5f));
}

int SdlMixerAudioBackend::freeChannel() {
  for (size_t ch = 0; ch < owner_.size(); ++ch) {
    // A paused channel still counts as playing, so a paused effect keeps its place.
    if (!Mix_Playing(int(ch))) return int(ch);
  }
  if (owner_.size() >= size_t(kMaxChannels)) return -1;
  int old = int(owner_.size());
  // Doubling takes the pool from 16 through 32, 64 and 128 to 256. The first new channel has index
  // old, and both vectors must grow with the mixer.
  int n = Mix_AllocateChannels(old * 2);
  owner_.resize(size_t(n), 0);
  gain_.resize(size_t(n), 1.f);
  return n > old ? old : -1;
}

void SdlMixerAudioBackend::applyVolume(int channel) {
  Mix_Volume(channel, int(effectsVolume_ * gain_[size_t(channel)] * MIX_MAX_VOLUME + 0.5f));
}

bool SdlMixerAudioBackend::playEffect(int id, const std::string& path, bool loop, float /*pitch*/, float pan,
                                      float gain) {
  if (!open_) return true;  // no device: silence is the expected outcome, not a broken file
  Mix_Chunk* c = chunk(path);
  if (!c) return false;
  int ch = freeChannel();
  if (ch < 0) return true;  // every channel busy: this one is dropped, like a real mixer would
  owner_[size_t(ch)] = id;
  gain_[size_t(ch)] = std::clamp(gain, 0.f, 1.f);
  applyVolume(ch);
  float p = std::clamp(pan, -1.f, 1.f);
  // Panning only lowers the far side: pan 0.5 gives left 127 and right 255, and pan 0 leaves both
  // at 255.
  Mix_SetPanning(ch, Uint8(255 * std::min(1.f, 1 - p)), Uint8(255 * std::min(1.f, 1 + p)));
  if (Mix_PlayChannel(ch, c, loop ? -1 : 0) < 0) owner_[size_t(ch)] = 0;
  return true;
}

int SdlMixerAudioBackend::channelOf(int id) const {
  if (!open_ || id <= 0) return -1;
  for (size_t ch = 0; ch < owner_.size(); ++ch) {
    // An owner entry stays after its effect ends, so the channel must also still be playing.
    if (owner_[ch] == id) return Mix_Playing(int(ch)) ? int(ch) : -1;
  }
  return -1;
}

void SdlMixerAudioBackend::controlEffect(int id, Playback what) {
  int ch = channelOf(id);
  if (ch < 0) return;
  switch (what) {
    case Playback::Stop:
      Mix_HaltChannel(ch);
      break;
    case Playback::Pause:
      Mix_Pause(ch);
      break;
    case Playback::Resume:
      Mix_Resume(ch);
      break;
  }
}
void SdlMixerAudioBackend::stopAllEffects() {
  if (open_) Mix_HaltChannel(-1);
}

void SdlMixerAudioBackend::setEffectsVolume(float v) {
  // The level is stored even without a device. Channels that are open get it at once, combined
  // with their own gain.
  effectsVolume_ = std::clamp(v, 0.f, 1.f);
  if (!open_) return;
  for (size_t ch = 0; ch < owner_.size(); ++ch) applyVolume(int(ch));
}

}  // namespace eng
