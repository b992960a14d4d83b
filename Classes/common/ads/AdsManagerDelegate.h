#pragma once
// Listener of the advert bridge; every notification does nothing unless overridden.
#include <string>

class AdsManagerDelegate {
 public:
  virtual void onAdsLoaded(int /*kind*/) {}
  virtual void onAdsLoadFailed(const std::string& /*error*/, int /*kind*/) {}
  virtual void onAdsClicked(int /*kind*/) {}
  virtual void onAdsExpanded(int /*kind*/) {}
  virtual void onAdsCollapsed(int /*kind*/) {}
  virtual ~AdsManagerDelegate() = default;
};
