#include "base/log.h"

#include <cstdio>
#include <vector>

namespace eng {
namespace {
LogSink& sink() {
  static LogSink s;
  return s;
}
LogLevel& minLevel() {
  static LogLevel l = LogLevel::Debug;
  return l;
}
}  // namespace

const char* logLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return "debug";
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "info";
}

void setLogSink(LogSink s) { sink() = std::move(s); }
void setLogMinLevel(LogLevel level) { minLevel() = level; }

// A message always reaches the sink as one line: trailing line breaks go, inner ones become spaces,
// so a log reader can count on one message per line.
namespace {
std::string oneLine(const std::string& text) {
  size_t end = text.find_last_not_of("\r\n");
  std::string line = end == std::string::npos ? std::string() : text.substr(0, end + 1);
  for (char& c : line) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return line;
}
}  // namespace

void log(LogLevel level, const std::string& text) {
  if (level < minLevel()) return;
  std::string line = oneLine(text);
  if (sink()) {
    sink()(level, line);
  } else {
    std::fprintf(stderr, "[%s] %s\n", logLevelName(level), line.c_str());
  }
}

void logf(LogLevel level, const char* fmt, ...) {
  if (level < minLevel()) return;
  va_list args;
  va_start(args, fmt);
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  std::string text(n > 0 ? size_t(n) : 0, '\0');
  if (n > 0) std::vsnprintf(text.data(), size_t(n) + 1, fmt, args);
  va_end(args);
  log(level, text);
}

}  // namespace eng
