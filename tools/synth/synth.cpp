/*
 * Turns the text of a tune into mono float samples and those into WAV bytes, with parseTune,
 * render and wavBytes called in that order. Parsing converts pitches to MIDI note numbers at once,
 * or to drum numbers for a kit voice, so a voice's wave has to be known before its notes are read.
 * Rendering places notes by their beat and adds them into one shared buffer, which is scaled down
 * at the end if its peak is too high. One noise generator serves the whole render, so the order of
 * voices and hits affects the drum samples.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <stdexcept>

namespace synth {
namespace {

// The result is a MIDI note number: C4 gives 12 * (4 + 1) + 0 = 60 and A4 gives 69, the 440 Hz
// reference in addTone. An empty pitch is looked up as '?', which is not in the table, so it ends
// in the same error as a wrong letter.
int parsePitch(const std::string& p, const std::string& where) {
  static const std::map<char, int> base{{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5},
                                        {'G', 7}, {'A', 9}, {'B', 11}};
  auto it = base.find(p.empty() ? '?' : char(std::toupper(p[0])));
  if (it == base.end()) throw std::runtime_error(where + ": bad pitch \"" + p + "\"");
  size_t i = 1;
  int semis = it->second;
  if (i < p.size() && p[i] == '#')
    semis++, i++;
  else if (i < p.size() && p[i] == 'b')
    semis--, i++;
  if (i >= p.size() || !std::isdigit(static_cast<unsigned char>(p[i])))
    throw std::runtime_error(where + ": pitch \"" + p + "\" needs an octave");
  return 12 * (std::stoi(p.substr(i)) + 1) + semis;
}

Note parseNote(const std::string& token, Wave wave, const std::string& where) {
  size_t slash = token.find('/');
  if (slash == std::string::npos) throw std::runtime_error(where + ": note \"" + token + "\" needs /length");
  std::string pitch = token.substr(0, slash), len = token.substr(slash + 1);
  bool dotted = !len.empty() && len.back() == '.';
  if (dotted) len.pop_back();
  double denom = 0;
  // A length that stod can't read leaves denom at 0, so the check below reports it with the file
  // and line instead of letting stod's own exception out.
  try {
    denom = std::stod(len);
  } catch (...) {
  }
  if (denom <= 0) throw std::runtime_error(where + ": bad length in \"" + token + "\"");
  Note n;
  // A quarter note is one beat, so "8." gives 4 / 8 * 1.5 = 0.75 beats.
  n.beats = 4.0 / denom * (dotted ? 1.5 : 1.0);
  // The rest is tested before the wave, so 'r' works in kit voices too; midi keeps its default of
  // -1, which render skips.
  if (pitch == "r") return n;
  if (wave == Wave::Kit) {
    static const std::map<std::string, int> kit{{"k", 0}, {"s", 1}, {"h", 2}};
    auto it = kit.find(pitch);
    if (it == kit.end()) throw std::runtime_error(where + ": kit plays k, s or h, not \"" + pitch + "\"");
    n.midi = it->second;
  } else {
    n.midi = parsePitch(pitch, where);
  }
  return n;
}

Wave parseWave(const std::string& w, const std::string& where) {
  static const std::map<std::string, Wave> waves{{"sine", Wave::Sine},
                                                 {"triangle", Wave::Triangle},
                                                 {"square", Wave::Square},
                                                 {"pulse", Wave::Pulse},
                                                 {"kit", Wave::Kit}};
  auto it = waves.find(w);
  if (it == waves.end()) throw std::runtime_error(where + ": unknown wave \"" + w + "\"");
  return it->second;
}

// Phase is counted in cycles, not radians, and just its fraction matters. The pulse levels are
// uneven so that they average to zero: 0.25 * 0.6 - 0.75 * 0.2 = 0.
double oscillator(Wave w, double phase) {
  double f = phase - std::floor(phase);
  switch (w) {
    case Wave::Sine:
      return std::sin(2 * M_PI * f);
    case Wave::Triangle:
      return 4 * std::abs(f - 0.5) - 1;
    case Wave::Square:
      return f < 0.5 ? 0.7 : -0.7;
    case Wave::Pulse:
      return f < 0.25 ? 0.6 : -0.2;
    case Wave::Kit:
      return 0;
  }
  return 0;
}

// A fixed-seed noise source (xorshift), so drum hits are the same on every build.
struct Noise {
  // The state must not be zero, since xorshift would then return zero for ever.
  uint32_t state = 0x9e3779b9u;
  double next() {
    state ^= state << 13, state ^= state >> 17, state ^= state << 5;
    return (state / 4294967295.0) * 2 - 1;
  }
};

void addTone(std::vector<float>& out, size_t start, size_t length, int midi, const Voice& v, int rate) {
  double freq = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
  // The release takes at most a third of the note, so a very short note still has a body. If
  // either count rounds to 0, its branch below is not taken and nothing is divided by zero.
  size_t attack = size_t(rate * 0.008), release = std::min(length / 3, size_t(rate * 0.06));
  for (size_t i = 0; i < length && start + i < out.size(); ++i) {
    double t = double(i) / rate;
    // After a linear rise of 8 ms the level decays towards 0.75, and the last release samples then
    // ramp it down to avoid a click.
    double env = i < attack ? double(i) / attack : 0.75 + 0.25 * std::exp(-t * 6);
    if (i + release > length) env *= double(length - i) / release;
    double vibrato = 1 + 0.003 * std::sin(2 * M_PI * 5.5 * t) * std::min(1.0, t * 4);
    out[start + i] += float(v.volume * env * oscillator(v.wave, freq * vibrato * t));
  }
}

void addDrum(std::vector<float>& out, size_t start, int kind, const Voice& v, int rate, Noise& noise) {
  // A drum hit has a fixed length per kind, whatever length its note was given; that length just
  // sets when the next note starts.
  double len = kind == 0 ? 0.18 : kind == 1 ? 0.14 : 0.05;
  size_t n = size_t(rate * len);
  double lp = 0;
  for (size_t i = 0; i < n && start + i < out.size(); ++i) {
    double t = double(i) / rate, env = std::exp(-t * (kind == 0 ? 22 : kind == 1 ? 30 : 90));
    double s;
    if (kind == 0)
      s = std::sin(2 * M_PI * (55 * t + 60 * (1 - std::exp(-t * 30)) / 30));
    else {
      double r = noise.next();
      // A one-pole low-pass filter follows the noise. The snare mixes its output with a 190 Hz
      // tone, while the hat keeps what the filter leaves out, the high part.
      lp += (r - lp) * (kind == 1 ? 0.5 : 0.9);
      s = kind == 1 ? 0.6 * lp + 0.4 * std::sin(2 * M_PI * 190 * t) : r - lp;
    }
    out[start + i] += float(v.volume * env * s);
  }
}

}  // namespace

double Voice::beats() const {
  double b = 0;
  for (const Note& n : notes) b += n.beats;
  return b;
}

Tune parseTune(const std::string& text, const std::string& where) {
  Tune tune;
  std::istringstream in(text);
  int lineNo = 0;
  for (std::string line; std::getline(in, line);) {
    ++lineNo;
    std::string at = where + ":" + std::to_string(lineNo);
    // '#' opens a comment only at the start of a word: F#5 is a pitch.
    for (size_t i = 0; i < line.size(); ++i)
      if (line[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1])))) {
        line.resize(i);
        break;
      }
    std::istringstream words(line);
    std::string first;
    if (!(words >> first)) continue;
    if (first == "tempo") {
      if (!(words >> tune.tempo) || tune.tempo <= 0) throw std::runtime_error(at + ": bad tempo");
    } else if (first == "voice") {
      Voice v;
      std::string wave;
      if (!(words >> v.name >> wave >> v.volume))
        throw std::runtime_error(at + ": want 'voice NAME WAVE VOLUME'");
      v.wave = parseWave(wave, at);
      tune.voices.push_back(v);
    } else {
      if (tune.voices.empty()) throw std::runtime_error(at + ": notes before the first voice");
      Voice& v = tune.voices.back();
      v.notes.push_back(parseNote(first, v.wave, at));
      for (std::string t; words >> t;) v.notes.push_back(parseNote(t, v.wave, at));
    }
  }
  if (tune.voices.empty()) throw std::runtime_error(where + ": a tune needs at least one voice");
  return tune;
}

std::vector<float> render(const Tune& tune, int rate) {
  double total = 0;
  for (const Voice& v : tune.voices) total = std::max(total, v.beats());
  double secondsPerBeat = 60.0 / tune.tempo;
  std::vector<float> out(size_t(total * secondsPerBeat * rate), 0.f);
  Noise noise;
  for (const Voice& v : tune.voices) {
    double len = v.beats();
    // A voice without notes would never advance the loop below.
    if (len <= 0) continue;
    // A 4-beat drum voice under a 16-beat tune starts at 0, 4, 8 and 12. The small tolerance stops
    // rounding errors in the summed beats from starting an extra pass at the very end.
    for (double at = 0; at < total - 1e-9; at += len) {
      double beat = at;
      for (const Note& n : v.notes) {
        if (beat >= total - 1e-9) break;
        // The start comes from the beat position rather than from summed sample counts, so
        // truncation does not build up over the tune.
        size_t start = size_t(beat * secondsPerBeat * rate);
        size_t length = size_t(n.beats * secondsPerBeat * rate);
        if (n.midi >= 0) {
          if (v.wave == Wave::Kit)
            addDrum(out, start, n.midi, v, rate, noise);
          else
            addTone(out, start, length, n.midi, v, rate);
        }
        beat += n.beats;
      }
    }
  }
  // Gentle limiter so loud chords never clip.
  float peak = 0;
  for (float s : out) peak = std::max(peak, std::abs(s));
  // One gain applies to the whole buffer, which keeps the balance between voices: a peak of 1.8
  // halves all samples.
  if (peak > 0.9f)
    for (float& s : out) s *= 0.9f / peak;
  return out;
}

std::string wavBytes(const std::vector<float>& samples, int rate) {
  std::string b;
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) b += char((v >> (8 * i)) & 255);
  };
  auto u16 = [&](uint16_t v) { b += char(v & 255), b += char(v >> 8); };
  uint32_t data = uint32_t(samples.size() * 2);
  b += "RIFF";
  // The RIFF size leaves out its own 8 bytes: 36 bytes of remaining header plus the data, so 1000
  // samples give 2036.
  u32(36 + data);
  b += "WAVEfmt ";
  // In order: format chunk size, PCM, one channel, sample rate, bytes per second, bytes per sample
  // frame, bits per sample.
  u32(16), u16(1), u16(1), u32(uint32_t(rate)), u32(uint32_t(rate * 2)), u16(2), u16(16);
  b += "data";
  u32(data);
  for (float s : samples) u16(uint16_t(int16_t(std::lround(std::clamp(s, -1.f, 1.f) * 32767))));
  return b;
}

}  // namespace synth
