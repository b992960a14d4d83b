#pragma once
// The meal tray: once all three dishes are made, the finished salad, sandwich and juice glass are
// set out on a tray, and the player decorates it one category at a time: a plate (with its front
// part where it has one), an extra item in its box, fruit pieces, candies tapped on and sprinkles.
// Plate and extra are kept in FoodData's decorations for the tray eating screen. Next saves the
// decorated tray as "fileImage.png" and opens the eating screen through an advert, pushed on top of
// this one; coming back shows only the Next button again.
#include <string>
#include <vector>

#include "common/toolkit/BaseDecorationLayer.h"

namespace eng {
class Scene;
}

class DecorationLayer : public BaseDecorationLayer {
  DYN_DECLARE_CLASS(DecorationLayer)

 public:
  static constexpr const char* kSceneFile = "DecorationLayer.csb";
  static constexpr const char* kHighlight = "PNG/juice/4/select.png";  // fits the strip whole
  static constexpr const char* kMusic = "sound/bg/music5.mp3";
  static constexpr const char* kSaladPicture = "Salad.png";
  static constexpr const char* kSandwichPicture = "Sandwich.png";
  static constexpr const char* kTrayPicture = "fileImage.png";
  static constexpr const char* kEatScreen = "EatLayer";
  static constexpr float kStripWidthInset = 25;
  static constexpr float kStripHeight = 116;  // room for the highlight around an icon
  static constexpr float kPlateIn = 1.25f;
  static constexpr float kFlyTime = 0.96f;
  static constexpr float kSlotHeight = 200;
  static constexpr float kFruitHeight = 300;
  static constexpr float kFlyStartScale = 0.2f;
  static constexpr float kPictureMargin = 75;  // around the tray in the saved picture, each side
  static constexpr float kFadeSeconds = 1.2f;

  static DecorationLayer* create();
  static eng::Scene* createScene();

  // Next saves the tray's picture and opens the eating screen through the gate.
  void touchEnd(eng::Widget* widget) override;
  void reset() override;
  bool init() override;
  void onEnterTransitionDidFinish() override;
  Orla::MyBaseAdapter* createAdapter(const std::string& category) override;

  // Writes the decorated tray to the writable directory; false when it could not.
  bool saveTrayPicture();
  // The continuation the advert gate runs after Next (the tray eating screen is pushed).
  void openEating() override;

 protected:
  DecorationLayer() = default;
  std::vector<std::string> decorationPictures(const std::string& category, int index) override;
  void clearCategory(const std::string& category) override;
  void placeChoice(Orla::EventSprite* item, const std::string& category,
                   const std::vector<std::string>& pictures) override;

 private:
  void placeDishes();
  void flyExtra(Orla::EventSprite* item, const std::string& picture);
  void flyPlate(Orla::EventSprite* item, const std::vector<std::string>& pictures);
  void flyFruit(Orla::EventSprite* item, const std::string& picture);
};
