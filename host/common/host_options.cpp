/*
 * Turns the command line into HostOptions, or into one error text that says what was wrong.
 * parseOptions looks each argument up in two tables, flags that point at a bool and options whose
 * handler checks and stores a value; small parsers read the numbers, sizes and language tags.
 * Rules between options are checked after the loop, so their order on the command line does not
 * matter. The usage text is written out by hand, so a change to the options or device shapes has
 * to be made there too.
 */
#include "host_options.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>

#include "script.h"

#ifndef ZORVIK_VERSION
// Used when the build defines no version; versionText() then gives "zorvik unknown".
#define ZORVIK_VERSION "unknown"
#endif

namespace host {

const std::vector<DeviceProfile>& deviceProfiles() {
  static const std::vector<DeviceProfile> profiles = {
      {"phone", 720, 1280},       {"tall-phone", 720, 1560},    {"tablet", 768, 1024},
      {"phone-20x9", 1080, 2400}, {"tablet-16x10", 1200, 1920}, {"tablet-pro", 1668, 2388},
      {"landscape", 1024, 768},   {"square", 1080, 1080}};
  return profiles;
}

namespace {

// The whole text must be a number: for "5s" strtod stops at the 's' and the end test refuses it.
// errno is cleared first because a success leaves it alone; it catches "1e999", and isfinite
// catches "inf" and "nan", which strtod accepts. out may be written even on failure.
bool parseNumber(const std::string& text, double& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtod(text.c_str(), &end);
  return errno == 0 && end && *end == '\0' && std::isfinite(out);
}

// A leading sign is refused because strtoul takes "-1" and wraps it to a huge value. The limit
// matters where unsigned long has 64 bits: 4294967295 passes, 4294967296 does not. Base 10 makes
// "010" ten and stops "0x10" at the 'x'. out is written only on success.
bool parseUnsigned(const std::string& text, unsigned& out) {
  if (text.empty() || text[0] == '-' || text[0] == '+') return false;
  char* end = nullptr;
  errno = 0;
  unsigned long v = std::strtoul(text.c_str(), &end, 10);
  if (errno != 0 || !end || *end != '\0' || v > 0xffffffffUL) return false;
  out = unsigned(v);
  return true;
}

// "fr", "pt_BR", "de-DE": letters, then an optional region; never a path.
bool isLanguageTag(const std::string& v) {
  if (v.size() < 2 || v.size() > 16) return false;
  // Slashes and dots fail here. The cast is needed because isalnum is undefined for a negative
  // char, which a non-ASCII byte can be.
  for (char c : v)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
  return std::isalpha(static_cast<unsigned char>(v[0]));
}

bool parseDevice(const std::string& text, int& w, int& h) {
  // Names go first because some hold an 'x' themselves: "phone-20x9" split as a size would fail on
  // "phone-20".
  for (const auto& p : deviceProfiles()) {
    if (text == p.name) {
      w = p.width, h = p.height;
      return true;
    }
  }
  // Split at the first 'x': "720x1280" gives 720 and 1280, while "720x1280x2" fails on "1280x2". w
  // and h change only when both parts pass.
  auto x = text.find('x');
  if (x == std::string::npos) return false;
  unsigned uw = 0, uh = 0;
  if (!parseUnsigned(text.substr(0, x), uw) || !parseUnsigned(text.substr(x + 1), uh)) return false;
  // Keep frames sane: big enough to lay out a screen, small enough to allocate.
  if (uw < 64 || uh < 64 || uw > 8192 || uh > 8192) return false;
  w = int(uw), h = int(uh);
  return true;
}

}  // namespace

// out is filled as the arguments are read, so after false it may hold part of them. A repeated
// option keeps its last value.
bool parseOptions(const std::vector<std::string>& args, HostOptions& out, std::string& error) {
  using Handler = std::function<bool(const std::string&)>;
  // The text options store and check in one expression: the value is assigned, then an empty one
  // is refused, as in "--data=".
  const std::map<std::string, Handler> withValue = {
      {"--device", [&](const std::string& v) { return parseDevice(v, out.deviceWidth, out.deviceHeight); }},
      {"--resources", [&](const std::string& v) { return !(out.resources = v).empty(); }},
      {"--data", [&](const std::string& v) { return !(out.data = v).empty(); }},
      {"--seed",
       [&](const std::string& v) {
         unsigned s = 0;
         if (!parseUnsigned(v, s)) return false;
         // An unset seed differs from 0: GameSession seeds the generator whenever one was given, 0
         // included.
         out.seed = s;
         return true;
       }},
      {"--script", [&](const std::string& v) { return !(out.script = v).empty(); }},
      {"--shots", [&](const std::string& v) { return !(out.shots = v).empty(); }},
      {"--screen", [&](const std::string& v) { return !(out.screen = v).empty(); }},
      {"--language", [&](const std::string& v) { return isLanguageTag(v) && !(out.language = v).empty(); }},
      {"--ads",
       [&](const std::string& v) {
         if (v == "none") return out.ads = AdsMode::None, true;
         if (v == "demo") return out.ads = AdsMode::Demo, true;
         return false;
       }},
      {"--parental-gate",
       [&](const std::string& v) {
         if (v != "on" && v != "off") return false;
         // Set only when the option is given; otherwise GameSession does not touch the game's own
         // choice.
         out.parentalGate = v == "on";
         return true;
       }},
      {"--quit-after",
       [&](const std::string& v) {
         return parseNumber(v, out.quitAfter) && out.quitAfter >= 0 && out.quitAfter <= kMaxSeconds;
       }},
      {"--threads",
       [&](const std::string& v) {
         unsigned n = 0;
         // The assignment sits behind the range test, so threads changes only for 1 to 64.
         return parseUnsigned(v, n) && n >= 1 && n <= 64 && (out.threads = int(n), true);
       }},
  };
  const std::map<std::string, bool*> flags = {{"--headless", &out.headless},
                                              {"--autoplay", &out.autoplay},
                                              {"--dev", &out.dev},
                                              {"--physics-debug", &out.physicsDebug},
                                              {"--help", &out.help},
                                              {"-h", &out.help},
                                              {"--list-screens", &out.listScreens},
                                              {"--version", &out.version},
                                              {"--mute", &out.mute},
                                              {"--frame-stats", &out.frameStats},
                                              {"--fullscreen", &out.fullscreen}};
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i], value;
    bool inlineValue = false;
    // Split at the first '=', so "--data=/a=b" gives the value "/a=b".
    if (auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      // The value is cut out before name is shortened, as both come from the same string.
      value = name.substr(eq + 1), name = name.substr(0, eq), inlineValue = true;
    }
    // A flag takes no value: "--mute=off" skips this branch and ends as an unknown option.
    if (auto f = flags.find(name); f != flags.end() && !inlineValue) {
      *f->second = true;
      continue;
    }
    auto h = withValue.find(name);
    if (h == withValue.end()) {
      error = "unknown option '" + args[i] + "'";
      return false;
    }
    if (!inlineValue) {
      if (i + 1 >= args.size()) {
        error = "option " + name + " needs a value";
        return false;
      }
      // The next argument is taken whatever it looks like, so "--script -" works and "--seed -5"
      // reaches its handler, which refuses it. Moving i on keeps the value from being read as an
      // option.
      value = args[++i];
    }
    if (!h->second(value)) {
      error = "bad value '" + value + "' for " + name;
      return false;
    }
  }
  if (out.script.size() && out.autoplay) {
    error = "--script and --autoplay exclude each other";
    return false;
  }
  if (!out.headless && (!out.script.empty() || out.autoplay)) {
    error = "--script and --autoplay need --headless";
    return false;
  }
  return true;
}

