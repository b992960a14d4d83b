// The sound builder's parts: tune files and the MIDI they become; WAV reading; loudness, loops
// without a seam and edges without a click.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "pcm.h"
#include "tune.h"

namespace {

// --- tunes ---------------------------------------------------------------------------------

struct NoteOn {
  int channel, key;
  uint32_t tick;
};

// The note-ons and programs of a MIDI file, read back the way a player would.
struct Midi {
  int tracks = 0, ticksPerBeat = 0;
  uint32_t usPerBeat = 0;
  std::vector<NoteOn> notes;
  std::map<int, int> programs;  // channel -> program
  std::vector<uint32_t> trackEnds;
};

uint32_t be(const std::string& b, size_t at, int n) {
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = v << 8 | uint8_t(b[at + size_t(i)]);
  return v;
}

Midi readMidi(const std::string& b) {
  Midi m;
  EXPECT_EQ(b.substr(0, 4), "MThd");
  m.tracks = int(be(b, 10, 2));
  m.ticksPerBeat = int(be(b, 12, 2));
  size_t at = 14;
  for (int t = 0; t < m.tracks; ++t) {
    EXPECT_EQ(b.substr(at, 4), "MTrk");
    size_t end = at + 8 + be(b, at + 4, 4);
    at += 8;
    uint32_t tick = 0;
    while (at < end) {
      uint32_t delta = 0;
      uint8_t c;
      do {
        c = uint8_t(b[at++]);
        delta = delta << 7 | (c & 0x7f);
      } while (c & 0x80);
      tick += delta;
      uint8_t status = uint8_t(b[at++]);
      if (status == 0xff) {
        uint8_t type = uint8_t(b[at++]), len = uint8_t(b[at++]);
        if (type == 0x51) m.usPerBeat = be(b, at, 3);
        if (type == 0x2f) m.trackEnds.push_back(tick);
        at += len;
      } else if ((status & 0xf0) == 0xc0) {
        m.programs[status & 0x0f] = uint8_t(b[at++]);
      } else {
        uint8_t key = uint8_t(b[at++]), value = uint8_t(b[at++]);
        if ((status & 0xf0) == 0x90 && value > 0) m.notes.push_back({status & 0x0f, key, tick});
      }
    }
    EXPECT_EQ(at, end) << "track " << t << " runs past its length";
  }
  return m;
}

TEST(Tune, NotesChordsBracketsAndTheKitBecomeMidiThatRepeatsEachPass) {
  const char* text =
      "# a test tune\n"
      "tempo 120\n"
      "voice lead marimba 0.8 -0.5\n"
      "[ C5/4 [ D5/8 ]2 ]2 E5+G5/2.   # F#5 would be a pitch: the comment starts at a word\n"
      "r/4\n"
      "voice drums kit 0.5\n"
      "k/4 h/4 - /4\n";
  EXPECT_THROW(tune::parse(text, "t.tune"), std::runtime_error);  // "- /4" is two broken words
  std::string fixed = text;
  fixed.replace(fixed.find("- /4"), 4, "-/4 s/4");
  tune::Tune t = tune::parse(fixed, "t.tune");
  ASSERT_EQ(t.voices.size(), 2u);
  const tune::Voice& lead = t.voices[0];
  // C5 D5 D5 C5 D5 D5, the chord, the rest: 8 beats; the kit's 4 beats repeat under it.
  ASSERT_EQ(lead.notes.size(), 8u);
  EXPECT_EQ(lead.notes[0].keys, std::vector<int>{72});
  EXPECT_EQ(lead.notes[1].keys, std::vector<int>{74});
  EXPECT_DOUBLE_EQ(lead.notes[1].beats, 0.5);
  EXPECT_EQ(lead.notes[6].keys, (std::vector<int>{76, 79}));
  EXPECT_DOUBLE_EQ(lead.notes[6].beats, 3.0);
  EXPECT_TRUE(lead.notes[7].keys.empty());
  EXPECT_DOUBLE_EQ(t.beats(), 8);
  EXPECT_DOUBLE_EQ(t.seconds(), 4);

  Midi m = readMidi(tune::midiBytes(t, 3));
  EXPECT_EQ(m.tracks, 3);  // tempo, lead, kit
  EXPECT_EQ(m.usPerBeat, 500000u);
  EXPECT_EQ(m.programs[0], 12);  // marimba
  EXPECT_EQ(m.programs.count(9), 0u);
  std::map<int, int> perChannel;
  for (const NoteOn& n : m.notes) perChannel[n.channel]++;
  EXPECT_EQ(perChannel[0], 3 * 8);      // 6 notes and a two-note chord, three passes
  EXPECT_EQ(perChannel[9], 3 * 2 * 3);  // kick, hat, snare; twice a pass
  // The second pass starts exactly one tune length after the first, so a pass cut out loops.
  const uint32_t pass = uint32_t(8 * m.ticksPerBeat);
  std::vector<uint32_t> lead0, lead1;
  for (const NoteOn& n : m.notes)
    if (n.channel == 0) (n.tick < pass ? lead0 : lead1).push_back(n.tick);
  ASSERT_EQ(lead1.size(), 2 * lead0.size());
  for (size_t i = 0; i < lead0.size(); ++i) EXPECT_EQ(lead1[i], lead0[i] + pass);
  for (uint32_t end : m.trackEnds) EXPECT_EQ(end, 3 * pass);
}

TEST(Tune, MelodicVoicesNeverLandOnThePercussionChannel) {
  std::string text = "tempo 100\n";
  for (int i = 0; i < 11; ++i) text += "voice v" + std::to_string(i) + " flute 0.5\nC5/4\n";
  text += "voice drums kit 0.5\nk/4\n";
  Midi m = readMidi(tune::midiBytes(tune::parse(text, "many.tune"), 1));
  std::map<int, int> keysOn9;
  for (const NoteOn& n : m.notes) keysOn9[n.channel] += n.key;
  EXPECT_EQ(keysOn9[9], 36);  // only the kick
  EXPECT_EQ(m.programs.size(), 11u);
  EXPECT_EQ(m.programs.count(9), 0u);
}

TEST(Tune, MistakesNameTheirLine) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"voice a marimba 0.5\nH5/4\n", "t.tune:2: bad pitch"},
      {"voice a marimba 0.5\nC5\n", "t.tune:2: note \"C5\" needs /length"},
      {"voice a marimba 0.5\nC5/0\n", "t.tune:2: bad length"},
      {"voice a marimba 0.5\nC12/4\n", "t.tune:2: pitch \"C12\" needs one octave digit"},
      {"voice a banjo 0.5\nC5/4\n", "t.tune:1: unknown instrument \"banjo\""},
      {"voice a marimba 1.5\nC5/4\n", "t.tune:1: want 'voice NAME INSTRUMENT VOLUME [PAN]'"},
      {"voice a marimba 0.5 2\nC5/4\n", "t.tune:1: pan goes from -1 to 1"},
      {"C5/4\n", "t.tune:1: notes before the first voice"},
      {"tempo 0\n", "t.tune:1: bad tempo"},
      {"voice d kit 0.5\nx/4\n", "t.tune:2: the kit has no \"x\""},
      {"voice a marimba 0.5\n[ C5/4\nD5/4\n", "t.tune:3: a bracket is never closed"},
      {"voice a marimba 0.5\nC5/4 ]2\n", "t.tune:2: \"]2\" closes no bracket"},
      {"voice a marimba 0.5\n[ C5/4 ]\n", "t.tune:2: a bracket closes with ]N"},
      {"voice a marimba 0.5\n", "t.tune: voice a has no notes"},
      {"# nothing\n", "t.tune: a tune needs at least one voice"},
  };
  for (const auto& [text, message] : cases) {
    try {
      tune::parse(text, "t.tune");
      ADD_FAILURE() << "no error for: " << text;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos)
          << e.what() << "\nwanted: " << message;
    }
  }
}

