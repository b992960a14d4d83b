#pragma once
// The medium rectangle: one instance for the whole run.
#include "ads/AdsType.h"
#include "ads/BaseAds.h"

class RectAds : public BaseAds {
 public:
  static RectAds* getInstance();

 private:
  RectAds() : BaseAds(kTypeRectAds) {}
};
