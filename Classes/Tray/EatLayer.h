#pragma once
// The last screen of the game: the decorated meal tray is eaten. The tray picture, the salad, the
// sandwich, the extra in its box and the juice glass's fruit slice are bitten away with taps; the
// juice is drunk by holding a finger on the glass. Once more than 75 percent of the food is gone
// and the glass is empty (in either order) the meal ends. Next goes back to the dish chooser (the
// dishes were recorded on their own screens) and "eat_again" brings the same tray whole again,
// without an advert. Pushed over the tray screen, so "btn_pre" pops back to it.
//
// Scene "EatLayer.csb": "plateDec", "plateUpDec", "box", "boxUp", "eatContainer",
// "saladeatContainer", "sandwichplate", "sandwicheatContainer", "strawDec", "fruitDec",
// "toucNode", "JuiceeatContainer", "title", "btn_home", "btn_camer", "btn_pre", "btn_next",
// "eat_again" and "uiLayer" (hidden for the photo).
#include <vector>

#include "Juice/ShadeSprite.h"
#include "base/ptr.h"
#include "common/toolkit/BaseEatLayer.h"

class EatSprite;
class TouchNodeComponent;

class EatLayer : public BaseEatLayer {
  DYN_DECLARE_CLASS(EatLayer)

 public:
  static constexpr const char* kSceneFile = "EatLayer.csb";
  static constexpr const char* kTrayPicture = "fileImage.png";
  static constexpr const char* kSaladPicture = "Salad.png";
  static constexpr const char* kSandwichPicture = "Sandwich.png";
  static constexpr const char* kBitePicture2 = "PNG/eat2.png";
  static constexpr float kRenderSide = 600.f;
  static constexpr float kEatenEnough = 0.75f;
  static constexpr float kDrinkDistance = 200.f;
  static constexpr float kStickFly = 1.f;
  static constexpr float kStickTurn = 720.f;
  // Every dish on the tray takes bites of this width on screen, whatever its holder's scale.
  static constexpr float kBiteWidth = 82.f;

  static EatLayer* create();

  bool init() override;
  void onExitTransitionDidStart() override;

  Orla::ShadeSprite* getDrinkSprite() const { return drink_.get(); }
  TouchNodeComponent* getDrinkTouch() const { return touch_.get(); }
  EatSprite* getSandwichEatSprite() const { return sandwich_; }
  bool isDrinkDone() const { return drinkDone_; }
  // The glass is empty.
  void onDrunk();

 protected:
  EatLayer() : BaseEatLayer(kEatenEnough) {}

  void buildFood() override;
  // The meal ends once the juice is drunk as well.
  void onFoodEaten() override;
  // Back to the dish chooser: nothing is recorded here.
  void goNext() override;
  // The same tray anew, without an advert.
  void eatAgain() override;

 private:
  void buildDrink();
  void flyStick();
  // Bites of kBiteWidth on screen for every eat sprite built.
  void sizeBites();

  eng::Ptr<Orla::ShadeSprite> drink_;
  eng::Ptr<TouchNodeComponent> touch_;
  eng::Ptr<eng::Node> stick_;
  EatSprite* sandwich_ = nullptr;  // kept alive by eats_
  bool drinkDone_ = false;
};
