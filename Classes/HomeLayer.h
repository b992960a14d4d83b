#pragma once
// The home screen: the girl cook walks in, the logo spins into place, Play pops up and pulses.
// Play leads through the advert gate to the dish chooser.
#include "BaseHomeLayer.h"

class HomeLayer : public BaseHomeLayer {
 public:
  static constexpr const char* kSceneFile = "HomeLayer.csb";
  static constexpr const char* kMusic = "sound/bg/music5.mp3";

  static HomeLayer* create();
  bool init() override;
  void onEnter() override;
  void onEnterTransitionDidFinish() override;

  void showAdsCallBack() override;
  void playClick() override;
  void touchEnd(eng::Widget* widget) override;

  // The sound and music switches: each turns its volume off or back to its usual level, shows it
  // on its button, and is written to the store so the next run starts the same way.
  static constexpr float kSoundOn = 1.0f;
  static constexpr float kMusicOn = 0.8f;
  static bool isSoundOn();
  static bool isMusicOn();
  void setSoundOn(bool on);
  void setMusicOn(bool on);

 protected:
  template <class T, class... Args>
  friend T* eng::createAutoreleased(Args&&... args);
  HomeLayer() = default;

 private:
  void showSwitches();
  void showGirl();
  void showLogo();
  void showPlay();
};