std::string versionText() { return std::string("zorvik ") + ZORVIK_VERSION + "\n"; }

std::string usageText() {
  return "usage: zorvik [options]\n"
         "  --device WxH|SHAPE  frame size (default 720x1280); SHAPE: phone, tall-phone, tablet,\n"
         "                      phone-20x9, tablet-16x10, tablet-pro, landscape, square\n"
         "  --resources DIR     built resources (default: found beside the program, installed\n"
         "                      in ../share/zorvik or in the build tree's Resources)\n"
         "  --data DIR          where the game keeps its saves: settings, finished dishes (window\n"
         "                      default: $XDG_DATA_HOME/zorvik, else ~/.local/share/zorvik;\n"
         "                      headless: a fresh temporary one, album pictures in its pictures/)\n"
         "  --mute              no sound and no music this run\n"
         "  --fullscreen        start full screen (F11 or Alt+Enter switch; Ctrl+Q quits)\n"
         "  --language LL[_CC]  the game's language: en, es, fr, de, pt_BR (default: from\n"
         "                      LANGUAGE, LC_ALL, LC_MESSAGES or LANG)\n"
         "  --parental-gate on|off   the grown-ups' question before a web page, more games or a\n"
         "                      mail opens (on by default; the choice is remembered)\n"
         "  --seed N            fixes the random generator\n"
         "  --ads none|demo     adverts: none (default) or a 2 s demo card\n"
         "  --dev               open the developer screen list\n"
         "  --screen NAME       open this registered screen first\n"
         "  --list-screens      print the names of the registered screens\n"
         "  --physics-debug     draw physics shapes\n"
         "  --quit-after S      end cleanly after S seconds\n"
         "  --threads N         draw each frame on N threads (default: the cores, at most 4)\n"
         "  --headless          no window: virtual clock, trace on standard output\n"
         "  --script FILE       headless script ('-' = standard input)\n"
         "  --shots DIR         where `shot` writes its pictures (default ./shots)\n"
         "  --autoplay          headless: play as far as the game goes, one picture per screen\n"
         "  --frame-stats       headless: draw every frame; print each one's update and draw time,\n"
         "                      then p50, p99, maximum and the screens of the slowest frames\n"
         "  --version           print the version\n"
         "\n"
         "In the window, pictures saved from the album go to Zorvik/ in your pictures folder\n"
         "($XDG_PICTURES_DIR, else ~/Pictures; the game logs each file it writes), pictures for a\n"
         "mail to shareCache/share/ there, and F12 screenshots to the pictures folder itself.\n";
}

}  // namespace host
