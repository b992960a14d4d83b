#pragma once
// Base of the eating screens: the dish flies in with the input held, the eaten-fraction checker
// reports once the food is gone far enough (once), Next and "eat_again" then slide in. The camera
// takes a photo for the album, "eat_again" rebuilds the same screen after the advert gate, Next
// records the dish and opens the meal tray (all dishes made) or the dish chooser, and "btn_pre"
// goes back to a screen below, if there is one.
//
// A screen loads its scene in init() with loadEatScene(), adds a checker if it bites its food,
// and builds its food in buildFood(), which runs once, when the entry transition has finished
// (or later, if the screen overrides enterEating()). It ends the fly-in with flyInPlate() or
// onPlateArrived(), which gives the input back and starts the checker.
#include <functional>
#include <string>
#include <vector>

#include "base/ptr.h"
#include "common/component/TouchNodeComponent.h"
#include "common/framework/BaseStepLayer.h"
#include "common/toolkit/EatSprite.h"

class CheckEatPercent;
namespace eng {
class Sprite;
}

class BaseEatLayer : public BaseStepLayer {
 public:
  static constexpr const char* kFlyInSound = "sound/general/ingredients_fly_in.mp3";
  static constexpr const char* kCameraSound = "sound/camera.mp3";
  static constexpr const char* kPopUpSound = "sound/general/pop_up_open.mp3";
  static constexpr const char* kBitePicture = "PNG/eat.png";
  static constexpr const char* kBiteParticle = "biting.plist";
  static constexpr const char* kBiteSound = "sound/eat 2.mp3";
  static constexpr const char* kTrayScreen = "DecorationLayer";
  static constexpr const char* kChooserScreen = "ChooseLayer";
  static constexpr float kCheckInterval = 0.5f;
  static constexpr float kPlateIn = 1.25f;
  static constexpr float kButtonIn = 1.1f;
  static constexpr int kAlbumZOrder = 30;

  void onEnterTransitionDidFinish() override;
  void onExitTransitionDidStart() override;
  void touchEnd(eng::Widget* widget) override;

  // Builds the food, the first time only.
  void initFood();
  // The end of the meal: Next and "eat_again" appear.
  virtual void checkEnd();
  void saveAbumle();
  // The checker's report: more than the screen's share eaten counts the food as eaten, once.
  void onEaten(float fraction);

  const std::vector<eng::Ptr<EatSprite>>& getEatSprites() const { return eats_; }
  CheckEatPercent* getEatChecker() const { return checker_; }
  bool isFoodEaten() const { return foodEaten_; }
  eng::Vec2 getEatAgainPosition() const { return eatAgainAt_; }

 protected:
  explicit BaseEatLayer(float eatenEnough) : eatenEnough_(eatenEnough) {}

  // Loads the scene `path`; false (with a warning) leaves an empty screen that has nothing to eat.
  bool loadEatScene(const char* path);
  // The checker, attached to this screen and off until the food has arrived.
  void addEatChecker(eng::Size renderSize);
  // An eat sprite in `host` biting `picture` (a disabled one, with nothing to bite, when there is
  // no picture); the checker measures it.
  EatSprite* addEatSprite(eng::Node* host, eng::Sprite* picture, const char* bitePicture = kBitePicture,
                          const char* biteSound = kBiteSound, int z = 0);
  // An eat sprite the checker does not measure, kept by the caller.
  eng::Ptr<EatSprite> makeEatSprite(eng::Node* host, eng::Sprite* picture, const char* bitePicture,
                                    const char* biteSound, int z = 0);
  // The picture the dish's last making step saved, bitten in "eatContainer". Always that dish's
  // own picture: opened on its own (developer list) the current dish may be another one.
  EatSprite* addSavedDish(const char* moduleName);
  // Holding a finger on `area` drinks: `drinking(true)` when it goes down, `drinking(false)` when
  // it lifts or is cancelled; the area's sound plays while held. Null without an area.
  eng::Ptr<TouchNodeComponent> addDrinkTouch(eng::Node* area, std::function<void(bool drinking)> drinking);
  // `plate` flies in along a curve from `from` (an ActionHelper direction); then onPlateArrived().
  void flyInPlate(eng::Node* plate, int from, bool withSound);

  // Runs once the entry transition is over and the input is held; builds the food by default.
  virtual void enterEating() { initFood(); }
  virtual void buildFood() = 0;
  // The food is in place: the input comes back, the checker starts, the title comes in.
  virtual void onPlateArrived();
  // The checker found enough eaten.
  virtual void onFoodEaten() { checkEnd(); }
  virtual void goNext();
  virtual void eatAgain();
  // Replaces the running screen by the screen of that class, with a page turn.
  void openScreen(const char* className);

  std::vector<eng::Ptr<EatSprite>> eats_;
  CheckEatPercent* checker_ = nullptr;  // owned by this screen as its component
  eng::Vec2 eatAgainAt_;
  bool foodEaten_ = false;

 private:
  const char* name() const;

  float eatenEnough_;
  bool foodBuilt_ = false;
};
