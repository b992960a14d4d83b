#pragma once
// The last sandwich screen, pushed over the decoration screen: the saved sandwich picture sits on
// a plate with its stick standing in it and is bitten away with taps; the first bite pulls the
// stick out. Once more than 86 percent is gone, Next records the sandwich as made and opens the
// meal tray (all three dishes made) or the dish chooser; "eat_again" rebuilds the screen after an
// advert; "btn_pre" goes back to the decoration screen. The camera takes a photo for the album.
//
// Scene "Sandwich/EatLayer.csb": "plate" (holds the stick), "eatContainer" (holds the eat
// sprite), "title", the buttons "btn_pre", "btn_home", "btn_camer", "btn_next", "eat_again" and
// "uiLayer" (hidden for the photo).
#include <vector>

#include "BaseStepLayer.h"
#include "base/ptr.h"

class EatSprite;
class CheckEatPercent;

class SandwichEatLayer : public BaseStepLayer {
  DYN_DECLARE_CLASS(SandwichEatLayer)

 public:
  static constexpr const char* kSceneFile = "Sandwich/EatLayer.csb";
  static constexpr const char* kModuleName = "Sandwich";  // the dish, and the name of its picture
  static constexpr const char* kFlyInSound = "sound/general/ingredients_fly_in.mp3";
  static constexpr const char* kCameraSound = "sound/camera.mp3";
  static constexpr const char* kPopUpSound = "sound/general/pop_up_open.mp3";
  static constexpr const char* kBitePicture = "PNG/eat.png";
  static constexpr const char* kBiteParticle = "biting.plist";
  static constexpr const char* kBiteSound = "sound/eat 2.mp3";
  static constexpr const char* kTrayScreen = "DecorationLayer";
  static constexpr const char* kChooserScreen = "ChooseLayer";
  static constexpr float kCheckInterval = 0.5f;
  static constexpr float kEatenEnough = 0.86f;
  static constexpr float kPlateIn = 1.25f;
  static constexpr float kButtonIn = 1.1f;
  static constexpr float kStickOut = 1.0f;
  static constexpr int kAlbumZOrder = 30;

  static SandwichEatLayer* create();

  bool init() override;
  void onEnterTransitionDidFinish() override;
  void onExitTransitionDidStart() override;
  void onExit() override;

  void initFood();
  // Enough is eaten: Next and "eat_again" appear.
  void checkEnd();
  void saveAbumle();
  void touchEnd(eng::Widget* widget) override;

  const std::vector<eng::Ptr<EatSprite>>& getEatSprites() const { return eats_; }
  CheckEatPercent* getEatChecker() const { return checker_; }
  bool isFoodEaten() const { return foodEaten_; }
  eng::Vec2 getEatAgainPosition() const { return eatAgainAt_; }
  eng::Node* node(const std::string& name) const;
  // The checker's report: more than 86 percent eaten ends the screen, once.
  void onEaten(float fraction);
  // The eat sprite's first accepted bite: the stick spins away to the upper right corner.
  void pullOutStick();

 protected:
  SandwichEatLayer() = default;

 private:
  void setInput(bool on);
  void onPlateArrived();
  void eatAgain();
  void goNext();

  std::vector<eng::Ptr<EatSprite>> eats_;
  CheckEatPercent* checker_ = nullptr;  // owned by this screen as its component
  eng::Vec2 eatAgainAt_;
  bool foodEaten_ = false;
  bool inputOff_ = false;
  bool foodBuilt_ = false;
};
