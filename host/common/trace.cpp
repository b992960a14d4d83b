/*
 * Builds the text of the trace lines and the sink that writes them. The line functions return a
 * string without a line end; fileTraceSink adds it, so one call to the sink gives one line.
 */
#include "trace.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace host {

std::string demangle(const char* mangledName) {
  int status = 0;
  // __cxa_demangle returns memory from malloc, hence std::free as the deleter. If it fails, the
  // name is returned as it came.
  std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(mangledName, nullptr, nullptr, &status),
                                                  std::free);
  return status == 0 && readable ? std::string(readable.get()) : std::string(mangledName);
}

std::string screenLine(const std::string& name) { return "screen " + name; }
std::string soundLine(const std::string& path) { return "sound " + path; }
std::string musicLine(const std::string& path) { return "music " + path; }

std::string hostCallLine(const std::string& method, const std::vector<eng::HostValue>& args) {
  std::string text = eng::formatHostCall(method, args);
  // Lines always carry the "host" prefix, whichever form the formatter gives.
  return text.rfind("host ", 0) == 0 ? text : "host " + text;
}

std::string logLine(eng::LogLevel level, const std::string& text) {
  // One event a line: a message with line breaks stays on its line.
  std::string flat = text;
  while (!flat.empty() && (flat.back() == '\n' || flat.back() == '\r')) flat.pop_back();
  // Trailing breaks are already gone, so only inner ones become spaces: "a\nb\n" turns into "a b".
  for (char& c : flat)
    if (c == '\n' || c == '\r') c = ' ';
  return std::string("log ") + eng::logLevelName(level) + " " + flat;
}

// The sink keeps only the pointer, so the file must stay open as long as the sink is in use.
TraceSink fileTraceSink(std::FILE* out) {
  return [out](const std::string& line) {
    std::fputs(line.c_str(), out);
    std::fputc('\n', out);
    std::fflush(out);
  };
}

}  // namespace host
