#include "common/RuntimePermission/android/RuntimePermissionManager.h"

RuntimePermissionManager* RuntimePermissionManager::getInstance() {
  static RuntimePermissionManager* instance = new RuntimePermissionManager();  // lives for the whole run
  return instance;
}

RuntimePermissionManager::RuntimePermissionManager()
    : bridge_(std::vector<HostMethod>{{"requestRuntimePermissions", "(IJ)V"}}) {}

void RuntimePermissionManager::requestRuntimePermissions(int requestCode, int64_t permissionMask) {
  bridge_.callVoid("requestRuntimePermissions", "(IJ)V", {int32_t(requestCode), permissionMask},
                   "RuntimePermissionManager::requestRuntimePermissions() failed!");
}

void RuntimePermissionManager::onPermissionGrantedResult(int requestCode, bool granted) {
  if (!callback_) return;
  // A copy: the callback may replace or clear itself while it runs.
  ResultCallback cb = callback_;
  cb(requestCode, granted);
}
