#pragma once
// The full-screen cross-promotion advert: one instance for the whole run.
#include "common/ads/AdsType.h"
#include "common/ads/BaseAds.h"

class CrosspromoAds : public BaseAds {
 public:
  static CrosspromoAds* getInstance();

 private:
  CrosspromoAds() : BaseAds(kTypeCrosspromoAds) {}
};
