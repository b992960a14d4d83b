#pragma once
// The last sandwich screen, pushed over the decoration screen: the saved sandwich picture sits on
// a plate with its stick standing in it and is bitten away with taps; the first bite pulls the
// stick out. More than 86 percent gone ends the meal; "btn_pre" goes back to the decoration screen.
//
// Scene "Sandwich/EatLayer.csb": "plate" (holds the stick), "eatContainer" (holds the eat
// sprite), "title", the buttons "btn_pre", "btn_home", "btn_camer", "btn_next", "eat_again" and
// "uiLayer" (hidden for the photo).
#include "common/toolkit/BaseEatLayer.h"

class SandwichEatLayer : public BaseEatLayer {
  DYN_DECLARE_CLASS(SandwichEatLayer)

 public:
  static constexpr const char* kSceneFile = "Sandwich/EatLayer.csb";
  static constexpr const char* kModuleName = "Sandwich";  // the dish, and the name of its picture
  static constexpr float kEatenEnough = 0.86f;
  static constexpr float kStickOut = 1.0f;
  // A child's bite of a whole sandwich: a few dozen finish it.
  static constexpr float kBiteScale = 1.5f;

  static SandwichEatLayer* create();

  bool init() override;
  // The eat sprite's first accepted bite: the stick spins away to the upper right corner.
  void pullOutStick();

 protected:
  SandwichEatLayer() : BaseEatLayer(kEatenEnough) {}

  void buildFood() override;
};
