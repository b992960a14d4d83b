// Builds every sound of the sound recipe file into MP3s and lists them with their loudness:
//   zorvik_sounds --tunes DIR --soundfont SF2 --out DIR [--list FILE] [--work DIR] [--jobs N] RECIPE
// Recipe lines: PATH.mp3 = [loop] sox EFFECTS...            (sox synthesizes from silence)
//               PATH.mp3 = [loop] flite VOICE PACE PITCH RANGE TEXT... [| SOX EFFECTS...]
//               PATH.mp3 = tune NAME          (NAME.tune played by the soundfont renderer)
// Every effect is brought to one loudness; a `loop` is cut to loop without a seam and sits a
// little under the others (a hum under the play). Tools run without a shell; sox runs in its
// repeatable mode so noise is the same every build.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "pcm.h"
#include "tune.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
constexpr int kRate = 44100;

// Loudness (RMS dBFS) before encoding. Effects share one level; loops hum under it; the music
// sits well under the effects so a tap is always heard over it.
constexpr double kEffectRms = -18;
constexpr double kLoopRms = -24;
constexpr double kMusicRms = -25;
constexpr double kPeakCap = -3;  // leaves room for the encoder's overshoot
// What every finished MP3 must keep to; the build fails otherwise.
constexpr double kPeakLimit = -1;
constexpr double kUnderMedian = 10, kOverMedian = 6;
constexpr double kShortestTune = 40;
// Edges: a short ramp at each end of every sound that is not a loop.
constexpr double kFadeIn = 0.004, kFadeOut = 0.015;
constexpr double kTail = 0.03;
constexpr double kLoopBlend = 0.3;  // seconds blended across a loop point
constexpr int kTunePasses = 3;      // the loop is cut from the middle pass, tails and all

struct SoundRecipe {
  std::string output, where, kind;
  bool loop = false;
  std::vector<std::string> args, effects;
  bool isMusic() const { return kind == "tune"; }
};

struct Made {
  double seconds = 0;
  pcm::Level level;
};

struct Options {
  std::string tunes, soundfont, out, work;
};

std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

std::vector<std::string> words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

std::vector<SoundRecipe> readRecipes(const std::string& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error(file + ": cannot read sound recipes");
  std::vector<SoundRecipe> all;
  int n = 0;
  for (std::string line; std::getline(in, line);) {
    ++n;
    std::string t = trim(line);
    if (t.empty() || t[0] == '#') continue;
    SoundRecipe r;
    r.where = file + ":" + std::to_string(n);
    size_t eq = t.find(" = ");
    if (eq == std::string::npos) throw std::runtime_error(r.where + ": expected 'PATH = KIND ...'");
    r.output = trim(t.substr(0, eq));
    std::string rest = t.substr(eq + 3);
    if (size_t bar = rest.find(" | "); bar != std::string::npos) {
      r.effects = words(rest.substr(bar + 3));
      rest = rest.substr(0, bar);
    }
    r.args = words(rest);
    if (!r.args.empty() && r.args.front() == "loop") {
      r.loop = true;
      r.args.erase(r.args.begin());
    }
    if (r.args.empty()) throw std::runtime_error(r.where + ": no kind");
    r.kind = r.args.front();
    r.args.erase(r.args.begin());
    if (r.loop && r.isMusic()) throw std::runtime_error(r.where + ": tunes always loop; drop 'loop'");
    for (const auto& other : all)
      if (other.output == r.output) throw std::runtime_error(r.where + ": " + r.output + " is made twice");
    all.push_back(std::move(r));
  }
  return all;
}

void run(const std::vector<std::string>& argv, const std::string& where) {
  std::vector<char*> raw;
  for (const auto& a : argv) raw.push_back(const_cast<char*>(a.c_str()));
  raw.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, raw[0], nullptr, nullptr, raw.data(), environ) != 0)
    throw std::runtime_error(where + ": cannot start " + argv[0] + " (is it installed?)");
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error(where + ": " + argv[0] + " failed");
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  if (!out) throw std::runtime_error(path + ": cannot write");
}

bool writeIfChanged(const std::string& path, const std::string& bytes) {
  if (fs::exists(path) && readFile(path) == bytes) return false;
  if (fs::path(path).has_parent_path()) fs::create_directories(fs::path(path).parent_path());
  writeFile(path + ".tmp", bytes);
  fs::rename(path + ".tmp", path);
  return true;
}

const std::vector<std::string> kSox{"sox", "-V1", "-R"};
const std::vector<std::string> kMonoWav{"-r", "44100", "-c", "1", "-b", "16"};

std::vector<std::string> join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::string textFrom(const std::vector<std::string>& args, size_t first) {
  std::string text;
  for (size_t i = first; i < args.size(); ++i) text += (i > first ? " " : "") + args[i];
  return text;
}

