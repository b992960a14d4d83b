#pragma once
// The host side of the platform bridges: an object that answers methods by name and signature
// ("showAds", "(I)Z"), as the host application's platform layer would. The engine knows no method
// names; the game asks, the hosts answer.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "base/ref.h"

namespace eng {

using HostValue = std::variant<std::monostate, bool, int32_t, int64_t, double, std::string>;

class HostObject : public Ref {
 public:
  // True when the host has a method of exactly this name and signature.
  virtual bool hasMethod(const std::string& name, const std::string& signature) const = 0;
  // Calls it; returns monostate for void methods. Only called after hasMethod said yes.
  virtual HostValue call(const std::string& name, const std::string& signature,
                         const std::vector<HostValue>& args) = 0;

 protected:
  HostObject() = default;
};

// "host METHOD ARGS" formatting used by traces: integers in decimal, booleans true/false,
// texts in double quotes, separated by single spaces.
std::string formatHostCall(const std::string& name, const std::vector<HostValue>& args);

}  // namespace eng
