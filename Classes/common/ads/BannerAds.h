#pragma once
// The banner: one instance for the whole run.
#include "ads/AdsType.h"
#include "ads/BaseAds.h"

class BannerAds : public BaseAds {
 public:
  static BannerAds* getInstance();

 private:
  BannerAds() : BaseAds(kTypeBannerAds) {}
};
