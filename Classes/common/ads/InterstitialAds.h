#pragma once
// The full-screen interstitial: one instance for the whole run.
#include "ads/AdsType.h"
#include "ads/BaseAds.h"

class InterstitialAds : public BaseAds {
 public:
  static InterstitialAds* getInstance();

 private:
  InterstitialAds() : BaseAds(kTypeInterstitialAds) {}
};
