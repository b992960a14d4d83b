#pragma once
// One line per message, routed to whatever sink the host installs (stderr by default).
#include <cstdarg>
#include <functional>
#include <string>

namespace eng {

enum class LogLevel { Debug, Info, Warning, Error };

const char* logLevelName(LogLevel level);  // "debug", "info", "warning", "error"

using LogSink = std::function<void(LogLevel, const std::string&)>;
void setLogSink(LogSink sink);  // empty sink restores the default (stderr)
void setLogMinLevel(LogLevel level);

void log(LogLevel level, const std::string& text);
void logf(LogLevel level, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

#define ENG_LOGD(...) ::eng::logf(::eng::LogLevel::Debug, __VA_ARGS__)
#define ENG_LOGI(...) ::eng::logf(::eng::LogLevel::Info, __VA_ARGS__)
#define ENG_LOGW(...) ::eng::logf(::eng::LogLevel::Warning, __VA_ARGS__)
#define ENG_LOGE(...) ::eng::logf(::eng::LogLevel::Error, __VA_ARGS__)

}  // namespace eng
