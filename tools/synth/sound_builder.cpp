// Builds every sound of the sound recipe file into MP3s:
//   zorvik_sounds --tunes DIR --out DIR [--work DIR] [--jobs N] RECIPE
// Recipe lines: PATH.mp3 = sox EFFECTS...            (sox synthesizes from silence)
//               PATH.mp3 = say VOICE SPEED PITCH TEXT... [| SOX EFFECTS...]   (espeak-ng)
//               PATH.mp3 = tune NAME                  (NAME.tune rendered by our synthesizer)
// Tools run without a shell; sox runs in its repeatable mode so noise is the same every build.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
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

#include "synth.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
constexpr int kRate = 44100;

struct SoundRecipe {
  std::string output, where, kind;
  std::vector<std::string> args, effects;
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
    if (r.args.empty()) throw std::runtime_error(r.where + ": no kind");
    r.kind = r.args.front();
    r.args.erase(r.args.begin());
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

bool writeIfChanged(const std::string& path, const std::string& bytes) {
  if (fs::exists(path) && readFile(path) == bytes) return false;
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path + ".tmp", std::ios::binary) << bytes;
  fs::rename(path + ".tmp", path);
  return true;
}

// Makes one sound as a WAV in `wav`.
void makeWav(const SoundRecipe& r, const std::string& tunes, const std::string& wav, const std::string& tmp) {
  std::vector<std::string> sox{"sox", "-V1", "-R"};
  if (r.kind == "sox") {
    std::vector<std::string> cmd = sox;
    for (auto s : {"-n", "-r", "44100", "-c", "1", "-b", "16"}) cmd.push_back(s);
    cmd.push_back(wav);
    cmd.insert(cmd.end(), r.args.begin(), r.args.end());
    run(cmd, r.where);
  } else if (r.kind == "say") {
    if (r.args.size() < 4) throw std::runtime_error(r.where + ": want 'say VOICE SPEED PITCH TEXT...'");
    std::string text;
    for (size_t i = 3; i < r.args.size(); ++i) text += (i > 3 ? " " : "") + r.args[i];
    std::string spoken = tmp + ".voice.wav";
    run({"espeak-ng", "-v", r.args[0], "-s", r.args[1], "-p", r.args[2], "-w", spoken, text}, r.where);
    std::vector<std::string> cmd = sox;
    cmd.push_back(spoken);
    for (auto s : {"-r", "44100", "-c", "1", "-b", "16"}) cmd.push_back(s);
    cmd.push_back(wav);
    cmd.insert(cmd.end(), r.effects.begin(), r.effects.end());
    run(cmd, r.where);
    fs::remove(spoken);
  } else if (r.kind == "tune") {
    if (r.args.size() != 1) throw std::runtime_error(r.where + ": want 'tune NAME'");
    std::string file = tunes + "/" + r.args[0] + ".tune";
    if (!fs::exists(file)) throw std::runtime_error(r.where + ": tune " + file + " not found");
    synth::Tune tune = synth::parseTune(readFile(file), file);
    std::ofstream(wav, std::ios::binary) << synth::wavBytes(synth::render(tune, kRate), kRate);
  } else {
    throw std::runtime_error(r.where + ": unknown kind \"" + r.kind + "\"");
  }
}

void makeSound(const SoundRecipe& r, const std::string& tunes, const std::string& out,
               const std::string& work, std::atomic<int>& written) {
  std::string tmp = work + "/" + std::to_string(std::hash<std::string>{}(r.output));
  std::string wav = tmp + ".wav", mp3 = tmp + ".mp3";
  makeWav(r, tunes, wav, tmp);
  // Mono, fixed bit rate and no tags: the same WAV gives the same MP3 bytes.
  run({"lame", "--quiet", "--noreplaygain", "-m", "m", "-b", "96", wav, mp3}, r.where);
  std::string bytes = readFile(mp3);
  if (bytes.empty()) throw std::runtime_error(r.where + ": " + r.output + " came out empty");
  written += writeIfChanged(out + "/" + r.output, bytes);
  fs::remove(wav);
  fs::remove(mp3);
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
    if (recipeFile.empty() || !opt.count("out") || !opt.count("tunes"))
      throw std::runtime_error("usage: zorvik_sounds --tunes DIR --out DIR [--work DIR] [--jobs N] RECIPE");
    std::vector<SoundRecipe> recipes = readRecipes(recipeFile);
    // Intermediate WAVs go to the work folder (never into the shipped resources).
    std::string work =
        opt.count("work")
            ? opt["work"]
            : (fs::temp_directory_path() / ("zorvik-sounds-" + std::to_string(getpid()))).string();
    fs::create_directories(work);
    int jobs = opt.count("jobs") ? std::stoi(opt["jobs"]) : int(std::thread::hardware_concurrency());
    std::atomic<size_t> next{0};
    std::atomic<int> written{0};
    std::mutex m;
    std::string error;
    auto worker = [&] {
      for (size_t i; (i = next++) < recipes.size();) {
        try {
          makeSound(recipes[i], opt["tunes"], opt["out"], work, written);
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
    std::printf("sounds: %zu sounds, %d written\n", recipes.size(), written.load());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zorvik_sounds: error: %s\n", e.what());
    return 1;
  }
}
