// zorvik: the game in a desktop window, or headless (--headless) for scripts, tests and the demo.
#include <cstdio>
#include <string>
#include <vector>

#include "host_options.h"

// The game's registered screens (--list-screens); weak so the host links without the game.
std::vector<std::string> zorvikScreenNames() __attribute__((weak));

#include "headless_host.h"
#if ZORVIK_DESKTOP
#include "desktop_host.h"
#endif

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  host::HostOptions options;
  std::string error;
  if (!host::parseOptions(args, options, error)) {
    std::fprintf(stderr, "zorvik: %s\n%s", error.c_str(), host::usageText().c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(host::usageText().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::fputs(host::versionText().c_str(), stdout);
    return 0;
  }
  if (options.listScreens) {
    if (!zorvikScreenNames) return std::fprintf(stderr, "zorvik: this build has no screens\n"), 1;
    for (const std::string& name : zorvikScreenNames()) std::printf("%s\n", name.c_str());
    return 0;
  }
  if (options.headless) {
    return host::runHeadless(options);
  }
#if ZORVIK_DESKTOP
  return host::runDesktop(options);
#else
  std::fprintf(stderr, "zorvik: this build has no window (built with ZORVIK_DESKTOP off); use --headless\n");
  return 1;
#endif
}
