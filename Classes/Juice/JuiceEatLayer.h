#pragma once
// The last juice screen: the decorated glass jumps in; holding a finger on it drinks the juice
// (the level sinks while held, pauses when released) and the fruit slice on the rim can be bitten.
// The empty glass ends the meal; back returns to the decoration screen below, which the push kept
// alive.
//
// Scene "Juice/EatLayer.csb": "cupDown" (the glass holder) with "cupDown_shadow", "title",
// "toucNode" (the drinking area, with its "Audio" sound), "eatContainer" (holds the drink),
// the decoration slots "cupDec", "strawDec", "fruitDec", the buttons "btn_home", "btn_camer",
// "btn_pre", "btn_next", "eat_again" and "uiLayer" (hidden for the photo).
#include <vector>

#include "Juice/ShadeSprite.h"
#include "base/ptr.h"
#include "common/framework/IdleHint.h"
#include "common/toolkit/BaseEatLayer.h"

class EatSprite;
class TouchNodeComponent;

class JuiceEatLayer : public BaseEatLayer {
  DYN_DECLARE_CLASS(JuiceEatLayer)

 public:
  static constexpr const char* kSceneFile = "Juice/EatLayer.csb";
  static constexpr const char* kFlyInSound2 = "sound/ingredients_fly_in.mp3";
  static constexpr float kFoodDelay = 0.5f;
  static constexpr float kCupIn = 1.4f;
  static constexpr float kCupScale = 1.25f;
  static constexpr float kCupJumpHeight = 350;
  static constexpr float kShadowFade = 0.3f;
  static constexpr float kDrinkDistance = 235;
  static constexpr float kDrinkSpeed = 30;

  static JuiceEatLayer* create();

  bool init() override;
  void onExitTransitionDidStart() override;
  // The empty glass: Next and "eat_again" come in, and Next gets the idle hint.
  void checkEnd() override;

  const std::vector<eng::Ptr<Orla::ShadeSprite>>& getDrinkSprites() const { return drinks_; }
  // The finger on the glass while it waits to be drunk, then on Next once it is empty.
  IdleHint* getHoldHint() const { return holdHint_.get(); }
  EatSprite* getFruitEatSprite() const { return fruit_.get(); }
  TouchNodeComponent* getDrinkTouch() const { return touch_.get(); }

 protected:
  // The glass empties rather than being measured: there is no share to eat.
  JuiceEatLayer() : BaseEatLayer(1.f) {}

  // The buttons slide in, each from its own side; the food follows a moment later.
  void enterEating() override;
  void buildFood() override;
  // The glass has landed.
  void onPlateArrived() override;

 private:
  void buildFruit();
  void buildDrink();

  std::vector<eng::Ptr<Orla::ShadeSprite>> drinks_;
  eng::Ptr<EatSprite> fruit_;
  eng::Ptr<TouchNodeComponent> touch_;
  eng::Ptr<IdleHint> holdHint_;
};
