#include "common/ads/CrosspromoAds.h"

CrosspromoAds* CrosspromoAds::getInstance() {
  static CrosspromoAds* instance = new CrosspromoAds();  // never destroyed: host answers may come at any time
  return instance;
}
