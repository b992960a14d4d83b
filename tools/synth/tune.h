#pragma once
// The game's tunes as note sequences, written out as standard MIDI files for the soundfont
// renderer. A tune file is plain text:
//   tempo 112                         beats (quarter notes) per minute
//   voice lead marimba 0.8 -0.3       a voice: name, instrument, volume 0..1, pan -1..1 (optional)
//   C5/8 E5/8 G5/4. r/4 C4+E4+G4/2    notes: pitch/length (4 quarter, 8 eighth, '.' dotted), 'r' a
//                                     rest, '+' joins a chord
//   [ C5/8 D5/8 ]2                    the bracketed notes twice (brackets nest)
// The kit plays k kick, s snare, r rim, h hat, o open hat, t tambourine, m shaker, w/l high/low
// wood block, c clap, g triangle. Lines after a voice line belong to it; '#' at the start of a
// word starts a comment. Every voice repeats until the longest one ends, so a one-bar drum
// pattern fills the whole tune.
#include <string>
#include <vector>

namespace tune {

struct Note {
  std::vector<int> keys;  // MIDI keys; empty for a rest
  double beats = 1.0;     // length in quarter notes
};

struct Voice {
  std::string name;
  int program = 0;   // General MIDI program (0-based); ignored for the kit
  bool kit = false;  // plays on the percussion channel
  double volume = 0.8;
  double pan = 0;
  std::vector<Note> notes;
  double beats() const;
};

struct Tune {
  double tempo = 120;
  std::vector<Voice> voices;
  double beats() const;  // the longest voice
  double seconds() const { return beats() * 60.0 / tempo; }
};

// Throws std::runtime_error naming `where` and the line on a malformed tune.
Tune parse(const std::string& text, const std::string& where);

// A type-1 MIDI file playing the tune `passes` times in a row; the same tune always gives the
// same bytes.
std::string midiBytes(const Tune& tune, int passes);

// The instrument names a voice may use.
std::vector<std::string> instrumentNames();

}  // namespace tune