// A spoken line through sox (to the game's rate, then the recipe's effects).
void speak(const SoundRecipe& r, const std::vector<std::string>& speaker, const std::string& spoken,
           const std::string& wav) {
  run(speaker, r.where);
  run(join(join(join(kSox, {spoken}), kMonoWav), join({wav}, r.effects)), r.where);
  fs::remove(spoken);
}

// The tune as MIDI through the soundfont renderer, then one pass cut out as a seamless loop.
pcm::Audio renderTune(const SoundRecipe& r, const Options& o, const std::string& tmp) {
  if (r.args.size() != 1) throw std::runtime_error(r.where + ": want 'tune NAME'");
  std::string file = o.tunes + "/" + r.args[0] + ".tune";
  if (!fs::exists(file)) throw std::runtime_error(r.where + ": tune " + file + " not found");
  tune::Tune t = tune::parse(readFile(file), file);
  if (t.seconds() < kShortestTune)
    throw std::runtime_error(file + ": the tune lasts " + std::to_string(t.seconds()) + " s; a loop needs " +
                             std::to_string(int(kShortestTune)) + " s or more");
  std::string mid = tmp + ".mid", rendered = tmp + ".tune.wav";
  writeFile(mid, tune::midiBytes(t, kTunePasses));
  // No audio or MIDI drivers, no shell; float output, so nothing is dithered or clipped.
  run({"fluidsynth",          "-n", "-i",    "-q", "-C",  "0",  "-R",     "1",         "-g", "0.5", "-r",
       std::to_string(kRate), "-O", "float", "-T", "wav", "-F", rendered, o.soundfont, mid},
      r.where);
  pcm::Audio a = pcm::readWav(readFile(rendered), rendered);
  fs::remove(mid);
  fs::remove(rendered);
  size_t pass = size_t(std::llround(t.seconds() * a.rate));
  return pcm::seamlessLoop(a, pass, pass, size_t(kLoopBlend * a.rate), false);
}

pcm::Audio makeAudio(const SoundRecipe& r, const Options& o, const std::string& tmp) {
  std::string wav = tmp + ".wav";
  if (r.kind == "sox") {
    run(join(join(join(kSox, {"-n"}), kMonoWav), join({wav}, r.args)), r.where);
  } else if (r.kind == "flite") {
    // Pace (1 as recorded, larger is slower), mean pitch and pitch range in Hz.
    if (r.args.size() < 5)
      throw std::runtime_error(r.where + ": want 'flite VOICE PACE PITCH RANGE TEXT...'");
    std::string spoken = tmp + ".voice.wav";
    speak(r,
          {"flite", "-voice", r.args[0], "--setf", "duration_stretch=" + r.args[1], "--setf",
           "int_f0_target_mean=" + r.args[2], "--setf", "int_f0_target_stddev=" + r.args[3], "-t",
           textFrom(r.args, 4), "-o", spoken},
          spoken, wav);
  } else if (r.kind == "tune") {
    return renderTune(r, o, tmp);
  } else {
    throw std::runtime_error(r.where + ": unknown kind \"" + r.kind + "\"");
  }
  pcm::Audio a = pcm::readWav(readFile(wav), wav);
  fs::remove(wav);
  if (r.loop) {
    size_t blend = size_t(kLoopBlend * a.rate);
    if (a.frames() < 3 * blend) throw std::runtime_error(r.where + ": a loop needs at least 1 s of sound");
    return pcm::seamlessLoop(a, 0, a.frames() - blend, blend, true);
  }
  return a;
}

Made makeSound(const SoundRecipe& r, const Options& o, std::atomic<int>& written) {
  std::string tmp = o.work + "/" + std::to_string(std::hash<std::string>{}(r.output));
  pcm::Audio a = makeAudio(r, o, tmp);
  if (pcm::measure(a).peakDb <= -199) throw std::runtime_error(r.where + ": " + r.output + " is silent");
  if (!r.loop && !r.isMusic()) pcm::fadeEdges(a, kFadeIn, kFadeOut);
  pcm::normalise(a, r.isMusic() ? kMusicRms : r.loop ? kLoopRms : kEffectRms, kPeakCap);
  const Made sound{a.seconds(), pcm::measure(a)};
  // A little silence after a one-shot: a decoder that drops the last frame then drops nothing
  // that sounds (it would cut the sound off with a click).
  if (!r.loop && !r.isMusic())
    a.samples.resize(a.samples.size() + size_t(kTail * a.rate) * size_t(a.channels), 0.f);
  std::string wav = tmp + ".final.wav", mp3 = tmp + ".mp3", back = tmp + ".back.wav";
  writeFile(wav, pcm::wavBytes(a));
  // Fixed bit rate and no ID3 tags: the same WAV gives the same MP3 bytes. The encoder's info
  // frame stays: it tells the decoder its delay and padding, so loops play without a gap.
  std::vector<std::string> lame{"lame", "--quiet", "--noreplaygain"};
  if (r.isMusic())
    lame = join(lame, {"-m", "j", "-b", "128"});
  else
    lame = join(lame, {"-m", "m", "-b", "96"});
  run(join(lame, {wav, mp3}), r.where);
  std::string bytes = readFile(mp3);
  if (bytes.empty()) throw std::runtime_error(r.where + ": " + r.output + " came out empty");
  // What the player will hear: the MP3 decoded again.
  run(join(kSox, {mp3, "-b", "16", back}), r.where);
  pcm::Audio heard = pcm::readWav(readFile(back), back);
  written += writeIfChanged(o.out + "/" + r.output, bytes);
  for (const auto& f : {wav, mp3, back}) fs::remove(f);
  // Length and loudness of the sound itself (without the silences around it, which on the
  // shortest sounds would lower the figure); peaks as decoded, which can overshoot.
  Made result = sound;
  result.level.peakDb = std::max(result.level.peakDb, pcm::measure(heard).peakDb);
  return result;
}

