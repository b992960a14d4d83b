#pragma once
// Command-line options of the `zorvik` executable, shared by the desktop and headless hosts.
#include <optional>
#include <string>
#include <vector>

namespace host {

enum class AdsMode { None, Demo };

struct HostOptions {
  bool headless = false;
  int deviceWidth = 720, deviceHeight = 1280;
  std::string resources;  // empty: the build tree's resources (or $ZORVIK_RESOURCES)
  std::string data;       // empty: a fresh temporary folder headless, the user's data folder on the desktop
  std::optional<unsigned> seed;
  std::string script;  // "-" reads standard input
  std::string shots;   // empty: "shots" in the current folder
  bool autoplay = false;
  AdsMode ads = AdsMode::None;
  bool dev = false;
  std::string screen;  // open this registered screen instead of the loading screen
  bool physicsDebug = false;
  double quitAfter = -1;  // seconds; negative: run until the game or the player ends it
  int threads = 0;        // threads a frame is drawn on; 0: the cores there are, at most 4
  bool help = false;
  bool listScreens = false;  // print the registered screens' names and stop
  bool version = false;
  bool frameStats = false;  // headless: draw every frame and print its update and draw times
  bool mute = false;        // no sound and no music this run; the game's own switches stay as they are
  bool fullscreen = false;  // the window starts full screen (F11 switches)
  std::string language;     // empty: from the environment (LANGUAGE, LC_ALL, LC_MESSAGES, LANG)
  // --parental-gate on|off: stored in the game's settings, so it holds for later runs too.
  std::optional<bool> parentalGate;
};

// Named frame sizes for --device, besides plain WxH.
struct DeviceProfile {
  const char* name;
  int width, height;
};
const std::vector<DeviceProfile>& deviceProfiles();

// Parses argv[1..]; false with a one-line reason on a bad option (the host then exits 2).
bool parseOptions(const std::vector<std::string>& args, HostOptions& out, std::string& error);
std::string usageText();
// "zorvik VERSION", one line.
std::string versionText();

}  // namespace host
