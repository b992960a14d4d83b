#pragma once
// The system-function bridge's calls into the host. Before the host has registered, each call is
// skipped with an error-level log line and gives 0 or empty text.
#include <string>

#include "common/systemfunction/android/HostBridge.h"

class SystemFunctionManager {
 public:
  static SystemFunctionManager* getInstance();

  bool registerHost(eng::HostObject* host) { return bridge_.registerHost(host); }
  bool isRegistered() const { return bridge_.isRegistered(); }

  void cacheMoreGame();
  void showMoreGame();
  int listAssetFiles(const std::string& folder);
  std::string getSdCardPath();
  void refreshDCIM(const std::string& path);
  void sendEmailAndFilePic(const std::string& subject, const std::string& body, const std::string& filePath);

 private:
  SystemFunctionManager();
  HostBridge bridge_;
};
