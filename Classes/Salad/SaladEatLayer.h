#pragma once
// The last salad screen: the finished salad (the picture the stirring step saved) flies in in its
// bowl and is bitten away with taps; more than 86 percent gone ends the meal.
//
// Scene "Salad/EatLayer.csb": "plate" (the bowl), "eatContainer" (holds the eat sprite), "title",
// the buttons "btn_home", "btn_camer", "btn_pre", "btn_next", "eat_again" and "uiLayer" (hidden
// for the photo). This screen is reached by replacing the running scene, so nothing lies below it:
// the scene keeps "btn_pre" hidden, and a back press only pops when a screen is underneath.
#include "common/framework/IdleHint.h"
#include "common/toolkit/BaseEatLayer.h"

class SaladEatLayer : public BaseEatLayer {
  DYN_DECLARE_CLASS(SaladEatLayer)

 public:
  static constexpr const char* kSceneFile = "Salad/EatLayer.csb";
  static constexpr const char* kModuleName = "Salad";  // the dish, and the name of its picture
  static constexpr float kEatenEnough = 0.86f;

  static SaladEatLayer* create();

  bool init() override;
  IdleHint* getIdleHint() const { return hint_.get(); }
  void checkEnd() override;

 protected:
  SaladEatLayer() : BaseEatLayer(kEatenEnough) {}

  void buildFood() override;
  void onPlateArrived() override;

 private:
  eng::Ptr<IdleHint> hint_;
};
