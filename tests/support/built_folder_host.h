#pragma once
// The system bridge's folder count, answered from the built resources as the device's asset
// listing would (the icon strips count their pictures): the entries of the folder under the game's
// root, else under its "android/", else under its "studio/". Every other call answers nothing.
#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "base/ptr.h"
#include "platform/host_object.h"

class BuiltFolderHost : public eng::HostObject {
 public:
  // `game` is the built resources folder ($ZORVIK_RESOURCES).
  static eng::Ptr<BuiltFolderHost> make(const std::string& game) {
    eng::Ptr<BuiltFolderHost> host(eng::createAutoreleased<BuiltFolderHost>(game));
    return host;
  }
  bool hasMethod(const std::string&, const std::string&) const override { return true; }
  eng::HostValue call(const std::string& name, const std::string&,
                      const std::vector<eng::HostValue>& args) override {
    int32_t n = 0;
    if (name != "listAssetFiles" || args.empty()) return n;
    const std::string folder = std::get<std::string>(args[0]);
    for (const char* under : {"/", "/android/", "/studio/"}) {
      std::error_code error;
      for (auto it = std::filesystem::directory_iterator(game_ + under + folder, error);
           !error && it != std::filesystem::directory_iterator(); ++it)
        ++n;
      if (n) break;
    }
    return n;
  }

 private:
  template <class T, class... Args>
  friend T* eng::createAutoreleased(Args&&... args);
  explicit BuiltFolderHost(std::string game) : game_(std::move(game)) {}
  std::string game_;
};
