// Feeds arbitrary text to the property-list parser and reads every value back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/plist.h"

namespace {

void walk(const eng::PlistValue& v, int depth) {
  if (depth > 64) return;
  (void)v.asString(), (void)v.asDouble(), (void)v.asInt(), (void)v.asBool();
  for (auto& [key, child] : v.entries()) walk(child, depth + 1);
  for (auto& child : v.items()) walk(child, depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  eng::PlistValue out;
  if (eng::parsePlist(std::string(reinterpret_cast<const char*>(data), size), out)) walk(out, 0);
  return 0;
}
