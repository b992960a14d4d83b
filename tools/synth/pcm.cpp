/*
 * Decodes WAV bytes into float samples, measures and reshapes them, and encodes them as 16-bit WAV
 * again. The functions share no state: gainDb, normalise and fadeEdges change the Audio they are
 * given, while seamlessLoop returns a new one. Channel c of frame f sits at samples[f * channels +
 * c]. Levels are dB relative to a sample value of 1, with -200 standing for silence; measure
 * produces them, and normalise, effectsMedian and outOfLine work from them.
 */
#include "pcm.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace pcm {
namespace {

// The caller checks that four bytes exist at `at`. Going through uint8_t stops a byte above 127
// from sign-extending over the others; 44 AC 00 00 (hex) reads as 44100.
uint32_t le32(const std::string& b, size_t at) {
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
         uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t le16(const std::string& b, size_t at) { return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); }

// 1 gives 0 dB and 0.5 about -6; zero gets a finite floor because its logarithm is minus infinity.
double toDb(double v) { return v > 0 ? 20 * std::log10(v) : -200; }

}  // namespace

Audio readWav(const std::string& b, const std::string& where) {
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0)
    throw std::runtime_error(where + ": not a WAV file");
  Audio a;
  int format = 0, bits = 0;
  bool haveFormat = false;
  for (size_t at = 12; at + 8 <= b.size();) {
    std::string id = b.substr(at, 4);
    size_t size = le32(b, at + 4), body = at + 8;
    // body never passes the end here, so the subtraction cannot wrap. With 1044 bytes and data
    // starting at 44, a claimed size of 0xffffffff becomes 1000.
    if (body + size > b.size()) size = b.size() - body;  // streamed writers may leave sizes open
    if (id == "fmt " && size >= 16) {
      format = le16(b, body);
      a.channels = le16(b, body + 2);
      a.rate = int(le32(b, body + 4));
      bits = le16(b, body + 14);
      if (format == 0xfffe && size >= 26) format = le16(b, body + 24);  // extensible: its sub-format
      haveFormat = true;
    } else if (id == "data") {
      if (!haveFormat || a.channels < 1) throw std::runtime_error(where + ": WAV data before its format");
      if (format == 1 && bits == 16) {
        for (size_t i = 0; i + 2 <= size; i += 2) a.samples.push_back(int16_t(le16(b, body + i)) / 32768.f);
      } else if (format == 3 && bits == 32) {
        for (size_t i = 0; i + 4 <= size; i += 4) {
          uint32_t u = le32(b, body + i);
          float f;
          std::memcpy(&f, &u, 4);
          a.samples.push_back(f);
        }
      } else {
        throw std::runtime_error(where + ": WAV must be 16-bit or float PCM");
      }
      // Drops a trailing partial frame: 5 stereo samples become 4.
      a.samples.resize(a.frames() * size_t(a.channels));
      return a;
    }
    // Chunks are padded to an even length, so a 5-byte chunk advances by 6.
    at = body + size + (size & 1);
  }
  throw std::runtime_error(where + ": WAV without data");
}

std::string wavBytes(const Audio& a) {
  std::string b;
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) b += char((v >> (8 * i)) & 255);
  };
  auto u16 = [&](uint16_t v) { b += char(v & 255), b += char(v >> 8); };
  uint32_t data = uint32_t(a.samples.size() * 2);
  b += "RIFF";
  // The RIFF size leaves out its own first 8 bytes, so the 44-byte header counts as 36.
  u32(36 + data);
  b += "WAVEfmt ";
  u32(16), u16(1), u16(uint16_t(a.channels)), u32(uint32_t(a.rate));
  u32(uint32_t(a.rate * a.channels * 2)), u16(uint16_t(a.channels * 2)), u16(16);
  b += "data";
  u32(data);
  for (float s : a.samples) u16(uint16_t(int16_t(std::lround(std::clamp(s, -1.f, 1.f) * 32767))));
  return b;
}

Level measure(const Audio& a) {
  double sum = 0, peak = 0;
  for (float s : a.samples) {
    sum += double(s) * s;
    peak = std::max(peak, double(std::fabs(s)));
  }
  Level l;
  if (!a.samples.empty()) l.rmsDb = toDb(std::sqrt(sum / double(a.samples.size())));
  l.peakDb = toDb(peak);
  return l;
}

void gainDb(Audio& a, double db) {
  float g = float(std::pow(10.0, db / 20));
  for (float& s : a.samples) s *= g;
}

