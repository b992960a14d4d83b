/*
 * Turns a host call into one line of trace text: formatHostCall walks the arguments in order,
 * formatValue picks a spelling by the type the variant holds, and quote escapes the strings.
 */
#include "platform/host_object.h"

#include <cstdio>

namespace eng {
namespace {

// Texts are quoted and escaped so one call stays one trace line.
std::string quote(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        out += c;
    }
  }
  return out + "\"";
}

std::string formatValue(const HostValue& v) {
  if (std::holds_alternative<bool>(v)) return std::get<bool>(v) ? "true" : "false";
  if (std::holds_alternative<int32_t>(v)) return std::to_string(std::get<int32_t>(v));
  if (std::holds_alternative<int64_t>(v)) return std::to_string(std::get<int64_t>(v));
  if (std::holds_alternative<double>(v)) {
    // %g keeps six significant digits, so 0.1234567 prints as 0.123457 and 2.0 prints as 2, just
    // like an integer; its longest output fits easily in 32 bytes.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", std::get<double>(v));
    return buf;
  }
  if (std::holds_alternative<std::string>(v)) return quote(std::get<std::string>(v));
  // Just monostate is left here, since the tests above cover the variant's other alternatives.
  return "null";
}

}  // namespace

std::string formatHostCall(const std::string& name, const std::vector<HostValue>& args) {
  std::string line = "host " + name;
  for (const auto& a : args) {
    line += ' ';
    line += formatValue(a);
  }
  return line;
}

}  // namespace eng