// Fails naming every sound that is out of line, and writes the list of every sound.
void review(const std::vector<SoundRecipe>& recipes, const std::vector<Made>& made,
            const std::string& listFile) {
  std::vector<pcm::Reviewed> sounds;
  for (size_t i = 0; i < recipes.size(); ++i)
    sounds.push_back({recipes[i].output, made[i].level, recipes[i].isMusic()});
  std::ostringstream list;
  list
      << "# Every sound of the game: length, loudness (RMS, dBFS) and peak (dBFS, as decoded from the MP3).\n"
      << "# Effects' median RMS " << std::lround(pcm::effectsMedian(sounds) * 10) / 10.0 << " dB.\n";
  for (size_t i = 0; i < recipes.size(); ++i) {
    const SoundRecipe& r = recipes[i];
    char line[512];
    std::snprintf(line, sizeof line, "%-44s %7.2f s  RMS %6.1f dB  peak %5.1f dB  %s\n", r.output.c_str(),
                  made[i].seconds, made[i].level.rmsDb, made[i].level.peakDb,
                  r.isMusic() ? "music"
                  : r.loop    ? "loop"
                              : "effect");
    list << line;
  }
  if (!listFile.empty()) writeIfChanged(listFile, list.str());
  std::string problems;
  for (const std::string& p : pcm::outOfLine(sounds, {kPeakLimit, kUnderMedian, kOverMedian}))
    problems += "\n  " + p;
  if (!problems.empty()) throw std::runtime_error("sounds out of line:" + problems);
}

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, std::string> opt;
  std::string recipeFile;
  for (int i = 1; i < argc; ++i) {
    std::string s = argv[i];
    if (s.rfind("--", 0) == 0 && i + 1 < argc)
      opt[s.substr(2)] = argv[++i];
    else
      recipeFile = s;
  }
  try {
    if (recipeFile.empty() || !opt.count("out") || !opt.count("tunes") || !opt.count("soundfont"))
      throw std::runtime_error(
          "usage: zorvik_sounds --tunes DIR --soundfont SF2 --out DIR [--list FILE] [--work DIR] [--jobs N] "
          "RECIPE");
    std::vector<SoundRecipe> recipes = readRecipes(recipeFile);
    Options o{opt["tunes"], opt["soundfont"], opt["out"], ""};
    if (!fs::exists(o.soundfont)) throw std::runtime_error(o.soundfont + ": soundfont not found");
    // Intermediate files go to the work folder (never into the shipped resources).
    o.work = opt.count("work")
                 ? opt["work"]
                 : (fs::temp_directory_path() / ("zorvik-sounds-" + std::to_string(getpid()))).string();
    fs::create_directories(o.work);
    int jobs = opt.count("jobs") ? std::stoi(opt["jobs"]) : int(std::thread::hardware_concurrency());
    std::vector<Made> made(recipes.size());
    std::atomic<size_t> next{0};
    std::atomic<int> written{0};
    std::mutex m;
    std::string error;
    auto worker = [&] {
      for (size_t i; (i = next++) < recipes.size();) {
        try {
          made[i] = makeSound(recipes[i], o, written);
        } catch (const std::exception& e) {
          std::lock_guard lock(m);
          if (error.empty()) error = e.what();
        }
      }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < std::max(1, jobs); ++t) threads.emplace_back(worker);
    for (auto& t : threads) t.join();
    if (!error.empty()) throw std::runtime_error(error);
    review(recipes, made, opt.count("list") ? opt["list"] : "");
    std::printf("sounds: %zu sounds, %d written\n", recipes.size(), written.load());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zorvik_sounds: error: %s\n", e.what());
    return 1;
  }
}
