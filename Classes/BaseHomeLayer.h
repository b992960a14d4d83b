#pragma once
// The common base of the home screen: Play opens the next screen through the advert gate, the
// privacy button opens the privacy page, the more-games button the more-games page, and the back
// key asks whether to leave the game.
#include <string>

#include "base/ptr.h"
#include "common/framework/BaseStepLayer.h"

class BaseHomeLayer : public BaseStepLayer {
 public:
  static const char* const kExitText;
  // Where the privacy button leads. A resource path (the page shipped with the game, by default)
  // opens as a local file; anything with a scheme ("https://...") opens as it is.
  static std::string privacyPageSetting;
  static constexpr float kExitDelay = 0.5f;  // seconds between "yes" and the end of the game

  // Called once Play was pressed and the next screen is ready: the screen moves on through the gate
  // here, with showNextScreen() as the move, or calls cancelPlay().
  virtual void showAdsCallBack() = 0;
  virtual void playClick();

  void touchEnd(eng::Widget* widget) override;
  bool onBack() override;

  const std::string& getNextScreen() const { return nextScreen_; }
  const std::string& getPrivacyPage() const { return privacyPage_; }
  // The address the privacy page opens at: file:// and the full path for a resource path; empty
  // when the shipped page is missing.
  static std::string privacyAddress(const std::string& page);

 protected:
  BaseHomeLayer() { entryButtons_.clear(); }
  // The move through the gate: the next screen fades in through white.
  void showNextScreen();
  // Undoes a Play press that cannot go on: no continuation, input and buttons live again.
  void cancelPlay();

  std::string nextScreen_;                      // registry class name of the screen Play opens
  std::string startSound_ = "sound/start.mp3";  // played as the next screen is shown
  std::string privacyPage_;

 private:
  void openPrivacyPage();
  eng::Ptr<BaseStepLayer> next_;
};