void normalise(Audio& a, double rmsDb, double peakDb) {
  Level l = measure(a);
  if (l.peakDb <= -199) return;  // silence stays silence
  // The smaller gain wins, so the peak cap can leave the RMS short: RMS -20 and peak -4 with
  // targets -18 and -3 gives +1 dB, not +2.
  gainDb(a, std::min(rmsDb - l.rmsDb, peakDb - l.peakDb));
}

void fadeEdges(Audio& a, double inSeconds, double outSeconds) {
  const size_t n = a.frames(), ch = size_t(a.channels);
  auto ramp = [&](size_t frames, bool atStart) {
    // Each ramp gets at most half the sound, so the two never overlap on a short one. A ramp of 4
    // frames has gains of about 0, 0.15, 0.5 and 0.85, counted inwards from the edge.
    frames = std::min(frames, n / 2);
    for (size_t i = 0; i < frames; ++i) {
      float g = float(0.5 - 0.5 * std::cos(M_PI * double(i) / double(frames)));
      size_t f = atStart ? i : n - 1 - i;
      for (size_t c = 0; c < ch; ++c) a.samples[f * ch + c] *= g;
    }
  };
  ramp(size_t(inSeconds * a.rate), true);
  ramp(size_t(outSeconds * a.rate), false);
}

// The output's first frame is almost wholly source frame from + frames, the one that naturally
// follows the output's last frame, so the wrap continues the sound. Over `blend` frames it then
// moves to the loop's own start.
Audio seamlessLoop(const Audio& a, size_t from, size_t frames, size_t blend, bool equalPower) {
  if (blend > frames || from + frames + blend > a.frames())
    throw std::runtime_error("loop: the sound is too short for its loop and blend");
  const size_t ch = size_t(a.channels);
  Audio out;
  out.rate = a.rate;
  out.channels = a.channels;
  out.samples.assign(a.samples.begin() + long(from * ch), a.samples.begin() + long((from + frames) * ch));
  for (size_t i = 0; i < blend; ++i) {
    double t = (double(i) + 0.5) / double(blend);
    // Sine and cosine weights have squares summing to 1, which holds the power of unrelated
    // material; the straight weights themselves sum to 1, which leaves matching material
    // unchanged.
    double own = equalPower ? std::sin(t * M_PI / 2) : t, after = equalPower ? std::cos(t * M_PI / 2) : 1 - t;
    for (size_t c = 0; c < ch; ++c)
      out.samples[i * ch + c] =
          float(own * a.samples[(from + i) * ch + c] + after * a.samples[(from + frames + i) * ch + c]);
  }
  return out;
}

double largestStep(const Audio& a, bool looped) {
  const size_t n = a.frames(), ch = size_t(a.channels);
  double step = 0;
  for (size_t c = 0; c < ch; ++c) {
    for (size_t i = 1; i < n; ++i)
      step = std::max(step, double(std::fabs(a.samples[i * ch + c] - a.samples[(i - 1) * ch + c])));
    if (looped && n > 1) step = std::max(step, double(std::fabs(a.samples[c] - a.samples[(n - 1) * ch + c])));
  }
  return step;
}

double effectsMedian(const std::vector<Reviewed>& sounds) {
  std::vector<double> rms;
  for (const Reviewed& r : sounds)
    if (!r.music) rms.push_back(r.level.rmsDb);
  if (rms.empty()) return -200;
  std::sort(rms.begin(), rms.end());
  size_t mid = rms.size() / 2;
  // An even count averages the middle two: -20 and -18 give -19.
  return rms.size() % 2 ? rms[mid] : (rms[mid - 1] + rms[mid]) / 2;
}

// Music is checked for its peak only, and one effect can yield two lines. Values exactly on a
// limit pass: with a median of -18, under 10 and over 6, RMS from -28 to -12 is accepted.
std::vector<std::string> outOfLine(const std::vector<Reviewed>& sounds, const Band& band) {
  const double median = effectsMedian(sounds);
  std::vector<std::string> problems;
  auto db = [](double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f dB", v);
    return std::string(text);
  };
  for (const Reviewed& r : sounds) {
    if (r.level.peakDb > band.peakLimit)
      problems.push_back(r.name + ": peaks at " + db(r.level.peakDb) + ", over " + db(band.peakLimit));
    if (r.music) continue;
    if (r.level.rmsDb < median - band.under)
      problems.push_back(r.name + ": RMS " + db(r.level.rmsDb) + ", more than " + db(band.under) +
                         " under the effects' median " + db(median));
    if (r.level.rmsDb > median + band.over)
      problems.push_back(r.name + ": RMS " + db(r.level.rmsDb) + ", more than " + db(band.over) +
                         " over the effects' median " + db(median));
  }
  return problems;
}

}  // namespace pcm
