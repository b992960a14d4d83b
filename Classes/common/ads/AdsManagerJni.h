#pragma once
// The advert bridge's calls into the host. Before the host has registered, each call is skipped with
// an error-level log line and gives false.
#include "common/systemfunction/android/HostBridge.h"

class AdsManagerJni {
 public:
  static AdsManagerJni* getInstance();

  bool registerHost(eng::HostObject* host) { return bridge_.registerHost(host); }
  bool isRegistered() const { return bridge_.isRegistered(); }

  void preLoadAds(int kind);
  bool showAds(int kind);
  void setVisible(int kind, bool visible);
  bool isFullScreenShowing();
  void setAutoShow(int kind, bool autoShow);
  bool isAutoShow(int kind);
  bool isPreloaded(int kind);

 private:
  AdsManagerJni();
  HostBridge bridge_;
};
