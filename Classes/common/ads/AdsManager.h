#pragma once
// The advert bridge as the game sees it: requests by kind, one listener for the host's notifications,
// and the count of full-screen adverts currently open.
#include <string>

#include "common/ads/AdsManagerDelegate.h"
#include "common/ads/AdsType.h"

class BaseAds;

class AdsManager {
 public:
  static AdsManager* getInstance();

  // The one listener (may be null); setting another replaces it.
  void setListener(AdsManagerDelegate* listener) { listener_ = listener; }
  AdsManagerDelegate* getListener() const { return listener_; }
  // Clears the listener only if it is still this one, so a leaving listener never drops a newer one.
  void removeListener(AdsManagerDelegate* listener);

  // Banner (preloaded, automatic showing off), interstitial, cross-promotion, in that order.
  void preloadAllAds();
  void preloadAds(int kind);
  // Banner and rect: shown and recorded as visible, true. Full-screen kinds: the host's answer.
  bool showAds(int kind);
  bool isFullScreenShowing();

  int getFullScreenAdsOpen() const { return fullScreenOpen_; }
  bool isBannerVisible() const { return bannerVisible_; }
  bool isRectVisible() const { return rectVisible_; }

  // From the kind objects (the host's notifications).
  void onAdsLoaded(int kind);
  void onAdsLoadFailed(const std::string& error, int kind);
  void onAdsExpanded(int kind);
  void onAdsCollapsed(int kind);
  void onAdsClicked(int kind);

  // The object for a kind, or null for a number that is no kind.
  static BaseAds* adsForKind(int kind);

 private:
  AdsManager() = default;
  AdsManagerDelegate* listener_ = nullptr;
  int fullScreenOpen_ = 0;
  bool bannerVisible_ = false, rectVisible_ = false;
};
