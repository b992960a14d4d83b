#pragma once
// The first screen: the animated title card (tent, girl cook, nine foods, logo) for 8 seconds, then
// the home screen. On the way out it installs the game-wide handlers: "btn_more" shows the
// more-games page, "btn_home" and the back key ask whether to start over.
#include "base/ptr.h"
#include "common/framework/BaseStepLayer.h"

class LoadingLayer : public BaseStepLayer {
 public:
  static constexpr float kShowSeconds = 8.0f;  // from the moment the screen is shown
  static const char* const kSceneFile;         // "loading_android/LoadingScene.csb"
  static const char* const kStartOverText;

  static LoadingLayer* create();
  bool init() override;

  // The three food groups pop in one after another (the text is not used).
  void showFood(const std::string& text);
  // Leaves for the home screen and installs the global handlers.
  void enCallBack();

  // The handlers enCallBack installs; the home screen and the chooser rely on them.
  static void installGlobalHandlers();
  // "Do you want to start over with a new game?" on the running scene; "yes" goes home through
  // the advert gate, with the dishes made so far kept.
  static void showStartOverDialog();
  // The go-home step behind the gate: a new home screen with a page turn.
  static void goHome();

 protected:
  template <class T, class... Args>
  friend T* eng::createAutoreleased(Args&&... args);
  LoadingLayer() = default;

 private:
  void showTent();
  void showGirl();

  eng::Ptr<eng::Node> tent_;
};
