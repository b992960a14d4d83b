#pragma once
// One advert kind: forwards requests for that kind to the host and hands the host's notifications
// for it on to AdsManager.
#include <string>

class BaseAds {
 public:
  int getKind() const { return kind_; }

  void preload();
  bool show();
  void setVisible(bool visible);
  void setAutoShow(bool autoShow);
  bool isAutoShow();
  bool isPreloaded();

  // From the native entry points.
  void onLoaded();
  void onLoadFailed(const std::string& error);
  void onExpanded();
  void onCollapsed();
  void onClicked();

 protected:
  explicit BaseAds(int kind) : kind_(kind) {}
  ~BaseAds() = default;

 private:
  int kind_;
};
