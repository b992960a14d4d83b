/*
 * Handles the home screen's buttons and its back key. Play makes the next screen first and keeps
 * it in next_, then holds input and calls showAdsCallBack. The derived screen answers with
 * showNextScreen or cancelPlay; both drop next_ and let input go again. The privacy and more-games
 * buttons wait for ParentalGate, and the back key asks with a dialog before the game ends.
 */
#include "BaseHomeLayer.h"

#include "GameSettings.h"
#include "MainScene.h"
#include "base/log.h"
#include "common/ads/AdsManager.h"
#include "common/ads/AdsType.h"
#include "common/ads/ParentalGate.h"
#include "common/component/DynObject.h"
#include "common/files/FilePathUtil.h"
#include "common/framework/MyDialog.h"
#include "common/framework/SoundPlayer.h"
#include "core/engine.h"
#include "platform/file_utils.h"
#include "text/translation.h"

const char* const BaseHomeLayer::kExitText = N_("Are you sure you want to exit this game?");
std::string BaseHomeLayer::privacyPageSetting = GameSettings::kPrivacyPage;

void BaseHomeLayer::touchEnd(eng::Widget* widget) {
  if (!widget) return;
  const std::string& name = widget->getName();
  if (name == "btn_play") {
    playClick();
  } else if (name == "btn_privacy") {
    eng::Ptr<BaseHomeLayer> self(this);
    ParentalGate::ask([self] { self->openPrivacyPage(); });
  } else if (name == "btn_more") {
    // Captures a copy of systemFunction_, so the answer does not need this layer to be alive.
    ParentalGate::ask([system = systemFunction_]() mutable { system.showMoreGame(); });
  }
}

std::string BaseHomeLayer::privacyAddress(const std::string& page) {
  // An empty page comes back empty, which openPrivacyPage treats as missing.
  if (page.empty() || page.find("://") != std::string::npos) return page;
  eng::FileUtils& files = eng::FileUtils::get();
  if (!files.isFileExist(page)) return "";
  return FilePathUtil::fileUrl(files.fullPathForFilename(page));
}

void BaseHomeLayer::openPrivacyPage() {
  std::string address = privacyAddress(privacyPage_);
  if (address.empty()) {
    ENG_LOGW("BaseHomeLayer: the privacy page '%s' is missing", privacyPage_.c_str());
    return;
  }
  systemFunction_.openUrl(address);
}

void BaseHomeLayer::playClick() {
  DynObject* object = nextScreen_.empty() ? nullptr : DynObject::createDynObject(nextScreen_);
  // An unknown name, or a class that is no BaseStepLayer, leaves next_ null. The press still goes
  // on to showAdsCallBack, and showNextScreen then keeps the player here.
  next_ = dynamic_cast<BaseStepLayer*>(object);
  if (!next_) ENG_LOGW("BaseHomeLayer: no screen named '%s'", nextScreen_.c_str());
  holdInput(true);
  showAdsCallBack();
}

void BaseHomeLayer::showNextScreen() {
  SoundPlayer::getInstance()->playEffect(startSound_);
  if (next_) {
    MainScene::replaceScreen(next_.get(), MainScene::Transition::FadeWhite, MainScene::kFadeShort);
    // Dropped only after replaceScreen has had the pointer: until then next_ may hold the only
    // reference.
    next_ = nullptr;
  } else if (studioLayer_) {
    studioLayer_->setIsChange(false);  // staying: Play may be pressed again
  }
  AdsManager::getInstance()->showAds(kTypeBannerAds);
  holdInput(false);
}

void BaseHomeLayer::cancelPlay() {
  next_ = nullptr;
  if (studioLayer_) studioLayer_->setIsChange(false);
  holdInput(false);
}

bool BaseHomeLayer::onBack() {
  eng::Scene* scene = getScene();
  MyDialog* dialog = scene ? MyDialog::create(kExitText, MyDialog::twoBtnPath) : nullptr;
  if (!dialog) return true;
  // The captured Ptr keeps this layer alive while the dialog is open, since the callback calls
  // holdInput on it.
  dialog->callback = [self = eng::Ptr<BaseHomeLayer>(this)](MyDialog*, int result) {
    if (result != MyDialog::kConfirmed) return;
    self->holdInput(true);
    // The dialog has left; the scene it was on carries the last timer.
    eng::Scene* running = eng::Engine::get().getRunningScene();
    if (!running) {
      eng::Engine::get().end();
      return;
    }
    running->scheduleOnce([](float) { eng::Engine::get().end(); }, kExitDelay, "home.exit");
  };
  scene->addChild(dialog);
  return true;
}
