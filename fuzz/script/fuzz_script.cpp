// Feeds arbitrary text to the headless script parser, and the same text, one argument a line, to
// the command-line option parser; checks what each promises of its result.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "host_options.h"
#include "script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);

  std::vector<host::Step> steps;
  host::ScriptError error;
  if (host::parseScript(text, steps, error)) {
    int lastLine = 0;
    for (const host::Step& s : steps) {
      if (s.line < lastLine || s.line < 1) std::abort();  // steps come in the order of their lines
      if (!std::isfinite(s.seconds) || s.seconds < 0) std::abort();
      if (!std::isfinite(s.x) || !std::isfinite(s.y) || !std::isfinite(s.z)) std::abort();
      (void)host::stepName(s.kind);
      lastLine = s.line;
    }
  } else if (error.message.empty() || error.line < 0) {
    std::abort();  // a refusal always says why
  }

  std::vector<std::string> args;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\n') {
      args.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  host::HostOptions options;
  std::string reason;
  if (host::parseOptions(args, options, reason)) {
    if (options.deviceWidth <= 0 || options.deviceHeight <= 0) std::abort();
    if (std::isnan(options.quitAfter)) std::abort();
  } else if (reason.empty()) {
    std::abort();
  }
  return 0;
}
