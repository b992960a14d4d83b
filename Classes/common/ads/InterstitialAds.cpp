#include "common/ads/InterstitialAds.h"

InterstitialAds* InterstitialAds::getInstance() {
  static InterstitialAds* instance =
      new InterstitialAds();  // never destroyed: host answers may come at any time
  return instance;
}
