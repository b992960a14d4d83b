/*
 * Checks a host object against a bridge's method table and then makes typed calls on it.
 * registerHost() keeps the host in host_ only if the whole table is found, and the typed wrappers
 * all go through call(), which refuses when host_ is null. Each wrapper then unpacks the returned
 * variant or falls back to its default.
 */
#include "common/systemfunction/android/HostBridge.h"

#include <cctype>

#include "base/log.h"

std::string HostBridge::lookupFailedLine(const std::string& methodName) {
  std::string capital = methodName;
  // The cast matters because toupper() is undefined for negative char values; an empty name skips
  // the step.
  if (!capital.empty()) capital[0] = char(std::toupper(static_cast<unsigned char>(capital[0])));
  return "get Method" + capital + " class Failed!";
}

bool HostBridge::registerHost(eng::HostObject* host) {
  // The old host goes first, so a failed registration leaves the bridge with none rather than with
  // the previous one.
  host_.reset();
  if (!host) return false;
  bool complete = true;
  for (const HostMethod& m : methods_) {
    // The loop goes on after a miss, so one attempt logs all the missing methods.
    if (!host->hasMethod(m.name, m.signature)) {
      eng::log(eng::LogLevel::Error, lookupFailedLine(m.name));
      complete = false;
    }
  }
  if (complete) host_ = host;
  return complete;
}

// True means only that the host was asked; the type of its answer is left for the wrapper to
// check.
bool HostBridge::call(const char* name, const char* sig, std::vector<eng::HostValue>& args,
                      const char* failLine, eng::HostValue& out) {
  if (!host_) {
    eng::log(eng::LogLevel::Error, failLine);
    return false;
  }
  // Keep the host alive for the call even if it unregisters from inside it.
  eng::Ptr<eng::HostObject> host = host_;
  out = host->call(name, sig, args);
  return true;
}

void HostBridge::callVoid(const char* name, const char* sig, std::vector<eng::HostValue> args,
                          const char* failLine) {
  eng::HostValue out;
  call(name, sig, args, failLine, out);
}

bool HostBridge::callBool(const char* name, const char* sig, std::vector<eng::HostValue> args,
                          const char* failLine) {
  eng::HostValue out;
  if (!call(name, sig, args, failLine, out)) return false;
  const bool* v = std::get_if<bool>(&out);
  return v && *v;
}

// Takes a 32-bit or a 64-bit answer, the latter narrowed to int. A result of 0 may also mean no
// host or an answer of another type.
int HostBridge::callInt(const char* name, const char* sig, std::vector<eng::HostValue> args,
                        const char* failLine) {
  eng::HostValue out;
  if (!call(name, sig, args, failLine, out)) return 0;
  if (const int32_t* v = std::get_if<int32_t>(&out)) return *v;
  if (const int64_t* v = std::get_if<int64_t>(&out)) return int(*v);
  return 0;
}

std::string HostBridge::callString(const char* name, const char* sig, std::vector<eng::HostValue> args,
                                   const char* failLine) {
  eng::HostValue out;
  if (!call(name, sig, args, failLine, out)) return {};
  const std::string* v = std::get_if<std::string>(&out);
  return v ? *v : std::string();
}
