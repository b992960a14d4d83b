#include "common/ads/AdsManagerJni.h"

AdsManagerJni* AdsManagerJni::getInstance() {
  static AdsManagerJni* instance = new AdsManagerJni();  // lives for the whole run
  return instance;
}

// The whole table is checked at registration, including the methods this game never calls:
// a host that lacks one is not the host this bridge was written for.
AdsManagerJni::AdsManagerJni()
    : bridge_({{"preLoadAds", "(I)V"},
               {"showAds", "(I)Z"},
               {"setVisible", "(IZ)V"},
               {"isFullScreenShowing", "()Z"},
               {"setAutoShow", "(IZ)V"},
               {"isAutoShow", "(I)Z"},
               {"remove", "(I)V"},
               {"isPreloaded", "(I)Z"},
               {"setLayout", "(II)V"},
               {"destroy", "()V"}}) {}

void AdsManagerJni::preLoadAds(int kind) {
  bridge_.callVoid("preLoadAds", "(I)V", {int32_t(kind)}, "AdsManagerJni::preLoadAds() failed!");
}

bool AdsManagerJni::showAds(int kind) {
  return bridge_.callBool("showAds", "(I)Z", {int32_t(kind)}, "AdsManagerJni::showAds() failed!");
}

void AdsManagerJni::setVisible(int kind, bool visible) {
  bridge_.callVoid("setVisible", "(IZ)V", {int32_t(kind), visible}, "AdsManagerJni::setVisible() failed!");
}

bool AdsManagerJni::isFullScreenShowing() {
  return bridge_.callBool("isFullScreenShowing", "()Z", {}, "AdsManagerJni::isFullScreenShowing() failed!");
}

void AdsManagerJni::setAutoShow(int kind, bool autoShow) {
  bridge_.callVoid("setAutoShow", "(IZ)V", {int32_t(kind), autoShow}, "AdsManagerJni::setAutoShow() failed!");
}

bool AdsManagerJni::isAutoShow(int kind) {
  return bridge_.callBool("isAutoShow", "(I)Z", {int32_t(kind)}, "AdsManagerJni::isAutoShow() failed!");
}

bool AdsManagerJni::isPreloaded(int kind) {
  return bridge_.callBool("isPreloaded", "(I)Z", {int32_t(kind)}, "AdsManagerJni::isPreloaded() failed!");
}
