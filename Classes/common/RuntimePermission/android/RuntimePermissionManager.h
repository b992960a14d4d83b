#pragma once
// The runtime-permission bridge: one request at a time goes to the host; its answer goes to the one
// result callback, or nowhere when none is set.
#include <cstdint>
#include <functional>

#include "common/systemfunction/android/HostBridge.h"

class RuntimePermissionManager {
 public:
  using ResultCallback = std::function<void(int requestCode, bool granted)>;

  static RuntimePermissionManager* getInstance();

  bool registerHost(eng::HostObject* host) { return bridge_.registerHost(host); }
  bool isRegistered() const { return bridge_.isRegistered(); }

  // Set by the asking screen before each request, cleared by it when it leaves.
  void setResultCallback(ResultCallback cb) { callback_ = std::move(cb); }
  void clearResultCallback() { callback_ = nullptr; }
  bool hasResultCallback() const { return bool(callback_); }

  void requestRuntimePermissions(int requestCode, int64_t permissionMask);
  // The host's answer.
  void onPermissionGrantedResult(int requestCode, bool granted);

 private:
  RuntimePermissionManager();
  HostBridge bridge_;
  ResultCallback callback_;
};