// --- samples -------------------------------------------------------------------------------

std::string le(uint32_t v, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += char((v >> (8 * i)) & 255);
  return s;
}

// A float WAV as the soundfont renderer writes it, with a chunk the reader must step over.
std::string floatWav(const std::vector<float>& samples, int channels) {
  std::string data;
  for (float f : samples) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    data += le(u, 4);
  }
  std::string b = "WAVE";
  b += "fmt " + le(16, 4) + le(3, 2) + le(uint32_t(channels), 2) + le(48000, 4) +
       le(uint32_t(48000 * 4 * channels), 4) + le(uint32_t(4 * channels), 2) + le(32, 2);
  b += "LIST" + le(3, 4) + "abc" + std::string(1, '\0');  // odd size: padded to even
  b += "data" + le(uint32_t(data.size()), 4) + data;
  return "RIFF" + le(uint32_t(b.size()), 4) + b;
}

TEST(Pcm, WavFilesReadBackAsTheyWereWritten) {
  pcm::Audio a;
  a.rate = 22050;
  a.channels = 2;
  a.samples = {0.f, 0.5f, -0.5f, 1.f, -1.f, 0.25f};
  pcm::Audio back = pcm::readWav(pcm::wavBytes(a), "a.wav");
  EXPECT_EQ(back.rate, 22050);
  EXPECT_EQ(back.channels, 2);
  ASSERT_EQ(back.frames(), 3u);
  for (size_t i = 0; i < a.samples.size(); ++i) EXPECT_NEAR(back.samples[i], a.samples[i], 1.0 / 32000);

  pcm::Audio f = pcm::readWav(floatWav({0.125f, -0.75f, 0.5f, 0.f}, 2), "f.wav");
  EXPECT_EQ(f.rate, 48000);
  EXPECT_EQ(f.samples, (std::vector<float>{0.125f, -0.75f, 0.5f, 0.f}));

  for (const std::string& bad :
       {std::string("RIFF1234WAVX"), std::string("nonsense"), floatWav({}, 1).substr(0, 20)})
    EXPECT_THROW(pcm::readWav(bad, "bad.wav"), std::runtime_error);
}

