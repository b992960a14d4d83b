/*
 * Passes host notifications on to the C++ objects that act on them. Advert events carry a kind
 * number, which adsFor() turns into a BaseAds object before the matching handler runs. The init
 * functions hand a host object to the manager of their bridge, and permission results go straight
 * to RuntimePermissionManager. No state is kept here.
 */
#include "common/systemfunction/NativeEntryPoints.h"

#include "base/log.h"
#include "common/RuntimePermission/android/RuntimePermissionManager.h"
#include "common/ads/AdsManager.h"
#include "common/ads/AdsManagerJni.h"
#include "common/ads/BaseAds.h"
#include "common/systemfunction/android/SystemFunctionManager.h"

namespace {
// Gives null for a kind AdsManager does not know, after logging it, so a caller must test the
// result before using it.
BaseAds* adsFor(int kind) {
  BaseAds* ads = AdsManager::adsForKind(kind);
  if (!ads) ENG_LOGW("advert notification for unknown kind %d dropped", kind);
  return ads;
}
}  // namespace

void Java_com_common_ads_AdsManager_init(eng::HostObject* host) {
  AdsManagerJni::getInstance()->registerHost(host);
}

void Java_com_common_ads_AdsManager_onLoadedSuccess(int kind) {
  if (BaseAds* ads = adsFor(kind)) ads->onLoaded();
}

void Java_com_common_ads_AdsManager_onLoadedFail(int kind) {
  // The host sends no reason with a failure, so the handler gets this fixed text.
  if (BaseAds* ads = adsFor(kind)) ads->onLoadFailed("load failed");
}

void Java_com_common_ads_AdsManager_onAdsOpened(int kind) {
  if (BaseAds* ads = adsFor(kind)) ads->onExpanded();
}

void Java_com_common_ads_AdsManager_onAdsClosed(int kind) {
  if (BaseAds* ads = adsFor(kind)) ads->onCollapsed();
}

void Java_com_common_ads_AdsManager_onAdsClicked(int kind) {
  if (BaseAds* ads = adsFor(kind)) ads->onClicked();
}

void Java_com_common_ads_AdsManager_onOtherEvent(int) {}

void Java_com_common_android_jni_ToviSystemFunction_nativeInit(eng::HostObject* host) {
  SystemFunctionManager::getInstance()->registerHost(host);
}

void Java_com_common_android_permission_PermissionJNI_nativeInit(eng::HostObject* host) {
  RuntimePermissionManager::getInstance()->registerHost(host);
}

void Java_com_common_android_permission_PermissionJNI_nativeNotifyGranted(int requestCode, bool granted) {
  RuntimePermissionManager::getInstance()->onPermissionGrantedResult(requestCode, granted);
}
