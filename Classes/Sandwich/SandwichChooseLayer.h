#pragma once
// The sandwich's first screen: the three filling buttons drop in one after another; tapping one
// makes it the sandwich's filling, it jumps to the middle, a celebration plays and the frying step
// follows. One filling per sandwich: the buttons stay blocked from the tap on.
//
// Scene "Sandwich/ChooseLayer.csb": one button per filling, named as the filling ("bacon", "ham",
// "beef"), and the hint "finger" (not animated here).
#include <string>

#include "base/ptr.h"
#include "common/framework/BaseStepLayer.h"

namespace eng {
class Scene;
}
class IdleHint;

class SandwichChooseLayer : public BaseStepLayer {
  DYN_DECLARE_CLASS(SandwichChooseLayer)

 public:
  static constexpr const char* kSceneFile = "Sandwich/ChooseLayer.csb";
  static constexpr const char* kFlyInSound = "sound/general/ingredients_fly_in.mp3";
  static constexpr float kDropGap = 0.2f;  // between two buttons
  static constexpr float kDropTime = 0.9f;
  static constexpr float kPickTime = 0.9f;  // grow and jump
  static constexpr float kPickScale = 1.25f;
  static constexpr float kJumpHeight = 200;
  static constexpr float kCelebrateTime = 1.5f;
  static constexpr int kCelebrateZOrder = 10;

  static SandwichChooseLayer* create();
  static eng::Scene* createScene();

  bool init() override;
  ~SandwichChooseLayer() override;
  void onEnterTransitionDidFinish() override;
  // A filling's button picks it; every other button is ignored.
  void touchEnd(eng::Widget* widget) override;

  bool isPicked() const { return picked_; }
  IdleHint* getHint() const { return hint_.get(); }

 protected:
  SandwichChooseLayer() = default;

 private:
  void dropIn(int k);
  void leave();
  void waitForPick();

  eng::Ptr<IdleHint> hint_;  // a finger on a filling when the child does not choose
  bool picked_ = false;
};
