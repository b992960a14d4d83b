#pragma once
// The headless trace: one event a line on standard output ("screen NAME", "sound PATH",
// "music PATH", "host METHOD ARGS", "log LEVEL TEXT", "end"). See docs/headless.md.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "base/log.h"
#include "platform/host_object.h"

namespace host {

// Readable class name of a typeid name ("9HomeLayer" -> "HomeLayer").
std::string demangle(const char* mangledName);

std::string screenLine(const std::string& name);
std::string soundLine(const std::string& path);
std::string musicLine(const std::string& path);
std::string hostCallLine(const std::string& method, const std::vector<eng::HostValue>& args);
std::string logLine(eng::LogLevel level, const std::string& text);

// Where trace lines go; the desktop host passes none (empty function) and traces nothing.
using TraceSink = std::function<void(const std::string& line)>;

// Writes each line at once, so the trace and error messages interleave in their true order.
TraceSink fileTraceSink(std::FILE* out);

}  // namespace host
