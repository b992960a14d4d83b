#pragma once
// The medium rectangle: one instance for the whole run.
#include "common/ads/AdsType.h"
#include "common/ads/BaseAds.h"

class RectAds : public BaseAds {
 public:
  static RectAds* getInstance();

 private:
  RectAds() : BaseAds(kTypeRectAds) {}
};
