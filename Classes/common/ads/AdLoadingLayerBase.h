#pragma once
// The advert gate: a full-screen overlay put up where the game may show a full-screen advert before
// it moves on. The screen that moves on stores its move in loadingDoneCallback and opens the gate;
// the gate asks the advert bridge for an advert, waits for it to close (or for its time limit) and
// then runs the move once, in the frame after it finished. Nothing under the gate can be touched,
// the back key does nothing, and "ADS_SHOW" / "ADS_CLOSE" tell the screens when it comes and goes.
#include <functional>
#include <string>

#include "base/ptr.h"
#include "common/ads/AdsManagerDelegate.h"
#include "core/engine.h"
#include "core/scene.h"
#include "events/event_dispatcher.h"

namespace eng {
class Action;
}

class AdLoadingLayerBase : public eng::Layer, public AdsManagerDelegate {
 public:
  // One-shot: run when the gate ends; cleared when it leaves any other way.
  static std::function<void()> loadingDoneCallback;
  // The pending one-step action (on the running scene) that will open the gate; null when none.
  static eng::Action* s_adShowAction;
  // The gate on screen, or null.
  static AdLoadingLayerBase* s_currentInstance;
  static const std::string ADS_SHOW;   // "ADS_SHOW": a gate entered
  static const std::string ADS_CLOSE;  // "ADS_CLOSE": it left

  // The function that opens the gate: creates a T on `parent` (the running scene when null) at `z`
  // unless a gate is up already, then starts loading an advert on the gate on screen.
  template <class T>
  static std::function<void()> showLoading(bool crossPromotion, eng::Node* parent, int z);

  // Stores (and retains) the pending show action, dropping any earlier one; null just forgets it.
  static void setPendingShowAction(eng::Action* action);

  bool init() override;
  ~AdLoadingLayerBase() override;
  void onEnter() override;
  void onExit() override;

  // Starts over: asks for a cross-promotion advert when the flag is set, else an interstitial.
  void loadAd(bool crossPromotion);

  void onAdsLoaded(int kind) override;
  void onAdsLoadFailed(const std::string& error, int kind) override;
  void onAdsExpanded(int kind) override;
  void onAdsCollapsed(int kind) override;

  float getMaxWait() const { return maxWait_; }
  float getMinWait() const { return minWait_; }
  int getAdKind() const { return adKind_; }
  bool isFinishing() const { return finished_; }

 protected:
  AdLoadingLayerBase() = default;

  float maxWait_ = 5.0f;       // seconds before giving up on the advert
  float minWait_ = 0.0f;       // seconds the gate stays up at least after a failure
  bool allowFallback_ = true;  // a cross-promotion that never came may turn into an interstitial

 private:
  void startShowing();
  void checkFrame();
  void finishInTime();
  void timeOut();
  void finish();
  void runDone();
  int elapsedSeconds() const;
  bool isMyKind(int kind) const { return kind == adKind_; }

  int adKind_ = 0;
  double startTime_ = 0;
  bool waitingShow_ = false, adShowing_ = false, finishPending_ = false;
  bool adFailed_ = false, adExpanded_ = false, finished_ = false;
  bool hasLeft_ = false;
  eng::Ptr<eng::TouchListener> swallow_;
};

template <class T>
std::function<void()> AdLoadingLayerBase::showLoading(bool crossPromotion, eng::Node* parent, int z) {
  return [crossPromotion, parent, z]() {
    AdLoadingLayerBase* gate = s_currentInstance;
    if (!gate) {
      eng::Node* host = parent ? parent : eng::Engine::get().getRunningScene();
      gate = host ? T::create() : nullptr;
      if (gate) host->addChild(gate, z);
    }
    if (gate) gate->loadAd(crossPromotion);
    setPendingShowAction(nullptr);
  };
}
