#pragma once
// The last salad screen: the finished salad (the picture the stirring step saved) flies in in its
// bowl and is bitten away with taps. Once more than 86 percent is gone, Next records the salad as
// made and opens the meal tray (all three dishes made) or the dish chooser; "eat_again" rebuilds
// the screen from the same picture after an advert. The camera takes a photo for the album.
//
// Scene "Salad/EatLayer.csb": "plate" (the bowl), "eatContainer" (holds the eat sprite), "title",
// the buttons "btn_home", "btn_camer", "btn_pre", "btn_next", "eat_again" and "uiLayer" (hidden
// for the photo). This screen is reached by replacing the running scene, so nothing lies below it:
// the scene keeps "btn_pre" hidden, and a back press only pops when a screen is underneath.
#include <vector>

#include "BaseStepLayer.h"
#include "base/ptr.h"

class EatSprite;
class CheckEatPercent;

class SaladEatLayer : public BaseStepLayer {
  DYN_DECLARE_CLASS(SaladEatLayer)

 public:
  static constexpr const char* kSceneFile = "Salad/EatLayer.csb";
  static constexpr const char* kModuleName = "Salad";  // the dish, and the name of its picture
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
  static constexpr int kAlbumZOrder = 30;

  static SaladEatLayer* create();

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

 protected:
  SaladEatLayer() = default;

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
