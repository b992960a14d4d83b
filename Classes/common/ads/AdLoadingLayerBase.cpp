#include "common/ads/AdLoadingLayerBase.h"

#include <cmath>
#include <utility>

#include "actions/action.h"
#include "common/ads/AdsManager.h"
#include "common/ads/AdsType.h"
#include "common/ads/InterstitialAds.h"
#include "common/framework/KeyBackEvent.h"

std::function<void()> AdLoadingLayerBase::loadingDoneCallback;
eng::Action* AdLoadingLayerBase::s_adShowAction = nullptr;
AdLoadingLayerBase* AdLoadingLayerBase::s_currentInstance = nullptr;
const std::string AdLoadingLayerBase::ADS_SHOW = "ADS_SHOW";
const std::string AdLoadingLayerBase::ADS_CLOSE = "ADS_CLOSE";

namespace {
const char* const kCheckKey = "adgate.check";
const char* const kStartKey = "adgate.start";
const char* const kDoneKey = "adgate.done";
}  // namespace

void AdLoadingLayerBase::setPendingShowAction(eng::Action* action) {
  if (action) action->retain();
  if (s_adShowAction) s_adShowAction->release();
  s_adShowAction = action;
}

bool AdLoadingLayerBase::init() {
  if (!eng::Layer::init()) return false;
  maxWait_ = 5.0f;
  minWait_ = 0.0f;
  allowFallback_ = true;
  // Every touch stops here: nothing under the gate can be pressed while it is up.
  swallow_ = eng::TouchListener::create();
  swallow_->setSwallowTouches(true);
  swallow_->onBegan = [](eng::Touch*) { return true; };
  eng::Engine::get().eventDispatcher().addListenerWithSceneGraphPriority(swallow_.get(), this);
  return true;
}

AdLoadingLayerBase::~AdLoadingLayerBase() {
  AdsManager::getInstance()->removeListener(this);
  // A gate that has left cleared the callback then; what is stored now belongs to the move that
  // ran (which may have opened the next gate), so only a gate that never left clears it here.
  if (!hasLeft_) loadingDoneCallback = nullptr;
  if (s_currentInstance == this) s_currentInstance = nullptr;
}

void AdLoadingLayerBase::onEnter() {
  eng::Layer::onEnter();
  eng::Engine::get().eventDispatcher().dispatchCustomEvent(ADS_SHOW);
  KeyBackEvent::getInstance()->addBackEvent([] { return true; }, this);  // the back key does nothing
  s_currentInstance = this;
}

void AdLoadingLayerBase::onExit() {
  hasLeft_ = true;
  unschedule(kCheckKey);
  unschedule(kStartKey);
  loadingDoneCallback = nullptr;
  if (s_adShowAction) {
    if (eng::Scene* running = eng::Engine::get().getRunningScene()) running->stopAction(s_adShowAction);
    setPendingShowAction(nullptr);
  }
  eng::Engine::get().eventDispatcher().dispatchCustomEvent(ADS_CLOSE);
  // A gate that has left is no longer the one on screen, even if something still holds it.
  if (s_currentInstance == this) s_currentInstance = nullptr;
  eng::Layer::onExit();
}

void AdLoadingLayerBase::loadAd(bool crossPromotion) {
  waitingShow_ = adShowing_ = finishPending_ = adFailed_ = adExpanded_ = finished_ = false;
  startTime_ = eng::Engine::get().getTotalTime();
  AdsManager::getInstance()->setListener(this);
  if (!isRunning()) return;
  adKind_ = crossPromotion ? kTypeCrosspromoAds : kTypeInterstitialAds;
  unschedule(kDoneKey);
  unschedule(kCheckKey);
  scheduleOnce([this](float) { startShowing(); }, 0.1f, kStartKey);
}

void AdLoadingLayerBase::startShowing() {
  schedule([this](float) { checkFrame(); }, kCheckKey);
  waitingShow_ = true;
  AdsManager::getInstance()->showAds(adKind_);
}

int AdLoadingLayerBase::elapsedSeconds() const {
  return int(std::floor(eng::Engine::get().getTotalTime() - startTime_ + 1e-6));
}

void AdLoadingLayerBase::checkFrame() {
  if (finished_) return;
  int elapsed = elapsedSeconds();
  if (elapsed >= minWait_ && adFailed_) {
    finishInTime();
  } else if (elapsed >= maxWait_) {
    bool fallback = allowFallback_ && adKind_ == kTypeCrosspromoAds && !adExpanded_ &&
                    InterstitialAds::getInstance()->isPreloaded();
    if (fallback) {
      // The cross-promotion never came: one more try with an interstitial, with a fresh wait.
      allowFallback_ = false;
      adKind_ = kTypeInterstitialAds;
      startTime_ = eng::Engine::get().getTotalTime();
      waitingShow_ = true;
      AdsManager::getInstance()->showAds(adKind_);
    } else {
      timeOut();
    }
  }
}

void AdLoadingLayerBase::onAdsLoaded(int kind) {
  if (!isMyKind(kind) || finished_) return;
  if (waitingShow_) AdsManager::getInstance()->showAds(adKind_);
}

void AdLoadingLayerBase::onAdsLoadFailed(const std::string& /*error*/, int kind) {
  if (isMyKind(kind)) adFailed_ = true;
}

void AdLoadingLayerBase::onAdsExpanded(int kind) {
  if (!isMyKind(kind)) return;
  // Marked failed too, so that the close that follows ends the gate.
  waitingShow_ = false;
  adShowing_ = adFailed_ = adExpanded_ = true;
}

void AdLoadingLayerBase::onAdsCollapsed(int kind) {
  if (!isMyKind(kind)) return;
  if (finishPending_) {
    adShowing_ = false;
    finish();
  } else {
    adShowing_ = false;
  }
  checkFrame();
}

void AdLoadingLayerBase::finishInTime() {
  if (adShowing_) {
    finishPending_ = true;  // ends when the advert closes
  } else {
    finish();
  }
}

void AdLoadingLayerBase::timeOut() { finishInTime(); }

void AdLoadingLayerBase::finish() {
  if (finished_) return;
  finished_ = true;
  unschedule(kCheckKey);
  unschedule(kStartKey);
  scheduleOnce([this](float) { runDone(); }, 0, kDoneKey);
}

void AdLoadingLayerBase::runDone() {
  eng::Ptr<AdLoadingLayerBase> keep(this);
  // Taken out before the gate leaves (leaving clears it); the gate is gone when the move runs, so a
  // move that opens another gate gets a fresh one.
  std::function<void()> done = std::move(loadingDoneCallback);
  loadingDoneCallback = nullptr;
  removeFromParent();
  if (done) done();
}
