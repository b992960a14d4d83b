#pragma once
// The last juice screen: the decorated glass jumps in; holding a finger on it drinks the juice
// (the level sinks while held, pauses when released) and the fruit slice on the rim can be bitten.
// Once the glass is empty, Next records the juice as made and opens the meal tray (all three dishes
// made) or the dish chooser; "eat_again" rebuilds the screen after an advert. The camera takes a
// photo for the album; back returns to the decoration screen below, which the push kept alive.
//
// Scene "Juice/EatLayer.csb": "cupDown" (the glass holder) with "cupDown_shadow", "title",
// "toucNode" (the drinking area, with its "Audio" sound), "eatContainer" (holds the drink),
// the decoration slots "cupDec", "strawDec", "fruitDec", the buttons "btn_home", "btn_camer",
// "btn_pre", "btn_next", "eat_again" and "uiLayer" (hidden for the photo).
#include <vector>

#include "BaseStepLayer.h"
#include "IdleHint.h"
#include "Juice/ShadeSprite.h"
#include "base/ptr.h"

class EatSprite;
class TouchNodeComponent;

class JuiceEatLayer : public BaseStepLayer {
  DYN_DECLARE_CLASS(JuiceEatLayer)

 public:
  static constexpr const char* kSceneFile = "Juice/EatLayer.csb";
  static constexpr const char* kFlyInSound = "sound/general/ingredients_fly_in.mp3";
  static constexpr const char* kFlyInSound2 = "sound/ingredients_fly_in.mp3";
  static constexpr const char* kCameraSound = "sound/camera.mp3";
  static constexpr const char* kPopUpSound = "sound/general/pop_up_open.mp3";
  static constexpr const char* kBitePicture = "PNG/eat.png";
  static constexpr const char* kBiteParticle = "biting.plist";
  static constexpr const char* kBiteSound = "sound/eat 2.mp3";
  static constexpr const char* kTrayScreen = "DecorationLayer";
  static constexpr const char* kChooserScreen = "ChooseLayer";
  static constexpr float kButtonIn = 1.1f;
  static constexpr float kFoodDelay = 0.5f;
  static constexpr float kCupIn = 1.4f;
  static constexpr float kCupScale = 1.25f;
  static constexpr float kCupJumpHeight = 350;
  static constexpr float kShadowFade = 0.3f;
  static constexpr float kDrinkDistance = 235;
  static constexpr float kDrinkSpeed = 30;
  static constexpr int kAlbumZOrder = 30;

  static JuiceEatLayer* create();

  bool init() override;
  void onEnterTransitionDidFinish() override;
  void onExitTransitionDidStart() override;
  void onExit() override;

  void initFood();
  // The glass is empty: Next and "eat_again" appear.
  void checkEnd();
  void saveAbumle();
  void touchEnd(eng::Widget* widget) override;

  const std::vector<eng::Ptr<Orla::ShadeSprite>>& getDrinkSprites() const { return drinks_; }
  IdleHint* getHoldHint() const { return holdHint_; }
  EatSprite* getFruitEatSprite() const { return fruit_.get(); }
  TouchNodeComponent* getDrinkTouch() const { return touch_.get(); }
  eng::Vec2 getEatAgainPosition() const { return eatAgainAt_; }
  eng::Node* node(const std::string& name) const;

 protected:
  JuiceEatLayer() = default;

 private:
  void setInput(bool on);
  void onCupLanded();
  void buildFruit();
  void buildDrink();
  void eatAgain();
  void goNext();

  std::vector<eng::Ptr<Orla::ShadeSprite>> drinks_;
  eng::Ptr<EatSprite> fruit_;
  eng::Ptr<TouchNodeComponent> touch_;
  eng::Ptr<IdleHint> holdHint_;
  eng::Vec2 eatAgainAt_;
  bool inputOff_ = false;
  bool foodBuilt_ = false;
};
