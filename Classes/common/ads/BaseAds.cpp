/*
 * Adds this object's kind to each call and passes it one of two ways: requests go to the host
 * through AdsManagerJni, notifications go to AdsManager. No answer is kept here, so isAutoShow and
 * isPreloaded ask the host each time.
 */
#include "common/ads/BaseAds.h"

#include "common/ads/AdsManager.h"
#include "common/ads/AdsManagerJni.h"

void BaseAds::preload() { AdsManagerJni::getInstance()->preLoadAds(kind_); }
// False also comes back while no host is registered, so it does not prove that the host refused.
bool BaseAds::show() { return AdsManagerJni::getInstance()->showAds(kind_); }
void BaseAds::setVisible(bool visible) { AdsManagerJni::getInstance()->setVisible(kind_, visible); }
void BaseAds::setAutoShow(bool autoShow) { AdsManagerJni::getInstance()->setAutoShow(kind_, autoShow); }
bool BaseAds::isAutoShow() { return AdsManagerJni::getInstance()->isAutoShow(kind_); }
bool BaseAds::isPreloaded() { return AdsManagerJni::getInstance()->isPreloaded(kind_); }

void BaseAds::onLoaded() { AdsManager::getInstance()->onAdsLoaded(kind_); }
void BaseAds::onLoadFailed(const std::string& error) {
  AdsManager::getInstance()->onAdsLoadFailed(error, kind_);
}
void BaseAds::onExpanded() { AdsManager::getInstance()->onAdsExpanded(kind_); }
void BaseAds::onCollapsed() { AdsManager::getInstance()->onAdsCollapsed(kind_); }
void BaseAds::onClicked() { AdsManager::getInstance()->onAdsClicked(kind_); }
