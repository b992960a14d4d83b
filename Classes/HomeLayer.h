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

 protected:
  HomeLayer() = default;

 private:
  void showGirl();
  void showLogo();
  void showPlay();
};
