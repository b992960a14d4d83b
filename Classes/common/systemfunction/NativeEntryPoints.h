#pragma once
// The native side of the three platform bridges: the functions the host calls, under the names its
// platform layer knows them by. A host registers its object through the three init calls (null
// unregisters), then reports advert and permission outcomes through the rest. Call them on the
// game's main loop: the listeners behind them touch the scene.
//
// At registration every host method of that bridge is looked up by name and signature; if one is
// missing the bridge stays unregistered (one "get Method... class Failed!" log line per miss).
//
// Advert bridge host methods:
//   "preLoadAds" "(I)V", "showAds" "(I)Z", "setVisible" "(IZ)V", "isFullScreenShowing" "()Z",
//   "setAutoShow" "(IZ)V", "isAutoShow" "(I)Z", "remove" "(I)V", "isPreloaded" "(I)Z",
//   "setLayout" "(II)V", "destroy" "()V"
// System-function bridge host methods:
//   "cacheMoreGame" "()V", "showMoreGame" "()V", "listAssetFiles" "(Ljava/lang/String;)I",
//   "getSdCardPath" "()Ljava/lang/String;", "refreshDCIM" "(Ljava/lang/String;)V",
//   "sendEmailAndFilePic" "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"
// Permission bridge host methods:
//   "requestRuntimePermissions" "(IJ)V"
// Value types: I = int32_t, J = int64_t, Z = bool, Ljava/lang/String; = std::string, V = monostate.
//
// Advert kinds (the same numbers both ways): 2 cross-promotion, 4 interstitial, 8 banner, 16 rect.

namespace eng {
class HostObject;
}

// --- adverts ---
void Java_com_common_ads_AdsManager_init(eng::HostObject* host);
void Java_com_common_ads_AdsManager_onLoadedSuccess(int kind);
void Java_com_common_ads_AdsManager_onLoadedFail(int kind);
void Java_com_common_ads_AdsManager_onAdsOpened(int kind);  // a full-screen advert expanded
void Java_com_common_ads_AdsManager_onAdsClosed(int kind);  // ... and collapsed again
void Java_com_common_ads_AdsManager_onAdsClicked(int kind);
void Java_com_common_ads_AdsManager_onOtherEvent(int kind);  // accepted and ignored

// --- system functions ---
void Java_com_common_android_jni_ToviSystemFunction_nativeInit(eng::HostObject* host);

// --- runtime permissions ---
void Java_com_common_android_permission_PermissionJNI_nativeInit(eng::HostObject* host);
void Java_com_common_android_permission_PermissionJNI_nativeNotifyGranted(int requestCode, bool granted);
