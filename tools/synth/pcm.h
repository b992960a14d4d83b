#pragma once
// Sample-level finishing of the game's sounds: WAV in and out, loudness, seamless loops and
// click-free edges. Everything is plain arithmetic, so the same input gives the same bytes.
#include <string>
#include <vector>

namespace pcm {

struct Audio {
  int rate = 44100;
  int channels = 1;
  std::vector<float> samples;  // interleaved, -1..1
  size_t frames() const { return channels ? samples.size() / size_t(channels) : 0; }
  double seconds() const { return rate ? double(frames()) / rate : 0; }
};

// Reads 16-bit or 32-bit float PCM WAV bytes; throws std::runtime_error naming `where`.
Audio readWav(const std::string& bytes, const std::string& where);
// 16-bit PCM WAV bytes (samples clamped).
std::string wavBytes(const Audio& audio);

struct Level {
  double rmsDb = -200;   // over the whole sound, all channels
  double peakDb = -200;  // largest sample
};
Level measure(const Audio& audio);

void gainDb(Audio& audio, double db);

// Scales the sound so its RMS is `rmsDb`, but never so loud that a sample passes `peakDb`.
void normalise(Audio& audio, double rmsDb, double peakDb);

// Fades the first `inSeconds` and last `outSeconds` in and out (raised cosine), so the sound
// starts and ends at silence.
void fadeEdges(Audio& audio, double inSeconds, double outSeconds);

// Cuts a loop of `frames` frames starting at `from`, so that its end runs on into its start:
// the first `blend` frames are blended from what follows the loop (audio past from + frames)
// into the loop's own start. Needs from + frames + blend frames. `equalPower` for unrelated
// material (noise); otherwise a straight cross-fade (material that repeats itself).
Audio seamlessLoop(const Audio& audio, size_t from, size_t frames, size_t blend, bool equalPower);

// The largest jump between two neighbouring samples of one channel, including the jump from
// the last frame back to the first when `looped` (a click shows as a jump far above the rest).
double largestStep(const Audio& audio, bool looped);

// One finished sound as the loudness review sees it.
struct Reviewed {
  std::string name;
  Level level;
  bool music = false;  // left out of the effects' median and of their band
};
struct Band {
  double peakLimit = -1;        // no sound peaks above it
  double under = 10, over = 6;  // an effect's RMS stays this close to the effects' median
};
// The median RMS of the effects (-200 when there are none).
double effectsMedian(const std::vector<Reviewed>& sounds);
// One line for every sound out of line, naming it and what is wrong.
std::vector<std::string> outOfLine(const std::vector<Reviewed>& sounds, const Band& band);

}  // namespace pcm
