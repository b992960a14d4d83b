#pragma once
// One bridge's hold on its host object: the method table it needs, checked when the host registers,
// and typed calls that fall back to a default answer when no host is there.
#include <string>
#include <vector>

#include "base/ptr.h"
#include "platform/host_object.h"

struct HostMethod {
  const char* name;
  const char* signature;
};

class HostBridge {
 public:
  explicit HostBridge(std::vector<HostMethod> methods) : methods_(std::move(methods)) {}

  // Looks up every method of the table; any miss logs "get Method<Name> class Failed!" and leaves the
  // bridge unregistered. A null host unregisters. Returns whether the bridge is now registered.
  bool registerHost(eng::HostObject* host);
  bool isRegistered() const { return host_ != nullptr; }

  // Each call is skipped when no host is registered: `failLine` goes to the log at error level and the
  // default answer comes back. A host answering with another type also gives the default.
  void callVoid(const char* name, const char* sig, std::vector<eng::HostValue> args, const char* failLine);
  bool callBool(const char* name, const char* sig, std::vector<eng::HostValue> args, const char* failLine);
  int callInt(const char* name, const char* sig, std::vector<eng::HostValue> args, const char* failLine);
  std::string callString(const char* name, const char* sig, std::vector<eng::HostValue> args,
                         const char* failLine);

  // "get MethodShowAds class Failed!" for "showAds".
  static std::string lookupFailedLine(const std::string& methodName);

 private:
  bool call(const char* name, const char* sig, std::vector<eng::HostValue>& args, const char* failLine,
            eng::HostValue& out);

  std::vector<HostMethod> methods_;
  eng::Ptr<eng::HostObject> host_;
};
