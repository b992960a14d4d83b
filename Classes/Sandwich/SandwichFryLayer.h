#pragma once
// The sandwich's frying step. The stove and the pan come in; the player switches the stove on and
// pours oil by dragging the bottle over the flame and tipping it (in either order); then the three
// slices of the chosen filling are fried one at a time: each is dragged into the pan, fries for 6 s
// through its three pictures, and is dragged onto the serving plate. After the third the plate
// jumps to the middle, a celebration plays and the toasting step follows. Nothing can burn.
//
// Scene "Sandwich/FryLayer.csb": "oven_1" (stove), "pot" (pan), "btn" (stove switch), "down"
// (arrow over the switch), "fire", "oil" (bottle, with a "pouring" pose in the timeline),
// "gravityPrompt", "oilInPot" (oil in the pan, the frying target), "plate" with the raw slices
// "plate_bacon0..2", "plate1" (serving plate) with the places "plate1_bacon0..2", "Particle_1" and
// the hint "finger".
#include <string>
#include <vector>

#include "base/ptr.h"
#include "common/framework/BaseStepLayer.h"

namespace eng {
class Scene;
}
class DragFall;
class IdleHint;
class OperateListner;
class TouchMoveComponent;

class SandwichFryLayer : public BaseStepLayer {
  DYN_DECLARE_CLASS(SandwichFryLayer)

 public:
  static constexpr const char* kSceneFile = "Sandwich/FryLayer.csb";
  static constexpr const char* kFlyInSound = "sound/general/ingredients_fly_in.mp3";
  static constexpr const char* kFrySound = "sound/fry.mp3";
  static constexpr const char* kDingSound = "sound/ding.mp3";
  static constexpr const char* kFillingFolder = "PNG/sandwich/1/";
  static constexpr const char* kNextScreen = "SandwichBakeLayer";
  static constexpr int kSliceCount = 3;
  static constexpr int kGravityPromptTag = 987;
  static constexpr int kCelebrateZOrder = 10;
  static constexpr float kFlyInTime = 1.25f;
  static constexpr float kPanTime = 0.85f;
  static constexpr float kBottleDelay = 0.5f;  // after the pan starts moving
  static constexpr float kHintTime = 1.3f;
  static constexpr float kFingerBelowArrow = 55;
  static constexpr float kFryStepTime = 2.0f;  // per picture: raw, half fried, fried
  static constexpr float kSliceMoveTime = 0.4f;
  static constexpr float kPlateDelay = 0.5f;  // the raw plate, after both preparations
  static constexpr float kPlateIn = 1.1f;
  static constexpr float kEndTime = 1;  // the full plate grows and jumps to the middle
  static constexpr float kEndScale = 1.25f;
  static constexpr float kCelebrateTime = 1.8f;

  static SandwichFryLayer* create();
  static eng::Scene* createScene();
  // "PNG/sandwich/1/<filling><stage>.png": 0 raw, 1 half fried, 2 fried.
  static std::string fillingPicture(int stage);

  bool init() override;
  ~SandwichFryLayer() override;
  void onEnterTransitionDidFinish() override;
  // "btn" switches the stove on; every other button is ignored.
  void touchEnd(eng::Widget* widget) override;
  // Brings in the raw slices; called when both preparations are done.
  virtual void showPlate();

  int getProgress() const { return progress_; }
  const std::vector<eng::Ptr<TouchMoveComponent>>& getSliceDrags() const { return sliceDrags_; }
  DragFall* getOilFall() const { return oilFall_.get(); }
  bool isPouring() const { return pouring_; }
  IdleHint* getIdleHint() const { return idleHint_.get(); }

 protected:
  SandwichFryLayer() = default;

 private:
  void hint(const std::string& from, const std::string& to);
  void bringPan();
  void armSwitch();
  void bringBottle();
  void onBottleReach();
  void onPourStart();
  void pourEnd();
  void prepared();
  void sliceIntoPan(TouchMoveComponent* drag, OperateListner* listener);
  void sliceInPan(TouchMoveComponent* drag);
  void sliceFried(TouchMoveComponent* drag);
  void sliceOntoPlate(TouchMoveComponent* drag, OperateListner* listener);
  void slicePlaced(TouchMoveComponent* drag, eng::Node* place);
  void leave();
  void waitForOil();
  void waitForRawSlice();

  eng::Ptr<DragFall> oilFall_;
  eng::Ptr<IdleHint> idleHint_;  // shows a quiet child what to do next, at every wait
  std::vector<eng::Ptr<TouchMoveComponent>> sliceDrags_;
  int progress_ = 0;
  bool pouring_ = false;  // input is held while the oil pours
  bool switchOn_ = false;
  bool oilIn_ = false;
  bool left_ = false;
};
