#pragma once
// The full-screen interstitial: one instance for the whole run.
#include "common/ads/AdsType.h"
#include "common/ads/BaseAds.h"

class InterstitialAds : public BaseAds {
 public:
  static InterstitialAds* getInstance();

 private:
  InterstitialAds() : BaseAds(kTypeInterstitialAds) {}
};