pcm::Audio tone(double seconds, double hz, double amplitude, int channels = 1) {
  pcm::Audio a;
  a.channels = channels;
  size_t n = size_t(seconds * a.rate);
  for (size_t i = 0; i < n; ++i)
    for (int c = 0; c < channels; ++c)
      a.samples.push_back(float(amplitude * std::sin(2 * M_PI * hz * double(i) / a.rate)));
  return a;
}

pcm::Audio noise(double seconds, uint32_t seed) {
  pcm::Audio a;
  for (size_t i = 0, n = size_t(seconds * a.rate); i < n; ++i) {
    seed ^= seed << 13, seed ^= seed >> 17, seed ^= seed << 5;
    a.samples.push_back(float(seed / 4294967295.0 - 0.5));
  }
  return a;
}

TEST(Pcm, NormalisingReachesTheLevelButNeverPassesThePeakCap) {
  struct Case {
    const char* name;
    pcm::Audio audio;
    double rms, peakCap, wantRms;
  };
  pcm::Audio click = tone(1, 440, 0.001);
  click.samples[100] = 0.9f;  // one loud sample: the cap decides
  const std::vector<Case> cases = {
      {"a quiet tone comes up", tone(1, 440, 0.01), -18, -3, -18},
      {"a loud tone goes down", tone(1, 440, 0.99), -18, -3, -18},
      {"a spike holds the level under the target", click, -18, -3, -200},
  };
  for (Case c : cases) {
    SCOPED_TRACE(c.name);
    pcm::normalise(c.audio, c.rms, c.peakCap);
    pcm::Level l = pcm::measure(c.audio);
    EXPECT_LE(l.peakDb, c.peakCap + 1e-6);
    if (c.wantRms > -199)
      EXPECT_NEAR(l.rmsDb, c.wantRms, 0.01);
    else
      EXPECT_NEAR(l.peakDb, c.peakCap, 0.01);
  }
  pcm::Audio silent;
  silent.samples.assign(100, 0.f);
  pcm::normalise(silent, -18, -3);
  EXPECT_EQ(pcm::measure(silent).peakDb, -200);
}

TEST(Pcm, EdgesFadeToSilenceAndTheMiddleIsUntouched) {
  pcm::Audio a = tone(0.5, 1000, 0.5, 2);
  pcm::Audio before = a;
  pcm::fadeEdges(a, 0.004, 0.015);
  const size_t n = a.frames();
  for (int c = 0; c < 2; ++c) {
    EXPECT_EQ(a.samples[size_t(c)], 0.f);
    EXPECT_NEAR(a.samples[(n - 1) * 2 + size_t(c)], 0.f, 1e-3);
  }
  for (size_t i = size_t(0.004 * a.rate); i < n - size_t(0.015 * a.rate); ++i)
    ASSERT_EQ(a.samples[i * 2], before.samples[i * 2]) << "frame " << i;
  // No sample-to-sample jump larger than the tone's own.
  EXPECT_LE(pcm::largestStep(a, false), pcm::largestStep(before, false) + 1e-6);
  // A sound shorter than its fades still ends at silence at both ends.
  pcm::Audio tiny = tone(0.002, 1000, 0.5);
  pcm::fadeEdges(tiny, 0.004, 0.015);
  EXPECT_EQ(tiny.samples.front(), 0.f);
  EXPECT_NEAR(tiny.samples.back(), 0.f, 0.05);
}

