// Random play: opens registered screens in the real binary, headless, and plays a few hundred
// random steps on each (taps, drags, holds, pinches, turns, the back key, tilt), from fixed seeds.
// A run fails on a crash (a signal), a hang (the CPU limit below), a sanitizer report, a step the
// binary refuses, or touches still held back once the play has settled.
//
//   zorvik_monkey --zorvik BIN --work DIR [--part I --parts N] [--steps N] [--rounds N] [--seed N]
//                 [--screen NAME]
//
// Screens are dealt round-robin into N parts, so ctest can run the parts side by side. Each
// screen plays --rounds runs, each from its own seed on its own device shape. Every script is kept in
// DIR (NAME-ROUND.script) with its output, to replay a failure by hand.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Shape {
  const char* name;
  int width, height;
};
// The device shapes the e2e scripts run on; each screen gets one, by its seed.
const Shape kShapes[] = {
    {"phone", 720, 1280}, {"tall-phone", 720, 1560}, {"tablet", 768, 1024}, {"1080x2340", 1080, 2340}};

// A CPU-bound endless loop in a frame is a hang; a whole run of random play takes a few seconds.
constexpr rlim_t kCpuSecondsPerRun = 60;

// Portable draws from the raw generator (the standard distributions differ between libraries).
class Dice {
 public:
  explicit Dice(uint32_t seed) : gen_(seed) {}
  double unit() { return double(gen_()) / 4294967296.0; }  // [0, 1)
  double between(double lo, double hi) { return lo + (hi - lo) * unit(); }
  int below(int n) { return int(unit() * n); }

 private:
  std::mt19937 gen_;
};

std::string fixed(double v, int digits = 2) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*f", digits, v);
  return buf;
}

// One random step a line, then a settling wait and the check that touches reach the game again.
std::string randomScript(Dice& dice, const Shape& shape, int steps) {
  // Visible-area points: the design width stretched to the frame's aspect ratio.
  const double visibleW = 640, visibleH = 640.0 * shape.height / shape.width;
  auto px = [&] { return std::to_string(dice.below(shape.width)); };
  auto py = [&] { return std::to_string(dice.below(shape.height)); };
  std::ostringstream s;
  s << "wait 1\n";  // the entrance starts
  for (int i = 0; i < steps; ++i) {
    int roll = dice.below(100);
    if (roll < 34) {
      s << "tap-at " << fixed(dice.between(0, visibleW)) << ' ' << fixed(dice.between(0, visibleH)) << '\n';
    } else if (roll < 54) {
      s << "drag-at " << px() << ' ' << py() << ' ' << px() << ' ' << py() << ' '
        << fixed(dice.between(0.05, 0.6)) << '\n';
    } else if (roll < 62) {
      s << "hold-at " << px() << ' ' << py() << ' ' << fixed(dice.between(0.1, 1.2)) << '\n';
    } else if (roll < 67) {
      s << "pinch root " << fixed(dice.between(0.4, 2.5)) << ' ' << fixed(dice.between(0.1, 0.6)) << '\n';
    } else if (roll < 71) {
      s << "turn root " << fixed(dice.between(-180, 180), 1) << ' ' << fixed(dice.between(0.1, 0.6)) << '\n';
    } else if (roll < 74) {
      s << "back\n";
    } else if (roll < 88) {
      // A device held in the hand: mostly gravity, some shake.
      s << "tilt " << fixed(dice.between(-1, 1)) << ' ' << fixed(dice.between(-1, 1)) << ' '
        << fixed(dice.between(-1, 0.2)) << '\n';
    } else {
      s << "wait " << fixed(dice.between(0.05, 0.8)) << '\n';
    }
  }
  // Whatever the play started (a dialog, a transition, an animation that holds input) has ended.
  s << "wait 10\nexpect-input on\n";
  return s.str();
}

