#include "common/ads/RectAds.h"

RectAds* RectAds::getInstance() {
  static RectAds* instance = new RectAds();  // never destroyed: host answers may come at any time
  return instance;
}
