#pragma once
// The salad's bowl-drop step: the picked ingredients that go in whole (SaladFoodData::getFallPath)
// come one after another; a bowl and a container arrive and each tap on the container shakes one
// share of its content into the bowl. After the last one the dressing screen follows.
//
// Every scene "Salad/cutLayer/<name>.csb" holds "bowl" (the pieces shown in it plus its front
// "bowlUp"), "bowl_shadow", "foodContainer" (portions "food0", "food1" ..., one removed per tap),
// the pulsing tap marker "chick_2", the particle system "particle" and the prompt "finger".
#include <string>
#include <vector>

#include "base/ptr.h"
#include "common/framework/BaseStepLayer.h"
#include "common/framework/IdleHint.h"

class TouchNodeComponent;

class SaladTouchFallLayer : public BaseStepLayer {
  DYN_DECLARE_CLASS(SaladTouchFallLayer)

 public:
  static constexpr const char* kSceneFile = "Salad/CutFruitLayer.csb";
  static constexpr const char* kFlyInSound = "sound/general/ingredients_fly_in.mp3";
  static constexpr const char* kTapSound = "sound/add.mp3";
  static constexpr const char* kDressScreen = "SaladAddIngredients";
  static constexpr float kBowlIn = 0.9f;
  static constexpr float kShadowFade = 0.3f;
  static constexpr float kContainerDelay = 0.3f;
  static constexpr float kPourStart = 0.9f;
  static constexpr float kPourStep = 0.2f;
  static constexpr float kLeaveTime = 0.8f;
  static constexpr float kBowlScale = 1.25f;
  static constexpr float kBowlGrow = 0.9f;
  static constexpr float kJumpHeight = 200;
  static constexpr float kCelebrateTime = 1.0f;
  static constexpr int kCelebrateZOrder = 10;

  static SaladTouchFallLayer* create();

  bool init() override;
  void onEnterTransitionDidFinish() override;
  void createFood(const std::string& sceneFile);
  void show();
  void fallEnd();
  void touchEnd(eng::Widget* widget) override;

  StudioLayer* getFoodScene() const { return food_.get(); }
  const std::vector<std::string>& getFallPaths() const { return fallPaths_; }
  TouchNodeComponent* getTapComponent() const { return tap_.get(); }
  int getTapCount() const { return taps_; }
  int getPortionCount() const { return portions_; }
  IdleHint* getIdleHint() const { return hint_.get(); }

 protected:
  SaladTouchFallLayer() = default;

 private:
  eng::Node* foodNode(const std::string& name) const;
  void onTap();
  void shareShown(int tap);
  void nextFood();
  void openDressing();

  eng::Ptr<StudioLayer> food_;
  std::vector<std::string> fallPaths_;
  eng::Ptr<TouchNodeComponent> tap_;
  eng::Ptr<IdleHint> hint_;
  int taps_ = 0;
  int portions_ = 0;
  int generation_ = 0;  // counts ingredient scenes, so a timer of a removed one changes nothing
  bool leaving_ = false;
};
