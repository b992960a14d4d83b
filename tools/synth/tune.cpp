/*
 * Reads a tune's text into voices of MIDI keys and beats, then writes them as a standard MIDI
 * file. parse first gathers each voice's words with their line positions; expand then unrolls the
 * brackets and passes the plain words to parseNote, so a bracket may span several lines. midiBytes
 * writes a tempo track and then one track per voice, collecting events at absolute ticks that
 * track sorts and turns into delays. It relies on what parse has checked: there are at most 15
 * voices, and each lasts longer than zero beats.
 */
#include "tune.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <map>
#include <sstream>
#include <stdexcept>

namespace tune {
namespace {

// Written to the file header as its time division; an eighth note is 240 ticks and a dotted eighth
// 360.
constexpr int kTicksPerBeat = 480;
// Channels count from 0 here, so this is the one General MIDI calls channel 10, reserved for
// percussion.
constexpr int kKitChannel = 9;

// General MIDI programs that suit a kitchen for small children: mallets, plucked strings, soft
// winds. Names are ours; numbers are the standard's (0-based).
const std::map<std::string, int>& instruments() {
  static const std::map<std::string, int> table{
      {"celesta", 8},     {"glockenspiel", 9}, {"musicbox", 10},    {"vibraphone", 11},  {"marimba", 12},
      {"xylophone", 13},  {"accordion", 21},   {"nylonguitar", 24}, {"steelguitar", 25}, {"acousticbass", 32},
      {"fingerbass", 33}, {"pizzicato", 45},   {"harp", 46},        {"strings", 48},     {"tuba", 58},
      {"clarinet", 71},   {"piccolo", 72},     {"flute", 73},       {"recorder", 74},    {"panflute", 75},
      {"whistle", 78},    {"ocarina", 79},     {"kalimba", 108},    {"steeldrum", 114},
  };
  return table;
}

// Kit letters to General MIDI percussion keys.
const std::map<std::string, int>& kit() {
  static const std::map<std::string, int> table{
      {"k", 36}, {"s", 38}, {"r", 37}, {"h", 42}, {"o", 46}, {"t", 54},
      {"m", 70}, {"w", 76}, {"l", 77}, {"c", 39}, {"g", 81},
  };
  return table;
}

// C4 gives 12 * (4 + 1) = 60. The octave is a single digit, and the range check still matters at
// the top: G9 is 127, the highest MIDI key, while G#9 would be 128 and is refused.
int parsePitch(const std::string& p, const std::string& where) {
  static const std::map<char, int> base{{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5},
                                        {'G', 7}, {'A', 9}, {'B', 11}};
  auto it = base.find(p.empty() ? '?' : char(std::toupper(static_cast<unsigned char>(p[0]))));
  if (it == base.end()) throw std::runtime_error(where + ": bad pitch \"" + p + "\"");
  size_t i = 1;
  int semis = it->second;
  if (i < p.size() && p[i] == '#')
    semis++, i++;
  else if (i < p.size() && p[i] == 'b')
    semis--, i++;
  if (i >= p.size() || !std::isdigit(static_cast<unsigned char>(p[i])) || i + 1 != p.size())
    throw std::runtime_error(where + ": pitch \"" + p + "\" needs one octave digit");
  int key = 12 * (p[i] - '0' + 1) + semis;
  if (key < 0 || key > 127) throw std::runtime_error(where + ": pitch \"" + p + "\" out of range");
  return key;
}

Note parseNote(const std::string& token, bool isKit, const std::string& where) {
  size_t slash = token.find('/');
  if (slash == std::string::npos) throw std::runtime_error(where + ": note \"" + token + "\" needs /length");
  std::string pitch = token.substr(0, slash), len = token.substr(slash + 1);
  bool dotted = !len.empty() && len.back() == '.';
  if (dotted) len.pop_back();
  double denom = 0;
  // Digits alone are accepted, so signs, fractions and exponents leave denom at 0 and fail the
  // check below, as does a plain "0".
  if (!len.empty() &&
      std::all_of(len.begin(), len.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
    denom = std::stod(len);
  if (denom <= 0) throw std::runtime_error(where + ": bad length in \"" + token + "\"");
  Note n;
  n.beats = 4.0 / denom * (dotted ? 1.5 : 1.0);
  if (pitch == "r" && !isKit) return n;
  if (pitch == "-") return n;  // a rest in the kit, where 'r' is the rim
  // "C4+E4+G4" becomes the keys 60, 64 and 67. An empty pitch, as in "/4", yields no parts at all
  // and is caught by the check after the loop.
  std::stringstream parts(pitch);
  for (std::string one; std::getline(parts, one, '+');) {
    if (isKit) {
      auto it = kit().find(one);
      if (it == kit().end()) throw std::runtime_error(where + ": the kit has no \"" + one + "\"");
      n.keys.push_back(it->second);
    } else {
      n.keys.push_back(parsePitch(one, where));
    }
  }
  if (n.keys.empty()) throw std::runtime_error(where + ": empty note \"" + token + "\"");
  return n;
}

// Each word carries its own file and line, because notes are parsed after all lines have been read
// and errors must still point to the right place.
struct Token {
  std::string text, where;
};

// Expands [ ... ]N from position i until a closing bracket (or the end at depth 0).
void expand(const std::vector<Token>& in, size_t& i, bool isKit, int depth, std::vector<Note>& out) {
  // The index is shared with the nested calls, so the outer call resumes right after the inner
  // bracket. "[ a [ b ]2 ]3" gives a b b three times, nine notes.
  while (i < in.size()) {
    const Token& t = in[i++];
    if (t.text == "[") {
      std::vector<Note> inner;
      expand(in, i, isKit, depth + 1, inner);
      // The nested call returns just after consuming a closing word, and throws if the input ends
      // first, so the word before i is the "]N" that closed this bracket.
      const std::string& close = in[i - 1].text;
      int times = 0;
      if (close.size() > 1 && std::all_of(close.begin() + 1, close.end(),
                                          [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        times = std::stoi(close.substr(1));
      // A bare "]" and "]0" both arrive here with times at 0.
      if (times < 1) throw std::runtime_error(in[i - 1].where + ": a bracket closes with ]N (N times)");
      for (int k = 0; k < times; ++k) out.insert(out.end(), inner.begin(), inner.end());
    } else if (!t.text.empty() && t.text[0] == ']') {
      if (depth == 0) throw std::runtime_error(t.where + ": \"" + t.text + "\" closes no bracket");
      return;
    } else {
      out.push_back(parseNote(t.text, isKit, t.where));
    }
  }
  if (depth > 0)
    throw std::runtime_error(in.empty() ? "tune: open bracket"
                                        : in.back().where + ": a bracket is never closed");
}

// MIDI's variable-length number: groups of 7 bits, highest first, with the top bit set on all but
// the last byte. 480 becomes 0x83 0x60. The groups are found lowest first, so they are buffered
// and written in reverse; five hold any 32-bit value.
void varLen(std::string& b, uint32_t v) {
  uint8_t bytes[5];
  int n = 0;
  bytes[n++] = v & 0x7f;
  while (v >>= 7) bytes[n++] = uint8_t(0x80 | (v & 0x7f));
  while (n) b += char(bytes[--n]);
}

void be32(std::string& b, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b += char((v >> s) & 255);
}

// Ticks count from the start of the piece; they become delays between events when the track is
// written.
struct Event {
  uint32_t tick;
  int order;  // at one tick: controllers, then note-offs, then note-ons
  std::string bytes;
};

std::string track(std::vector<Event> events, uint32_t end) {
  // Note-offs come before note-ons at the same tick, or the end of one note could silence the next
  // one on the same key. The stable sort keeps equal events as they were added, so a program
  // change stays ahead of the controllers.
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
    return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
  });
  std::string body;
  uint32_t at = 0;
  for (const Event& e : events) {
    varLen(body, e.tick - at);
    body += e.bytes;
    at = e.tick;
  }
  // The end marker waits until the common end tick, so tracks whose last notes stop early still
  // last as long as the others.
  varLen(body, end > at ? end - at : 0);
  body += "\xff\x2f";
  // The marker's zero length byte is added apart, since appending it inside a plain string literal
  // would stop at the zero.
  body += char(0);
  std::string chunk = "MTrk";
  be32(chunk, uint32_t(body.size()));
  return chunk + body;
}

// Accents by place in a 4/4 bar, and a small fixed wobble so repeated notes do not sound
// machine-made (the same every build).
int velocity(double beat, size_t index, bool isKit, int key) {
  // The first beat of a bar gets 100, the third 92, the second and fourth 86, and anything between
  // beats 76. The tolerances absorb rounding in summed beats. A hat at beat 2.5 with index 2 gets
  // 76 + 3 - 26 = 53.
  double inBar = std::fmod(beat, 4.0);
  int v = inBar < 1e-6                                  ? 100
          : std::fabs(inBar - 2) < 1e-6                 ? 92
          : std::fabs(inBar - std::round(inBar)) < 1e-6 ? 86
                                                        : 76;
  static const int wobble[] = {0, -4, 3, -2, 5, -5, 2, -1, 4, -3, 1, -6};
  v += wobble[index % 12];
  if (isKit && (key == 42 || key == 70 || key == 54)) v -= 26;  // hats and shakers sit well back
  return std::clamp(v, 1, 127);
}

}  // namespace

double Voice::beats() const {
  double b = 0;
  for (const Note& n : notes) b += n.beats;
  return b;
}

double Tune::beats() const {
  double b = 0;
  for (const Voice& v : voices) b = std::max(b, v.beats());
  return b;
}

std::vector<std::string> instrumentNames() {
  std::vector<std::string> names;
  // The map iterates in alphabetical order; the kit has no program number, so it is not in the
  // table and is added last.
  for (const auto& [name, program] : instruments()) names.push_back(name);
  names.push_back("kit");
  return names;
}

Tune parse(const std::string& text, const std::string& where) {
  Tune tune;
  std::vector<std::vector<Token>> raw;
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
      std::string instrument;
      if (!(words >> v.name >> instrument >> v.volume) || v.volume < 0 || v.volume > 1)
        throw std::runtime_error(at + ": want 'voice NAME INSTRUMENT VOLUME [PAN]'");
      // The pan is optional: when it is absent the read fails and the voice is centred.
      if (!(words >> v.pan)) v.pan = 0;
      if (v.pan < -1 || v.pan > 1) throw std::runtime_error(at + ": pan goes from -1 to 1");
      if (instrument == "kit") {
        v.kit = true;
      } else {
        auto it = instruments().find(instrument);
        if (it == instruments().end())
          throw std::runtime_error(at + ": unknown instrument \"" + instrument + "\"");
        v.program = it->second;
      }
      tune.voices.push_back(v);
      // raw gains an entry along with tune.voices, so the same index finds a voice and its words
      // in the second stage.
      raw.emplace_back();
    } else {
      if (tune.voices.empty()) throw std::runtime_error(at + ": notes before the first voice");
      raw.back().push_back({first, at});
      for (std::string t; words >> t;) raw.back().push_back({t, at});
    }
  }
  if (tune.voices.empty()) throw std::runtime_error(where + ": a tune needs at least one voice");
  for (size_t v = 0; v < tune.voices.size(); ++v) {
    size_t i = 0;
    expand(raw[v], i, tune.voices[v].kit, 0, tune.voices[v].notes);
    // This also protects midiBytes, whose repeat loop advances by the voice's length and would
    // never end at zero. A voice made of rests alone passes.
    if (tune.voices[v].beats() <= 0)
      throw std::runtime_error(where + ": voice " + tune.voices[v].name + " has no notes");
  }
  // MIDI has 16 channels and one belongs to the kit, which leaves 15 for the other voices.
  if (tune.voices.size() > 15) throw std::runtime_error(where + ": at most 15 voices");
  return tune;
}

std::string midiBytes(const Tune& tune, int passes) {
  const double total = tune.beats();
  // Absolute beats are converted, not single note lengths, so rounding does not add up over a long
  // tune.
  const auto toTick = [](double beats) { return uint32_t(std::llround(beats * kTicksPerBeat)); };
  const uint32_t end = toTick(total * passes);

  std::string file = "MThd";
  be32(file, 6);
  // Format 1, several tracks played together. The explicit length keeps the leading zero byte.
  file += std::string("\x00\x01", 2);
  file += char(0), file += char(tune.voices.size() + 1);
  file += char(kTicksPerBeat >> 8), file += char(kTicksPerBeat & 255);

  std::vector<Event> tempo;
  // MIDI stores tempo as microseconds per quarter note in three bytes: 120 beats per minute gives
  // 500000.
  uint32_t usPerBeat = uint32_t(std::llround(60e6 / tune.tempo));
  std::string t = "\xff\x51\x03";
  t += char(usPerBeat >> 16), t += char((usPerBeat >> 8) & 255), t += char(usPerBeat & 255);
  tempo.push_back({0, 0, t});
  file += track(tempo, end);

  int nextChannel = 0;
  for (const Voice& v : tune.voices) {
    int ch = kKitChannel;
    if (!v.kit) {
      // Melodic voices take channels in order and step over the percussion one; kit voices all
      // share it.
      if (nextChannel == kKitChannel) ++nextChannel;
      ch = nextChannel++;
    }
    std::vector<Event> ev;
    auto cc = [&](int number, int value) {
      ev.push_back({0, 0, std::string{char(0xb0 | ch), char(number), char(std::clamp(value, 0, 127))}});
    };
    if (!v.kit) ev.push_back({0, 0, std::string{char(0xc0 | ch), char(v.program)}});
    cc(7, int(std::lround(v.volume * 127)));
    // Pan -1, 0 and 1 map to 1, 64 and 127, so the centre falls exactly on MIDI's middle value.
    cc(10, int(std::lround(64 + v.pan * 63)));
    cc(91, 40);  // a little room
    cc(93, 0);   // no chorus: it would drift between passes and mark the loop point
    size_t index = 0;
    const double len = v.beats();
    for (double start = 0; start < total * passes - 1e-9; start += len) {
      double beat = start;
      for (const Note& n : v.notes) {
        if (beat >= total * passes - 1e-9) break;
        // Notes stop a little before their full length so that repeated ones stay separate: a
        // quarter sounds for 442 of its 480 ticks, or 240 in the kit. The cap keeps a note-off
        // from falling after the end of the track.
        double stop = std::min(beat + n.beats * (v.kit ? 0.5 : 0.92), total * passes);
        for (int key : n.keys) {
          int vel = velocity(beat, index, v.kit, key);
          ev.push_back({toTick(beat), 2, std::string{char(0x90 | ch), char(key), char(vel)}});
          ev.push_back({toTick(stop), 1, std::string{char(0x80 | ch), char(key), char(64)}});
        }
        // The index advances once per chord, so its keys share one wobble step, and rests don't
        // use one up.
        if (!n.keys.empty()) ++index;
        beat += n.beats;
      }
    }
    file += track(ev, end);
  }
  return file;
}

}  // namespace tune
