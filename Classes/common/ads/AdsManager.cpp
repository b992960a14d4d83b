/*
 * Hands requests for an advert kind down to that kind's object, which calls the host, and hands
 * the host's notifications back up to the one listener, if there is one. Requests that name a kind
 * find their object through adsForKind, so an unknown number is ignored or answered with false.
 * The full-screen count changes before the listener is told, so a listener that reads it already
 * sees the new value.
 */
#include "common/ads/AdsManager.h"

#include "common/ads/AdsManagerJni.h"
#include "common/ads/BannerAds.h"
#include "common/ads/CrosspromoAds.h"
#include "common/ads/InterstitialAds.h"
#include "common/ads/RectAds.h"

AdsManager* AdsManager::getInstance() {
  static AdsManager* instance = new AdsManager();  // lives for the whole run
  return instance;
}

BaseAds* AdsManager::adsForKind(int kind) {
  switch (kind) {
    case kTypeBannerAds:
      return BannerAds::getInstance();
    case kTypeInterstitialAds:
      return InterstitialAds::getInstance();
    case kTypeCrosspromoAds:
      return CrosspromoAds::getInstance();
    case kTypeRectAds:
      return RectAds::getInstance();
    default:
      return nullptr;
  }
}

void AdsManager::removeListener(AdsManagerDelegate* listener) {
  if (listener_ == listener) listener_ = nullptr;
}

void AdsManager::preloadAllAds() {
  BannerAds::getInstance()->preload();
  BannerAds::getInstance()->setAutoShow(false);
  InterstitialAds::getInstance()->preload();
  CrosspromoAds::getInstance()->preload();
}

void AdsManager::preloadAds(int kind) {
  if (BaseAds* ads = adsForKind(kind)) ads->preload();
}

bool AdsManager::showAds(int kind) {
  BaseAds* ads = adsForKind(kind);
  if (!ads) return false;
  // A full-screen kind records nothing at this point: the open count moves only in onAdsExpanded
  // and onAdsCollapsed.
  if (isFullScreenAdsType(kind)) return ads->show();
  ads->show();
  (kind == kTypeBannerAds ? bannerVisible_ : rectVisible_) = true;
  return true;
}

// Asks the host on each call and does not read fullScreenOpen_, which counts notifications; an
// unregistered host gives false.
bool AdsManager::isFullScreenShowing() { return AdsManagerJni::getInstance()->isFullScreenShowing(); }

void AdsManager::onAdsLoaded(int kind) {
  if (listener_) listener_->onAdsLoaded(kind);
}

void AdsManager::onAdsLoadFailed(const std::string& error, int kind) {
  if (listener_) listener_->onAdsLoadFailed(error, kind);
}

void AdsManager::onAdsExpanded(int kind) {
  if (isFullScreenAdsType(kind)) ++fullScreenOpen_;
  if (listener_) listener_->onAdsExpanded(kind);
}

void AdsManager::onAdsCollapsed(int kind) {
  // A close without a matching open (a host restarted mid-advert) must not drive the count negative.
  if (isFullScreenAdsType(kind) && fullScreenOpen_ > 0) --fullScreenOpen_;
  if (listener_) listener_->onAdsCollapsed(kind);
}

void AdsManager::onAdsClicked(int kind) {
  if (listener_) listener_->onAdsClicked(kind);
}
