#pragma once
// A small synthesizer for the game's looping tunes. A tune file is plain text:
//   tempo 126                     beats (quarter notes) per minute
//   voice lead triangle 0.30      a voice: name, wave (sine triangle square pulse kit), volume
//   C5/8 E5/8 G5/4. r/4 ...       notes: pitch/length (4 = quarter, 8 = eighth, '.' = dotted),
//                                 'r' a rest; a kit voice plays k (kick), s (snare), h (hat)
// Lines after a voice line belong to it; '#' at the start of a word starts a comment. Every voice repeats
// until the longest one ends, so a short drum bar fills the whole tune; the result loops seamlessly.
#include <cstdint>
#include <string>
#include <vector>

namespace synth {

enum class Wave { Sine, Triangle, Square, Pulse, Kit };

struct Note {
  int midi = -1;       // -1: rest; for the kit 0 kick, 1 snare, 2 hat
  double beats = 1.0;  // length in quarter notes
};

struct Voice {
  std::string name;
  Wave wave = Wave::Sine;
  double volume = 0.3;
  std::vector<Note> notes;
  double beats() const;
};

struct Tune {
  double tempo = 120;
  std::vector<Voice> voices;
};

// Throws std::runtime_error naming `where` and the line on a malformed tune.
Tune parseTune(const std::string& text, const std::string& where);

// Mono samples in -1..1 at `rate` Hz; the same tune always gives the same samples.
std::vector<float> render(const Tune& tune, int rate);

// 16-bit mono WAV file bytes.
std::string wavBytes(const std::vector<float>& samples, int rate);

}  // namespace synth
