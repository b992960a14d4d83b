#pragma once
// The last screen of the game: the decorated meal tray is eaten. The tray picture, the salad, the
// sandwich, the extra in its box and the juice glass's fruit slice are bitten away with taps; the
// juice is drunk by holding a finger on the glass. Once more than 75 percent of the food is gone
// and the glass is empty (in either order), Next (back to the dish chooser) and "eat_again" (the
// same tray, whole again) appear. Pushed over the tray screen, so "btn_pre" pops back to it.
//
// Scene "EatLayer.csb": "plateDec", "plateUpDec", "box", "boxUp", "eatContainer",
// "saladeatContainer", "sandwichplate", "sandwicheatContainer", "strawDec", "fruitDec",
// "toucNode", "JuiceeatContainer", "title", "btn_home", "btn_camer", "btn_pre", "btn_next",
// "eat_again" and "uiLayer" (hidden for the photo).
#include <vector>

#include "BaseStepLayer.h"
#include "Juice/ShadeSprite.h"
#include "base/ptr.h"

class EatSprite;
class CheckEatPercent;
class TouchNodeComponent;

class EatLayer : public BaseStepLayer {
  DYN_DECLARE_CLASS(EatLayer)

 public:
  static constexpr const char* kSceneFile = "EatLayer.csb";
  static constexpr const char* kTrayPicture = "fileImage.png";
  static constexpr const char* kSaladPicture = "Salad.png";
  static constexpr const char* kSandwichPicture = "Sandwich.png";
  static constexpr const char* kBitePicture = "PNG/eat.png";
  static constexpr const char* kBitePicture2 = "PNG/eat2.png";
  static constexpr const char* kBiteParticle = "biting.plist";
  static constexpr const char* kBiteSound = "sound/eat 2.mp3";
  static constexpr const char* kCameraSound = "sound/camera.mp3";
  static constexpr const char* kPopUpSound = "sound/general/pop_up_open.mp3";
  static constexpr const char* kChooserScreen = "ChooseLayer";
  static constexpr float kCheckInterval = 0.5f;
  static constexpr float kRenderSide = 600.f;
  static constexpr float kEatenEnough = 0.75f;
  static constexpr float kDrinkDistance = 200.f;
  static constexpr float kPlateIn = 1.25f;
  static constexpr float kButtonIn = 1.1f;
  static constexpr float kStickFly = 1.f;
  static constexpr float kStickTurn = 720.f;
  static constexpr int kAlbumZOrder = 30;

  static EatLayer* create();

  bool init() override;
  void onEnterTransitionDidFinish() override;
  void onExitTransitionDidStart() override;
  void onExit() override;

  void initFood();
  // Food eaten and juice drunk: Next and "eat_again" appear.
  void checkEnd();
  void saveAbumle();
  void touchEnd(eng::Widget* widget) override;

  const std::vector<eng::Ptr<EatSprite>>& getEatSprites() const { return eats_; }
  CheckEatPercent* getEatChecker() const { return checker_; }
  Orla::ShadeSprite* getDrinkSprite() const { return drink_.get(); }
  TouchNodeComponent* getDrinkTouch() const { return touch_.get(); }
  EatSprite* getSandwichEatSprite() const { return sandwich_; }
  bool isFoodEaten() const { return foodEaten_; }
  bool isDrinkDone() const { return drinkDone_; }
  eng::Vec2 getEatAgainPosition() const { return eatAgainAt_; }
  eng::Node* node(const std::string& name) const;
  // The checker's report: more than 75 percent eaten counts the food as eaten, once.
  void onEaten(float fraction);
  // The glass is empty.
  void onDrunk();

 protected:
  EatLayer() = default;

 private:
  void setInput(bool on);
  EatSprite* addEatSprite(eng::Node* host, eng::Sprite* picture, const char* bitePicture, const char* biteSound,
                          int z = 0);
  void buildDrink();
  void onPlateArrived();
  void flyStick();

  std::vector<eng::Ptr<EatSprite>> eats_;
  CheckEatPercent* checker_ = nullptr;  // owned by this screen as its component
  eng::Ptr<Orla::ShadeSprite> drink_;
  eng::Ptr<TouchNodeComponent> touch_;
  eng::Ptr<eng::Node> stick_;
  EatSprite* sandwich_ = nullptr;  // kept alive by eats_
  eng::Vec2 eatAgainAt_;
  bool foodEaten_ = false;
  bool drinkDone_ = false;
  bool inputOff_ = false;
  bool foodBuilt_ = false;
};
