#include "common/ads/BannerAds.h"

BannerAds* BannerAds::getInstance() {
  static BannerAds* instance = new BannerAds();  // never destroyed: host answers may come at any time
  return instance;
}
