#pragma once
// The sandwich's toasting step. The toaster and a plate with two slices of white bread come in; the
// player drags both slices into the toaster (either first), pulls the lever 60 down, presses the
// start button and watches the slices brown over 10 s while the bar fills. Nothing can burn and
// nothing stops it early; then the toast pops up, a celebration plays and, through the advert
// gate, the bread-cutting step follows.
//
// Scene "Sandwich/BakeLayer.csb": "machine" (the toaster, moved as a whole) with "machine1" (front
// face), "machine2" (body), "machinebtn" (lever), "btn" (start, a check box), "in_toast0/1" (the
// slices inside), "down" (arrow) and "smoke"; "plate" with "plate_up"; "bar_bg" with "bar"; "finger".
#include <string>
#include <vector>

#include "base/ptr.h"
#include "common/framework/BaseStepLayer.h"

namespace eng {
class Scene;
}
class IdleHint;
class OperateListner;
class TouchLineComonent;
class TouchMoveComponent;
class VexComponent;

class SandwichBakeLayer : public BaseStepLayer {
  DYN_DECLARE_CLASS(SandwichBakeLayer)

 public:
  static constexpr const char* kSceneFile = "Sandwich/BakeLayer.csb";
  static constexpr const char* kFlyInSound = "sound/general/ingredients_fly_in.mp3";
  static constexpr const char* kOvenSound = "sound/oven_work.mp3";
  static constexpr const char* kDingSound = "sound/ding.mp3";
  static constexpr const char* kNextScreen = "SandwichCutLayer";
  static constexpr float kDropRaise = 140;  // the drop rect is the toaster's box moved up by this
  static constexpr float kLeverTravel = 60;
  static constexpr float kToastStepTime = 2.5f;  // per toast picture; four pictures
  static constexpr float kToastTime = 10;
  static constexpr float kSmokeDelay = 1.7f;
  static constexpr float kPopUp = 70;

  static SandwichBakeLayer* create();
  static eng::Scene* createScene();

  bool init() override;
  ~SandwichBakeLayer() override;
  void onEnterTransitionDidFinish() override;
  // "btn" starts the toasting; every other button is ignored.
  void touchEnd(eng::Widget* widget) override;

  // Drag events of a slice.
  void move(VexComponent* component, OperateListner* listener);
  void cancle(VexComponent* component, OperateListner* listener);
  void moveEnd(VexComponent* component, OperateListner* listener);

  const eng::Rect& getDropRect() const { return dropRect_; }
  const std::vector<eng::Ptr<TouchMoveComponent>>& getSliceDrags() const { return sliceDrags_; }
  TouchLineComonent* getLeverDrag() const { return leverDrag_.get(); }
  int getSlicesIn() const { return slicesIn_; }
  bool isToasting() const { return toasting_; }
  IdleHint* getHint() const { return hint_.get(); }

 protected:
  SandwichBakeLayer() = default;

 private:
  void bringPlate();
  void bothSlicesIn();
  void startLever();
  void leverMoved(eng::Vec2 movement);
  void armButton();
  void startToasting();
  void toasted();
  void leave();
  void waitForSlice();

  std::vector<std::string> breadPictures_;
  eng::Rect dropRect_;
  std::vector<eng::Ptr<TouchMoveComponent>> sliceDrags_;
  eng::Ptr<TouchLineComonent> leverDrag_;
  eng::Ptr<IdleHint> hint_;  // shows a quiet child the slice, the lever, then the button
  eng::Vec2 toastHome_[2];   // the in-toaster slices' scene-file positions
  float leverHomeY_ = 0;
  int slicesIn_ = 0;
  bool toasting_ = false;
  bool left_ = false;
};