TEST(Pcm, ALoopRunsOnFromItsEndIntoItsStartWithoutAClickOrADip) {
  // A tone whose period does not divide the loop: cut plainly, its loop point would jump.
  pcm::Audio t = tone(2.4, 441.7, 0.5);
  const size_t loopFrames = size_t(2.0 * t.rate), blend = size_t(0.3 * t.rate);
  pcm::Audio plain = t;
  plain.samples.resize(loopFrames);
  pcm::Audio looped = pcm::seamlessLoop(t, 0, loopFrames, blend, false);
  ASSERT_EQ(looped.frames(), loopFrames);
  const double ownStep = pcm::largestStep(t, false);
  EXPECT_GT(pcm::largestStep(plain, true), 3 * ownStep);  // the fault the blend mends
  EXPECT_LE(pcm::largestStep(looped, true), 1.01 * ownStep);
  // Past the blend the loop is the sound itself.
  for (size_t i = blend; i < loopFrames; ++i) ASSERT_EQ(looped.samples[i], t.samples[i]);

  // Noise blended with equal power keeps its level through the blend (a plain cross-fade of
  // unrelated noise dips by 3 dB in the middle).
  pcm::Audio n = noise(3.4, 12345);
  const size_t nLoop = size_t(3.0 * n.rate);
  auto blendLevel = [&](bool equalPower) {
    pcm::Audio l = pcm::seamlessLoop(n, 0, nLoop, blend, equalPower);
    pcm::Audio mid;
    mid.samples.assign(l.samples.begin() + long(blend / 3), l.samples.begin() + long(2 * blend / 3));
    return pcm::measure(mid).rmsDb - pcm::measure(l).rmsDb;
  };
  EXPECT_NEAR(blendLevel(true), 0, 0.5);
  EXPECT_LT(blendLevel(false), -2);

  // Stereo, from the middle of the sound (the way a tune's middle pass is cut).
  pcm::Audio s = tone(3, 440, 0.5, 2);
  pcm::Audio mid = pcm::seamlessLoop(s, size_t(s.rate), size_t(s.rate), blend, false);
  EXPECT_EQ(mid.channels, 2);
  EXPECT_EQ(mid.frames(), size_t(s.rate));
  EXPECT_LE(pcm::largestStep(mid, true), 1.01 * pcm::largestStep(s, false));
  EXPECT_THROW(pcm::seamlessLoop(s, size_t(2 * s.rate), size_t(s.rate), blend, false), std::runtime_error);
}

TEST(Pcm, TheReviewNamesEverySoundOutOfLineWithTheEffects) {
  auto effect = [](const char* name, double rms, double peak) {
    return pcm::Reviewed{name, {rms, peak}, false};
  };
  auto music = [](const char* name, double rms, double peak) {
    return pcm::Reviewed{name, {rms, peak}, true};
  };
  // Median of the effects only: -18 (music far under it neither counts nor is flagged). One more
  // effect, however loud or quiet, leaves the median at -18.
  const std::vector<pcm::Reviewed> base = {effect("a", -18, -6), effect("b", -17, -6), effect("c", -19, -6),
                                           effect("d", -18, -6), music("tune", -40, -8)};
  EXPECT_DOUBLE_EQ(pcm::effectsMedian(base), -18);
  EXPECT_TRUE(pcm::outOfLine(base, {}).empty());
  EXPECT_DOUBLE_EQ(pcm::effectsMedian({effect("a", -20, -6), effect("b", -10, -6)}), -15);
  EXPECT_EQ(pcm::effectsMedian({music("tune", -20, -6)}), -200);

  struct Case {
    pcm::Reviewed added;
    std::string problem;  // empty: in line
  };
  const std::vector<Case> cases = {
      {effect("hum", -27.9, -20), ""},  // a loop 10 dB under is allowed
      {effect("pour", -28.5, -20),
       "pour: RMS -28.5 dB, more than 10.0 dB under the effects' median -18.0 dB"},
      {effect("click", -12.5, -3), ""},
      {effect("click", -11.5, -3), "click: RMS -11.5 dB, more than 6.0 dB over the effects' median -18.0 dB"},
      {effect("camera", -18, -0.5), "camera: peaks at -0.5 dB, over -1.0 dB"},
      {music("tune", -25, 0), "tune: peaks at 0.0 dB, over -1.0 dB"},
  };
  for (const Case& c : cases) {
    std::vector<pcm::Reviewed> sounds = base;
    sounds.push_back(c.added);
    std::vector<std::string> problems = pcm::outOfLine(sounds, {});
    if (c.problem.empty())
      EXPECT_TRUE(problems.empty()) << c.added.name << ": " << (problems.empty() ? "" : problems[0]);
    else
      EXPECT_EQ(problems, std::vector<std::string>{c.problem});
  }
}

}  // namespace
