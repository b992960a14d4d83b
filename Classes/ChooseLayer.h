#pragma once
// The dish chooser: a page view of the three dishes (sandwich, salad, juice) under a photo frame
// that shows the dish of the page in view. Tapping a dish records it, celebrates, switches to the
// dish's music and opens the dish's own first screen.
#include <array>
#include <string>
#include <vector>

#include "base/ptr.h"
#include "common/framework/BaseStepLayer.h"

class ChooseLayer : public BaseStepLayer {
  DYN_DECLARE_CLASS(ChooseLayer)

  static constexpr const char* kSceneFile = "ChooseLayer.csb";
  static constexpr const char* kPhotoNode = "icecream_photo";
  static constexpr float kPageThreshold = 75;  // points of drag before a page turns
  // Per dish, in the order of FoodData::getAllModuleNames().
  static const std::array<const char*, 3> kPhotos;
  static const std::array<const char*, 3> kMusic;
  // The first screen of each dish, by registry class name. A dish whose screen is not in the
  // registry (yet) celebrates and stays here.
  static const std::array<const char*, 3> kDishScreens;

  static ChooseLayer* create();
  bool init() override;
  void onEnterTransitionDidFinish() override;
  void touchEnd(eng::Widget* widget) override;

  const std::vector<std::string>& getPhotoPaths() const { return photos_; }

 protected:
  ChooseLayer() = default;

 private:
  eng::Node* dishButton(int index) const;
  void showPhoto(int index);
  void enterButton(int index);
  void chooseDish(int index);
  void afterCelebration(int index);
  // Opens the dish's first screen; the one place that knows where a dish begins.
  void openDish(int index);
  void stayHere(int index);

  std::vector<std::string> photos_;
  std::array<eng::Vec2, 3> buttonPlaces_{};
  eng::Ptr<eng::Node> celebration_;
};
