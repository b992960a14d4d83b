/*
 * Turns each system function into one named call on a HostBridge. The constructor gives the bridge
 * its table of names and signatures, registerHost() checks a host against it, and the methods then
 * call by the same names. Registration is all or nothing, so one missing host method disables the
 * whole group.
 */
#include "common/systemfunction/android/SystemFunctionManager.h"

namespace {
// Shared by the table and the calls, so that the signature checked at registration is the one used
// later. A change here must match the host's own method.
constexpr const char* kListSig = "(Ljava/lang/String;)I";
constexpr const char* kSdSig = "()Ljava/lang/String;";
constexpr const char* kRefreshSig = "(Ljava/lang/String;)V";
constexpr const char* kMailSig = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";
}  // namespace

SystemFunctionManager* SystemFunctionManager::getInstance() {
  static SystemFunctionManager* instance = new SystemFunctionManager();  // lives for the whole run
  return instance;
}

// Only the host methods this game calls.
SystemFunctionManager::SystemFunctionManager()
    : bridge_({{"cacheMoreGame", "()V"},
               {"showMoreGame", "()V"},
               {"listAssetFiles", kListSig},
               {"getSdCardPath", kSdSig},
               {"refreshDCIM", kRefreshSig},
               {"sendEmailAndFilePic", kMailSig}}) {}

void SystemFunctionManager::cacheMoreGame() {
  bridge_.callVoid("cacheMoreGame", "()V", {}, "SystemFunctionManager::cacheMoreGame() failed!");
}

void SystemFunctionManager::showMoreGame() {
  bridge_.callVoid("showMoreGame", "()V", {}, "SystemFunctionManager::showMoreGame() failed!");
}

// A 0 can be the host's own answer or the default used when no host is registered, and the two
// differ only in the log.
int SystemFunctionManager::listAssetFiles(const std::string& folder) {
  return bridge_.callInt("listAssetFiles", kListSig, {folder},
                         "SystemFunctionManager::listAssetFiles() failed!");
}

std::string SystemFunctionManager::getSdCardPath() {
  return bridge_.callString("getSdCardPath", kSdSig, {}, "SystemFunctionManager::getSdCardPath() failed!");
}

void SystemFunctionManager::refreshDCIM(const std::string& path) {
  bridge_.callVoid("refreshDCIM", kRefreshSig, {path}, "SystemFunctionManager::refreshDCIM() failed!");
}

// The signature shows just three strings, so the lookup cannot notice swapped arguments: the order
// subject, body, file path must be kept here.
void SystemFunctionManager::sendEmailAndFilePic(const std::string& subject, const std::string& body,
                                                const std::string& filePath) {
  bridge_.callVoid("sendEmailAndFilePic", kMailSig, {subject, body, filePath},
                   "SystemFunctionManager::sendEmailAndFilePic() failed!");
}