uint32_t seedFor(const std::string& screen, uint32_t base) {
  uint32_t h = 2166136261u;  // FNV-1a: stable across runs and builds
  for (unsigned char c : screen) h = (h ^ c) * 16777619u;
  return h ^ base;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the binary with its output in files; the exit status as waitpid gives it.
int runGame(const std::vector<std::string>& argv, const std::string& out, const std::string& err) {
  pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int in = ::open("/dev/null", O_RDONLY);
    if (o < 0 || e < 0 || in < 0) ::_exit(120);
    ::dup2(o, 1), ::dup2(e, 2), ::dup2(in, 0);
    rlimit cpu{kCpuSecondsPerRun, kCpuSecondsPerRun + 5};
    ::setrlimit(RLIMIT_CPU, &cpu);
    std::vector<char*> list;
    for (const auto& a : argv) list.push_back(const_cast<char*>(a.c_str()));
    list.push_back(nullptr);
    ::execv(list[0], list.data());
    ::_exit(121);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

bool sanitizerSpoke(const std::string& text) {
  for (const char* mark :
       {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "WARNING: ThreadSanitizer"}) {
    if (text.find(mark) != std::string::npos) return true;
  }
  return false;
}

std::string lastLines(const std::string& text, int n) {
  size_t at = text.size();
  while (n-- > 0 && at > 0) {
    size_t nl = text.rfind('\n', at - 1 - (at == text.size() && text.back() == '\n' ? 1 : 0));
    if (nl == std::string::npos) return text;
    at = nl;
  }
  return text.substr(at);
}

}  // namespace

int main(int argc, char** argv) {
  std::string zorvik, work, only;
  int part = 0, parts = 1, steps = 250, rounds = 1;
  uint32_t base = 1;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string k = argv[i], v = argv[i + 1];
    if (k == "--zorvik")
      zorvik = v;
    else if (k == "--work")
      work = v;
    else if (k == "--part")
      part = std::atoi(v.c_str());
    else if (k == "--parts")
      parts = std::max(1, std::atoi(v.c_str()));
    else if (k == "--steps")
      steps = std::atoi(v.c_str());
    else if (k == "--rounds")
      rounds = std::max(1, std::atoi(v.c_str()));
    else if (k == "--seed")
      base = uint32_t(std::strtoul(v.c_str(), nullptr, 10));
    else if (k == "--screen")
      only = v;
    else {
      std::fprintf(stderr, "monkey: unknown option %s\n", k.c_str());
      return 2;
    }
  }
  if (zorvik.empty() || work.empty()) {
    std::fprintf(stderr, "monkey: needs --zorvik BIN and --work DIR\n");
    return 2;
  }
  std::error_code ec;
  std::filesystem::remove_all(work, ec);
  std::filesystem::create_directories(work);
  work = std::filesystem::absolute(work).string() + "/";

  std::vector<std::string> screens;
  if (!only.empty()) {
    screens.push_back(only);
  } else {
    int status = runGame({zorvik, "--list-screens"}, work + "screens.txt", work + "screens.err");
    std::istringstream names(readFile(work + "screens.txt"));
    std::vector<std::string> all;
    for (std::string name; std::getline(names, name);)
      if (!name.empty()) all.push_back(name);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || all.empty()) {
      std::fprintf(stderr, "monkey: %s --list-screens gave no screens\n", zorvik.c_str());
      return 1;
    }
    for (size_t i = 0; i < all.size(); ++i)
      if (int(i % size_t(parts)) == part) screens.push_back(all[i]);
  }

  int failures = 0;
  for (int round = 0; round < rounds; ++round)
    for (const std::string& screen : screens) {
      uint32_t seed = seedFor(screen, base + uint32_t(round));
      Dice dice(seed);
      const Shape& shape = kShapes[(seed + uint32_t(round)) % (sizeof kShapes / sizeof kShapes[0])];
      std::string run = work + screen + "-" + std::to_string(round);
      std::string script = run + ".script";
      std::ofstream(script) << "# monkey: --seed " << seed << " --device " << shape.name << " --screen "
                            << screen << "\n"
                            << randomScript(dice, shape, steps);
      std::string out = run + ".out", err = run + ".err";
      int status = runGame({zorvik, "--headless", "--seed", std::to_string(seed), "--device", shape.name,
                            "--screen", screen, "--script", script, "--shots", work + "shots"},
                           out, err);
      std::string errors = readFile(err);
      std::string verdict;
      if (WIFSIGNALED(status)) {
        int sig = WTERMSIG(status);
        verdict = sig == SIGXCPU || sig == SIGKILL
                      ? "hang: over " + std::to_string(kCpuSecondsPerRun) + " s of CPU"
                      : std::string("crash: ") + strsignal(sig);
      } else if (sanitizerSpoke(errors)) {
        verdict = "sanitizer report";
      } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        verdict = "exit " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
      }
      if (verdict.empty()) {
        std::printf("monkey: %-28s %s, %d steps, seed %u: fine\n", screen.c_str(), shape.name, steps, seed);
      } else {
        ++failures;
        std::printf(
            "monkey: %-28s %s, %d steps, seed %u: %s\n  replay: %s --headless --seed %u --device %s "
            "--screen %s --script %s\n%s\n",
            screen.c_str(), shape.name, steps, seed, verdict.c_str(), zorvik.c_str(), seed, shape.name,
            screen.c_str(), script.c_str(), lastLines(errors, 12).c_str());
      }
      std::fflush(stdout);
    }
  return failures == 0 ? 0 : 1;
}
