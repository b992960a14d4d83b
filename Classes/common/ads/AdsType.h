#pragma once
// Advert kinds; the same numbers travel to and from the host.
enum ADS_TYPE {
  kTypeCrosspromoAds = 2,    // full screen
  kTypeInterstitialAds = 4,  // full screen
  kTypeBannerAds = 8,
  kTypeRectAds = 16,  // medium rectangle
};

inline bool isFullScreenAdsType(int kind) {
  return kind == kTypeCrosspromoAds || kind == kTypeInterstitialAds;
}
