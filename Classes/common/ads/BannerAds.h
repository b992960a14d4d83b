#pragma once
// The banner: one instance for the whole run.
#include "common/ads/AdsType.h"
#include "common/ads/BaseAds.h"

class BannerAds : public BaseAds {
 public:
  static BannerAds* getInstance();

 private:
  BannerAds() : BaseAds(kTypeBannerAds) {}
};
