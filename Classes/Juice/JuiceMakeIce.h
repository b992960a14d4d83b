#pragma once
// The ice step: the water jug is dragged over the ice-cube mould and poured by tilting the device
// (four cavities fill one after the other, only while the jug is tipped), the mould goes into the
// freezer, the door closes, the start button freezes it, and the fruit choice follows.
#include <string>

#include "base/math.h"
#include "common/framework/BaseStepLayer.h"

class VexComponent;
class OperateListner;
class FrameStatus;

class JuiceMakeIce : public BaseStepLayer {
  DYN_DECLARE_CLASS(JuiceMakeIce)

  static constexpr const char* kSceneFile = "Juice/MakeIce.csb";
  static constexpr const char* kMouldFrames = "Juice/PNG/juice_2/icemould.plist";
  static constexpr const char* kMouldFrame = "Juice/PNG/juice_2/icemould%d.png";
  static constexpr const char* kFlyInSound = "sound/general/ingredients_fly_in.mp3";
  static constexpr const char* kDoorOpenSound = "sound/oven_open.mp3";
  static constexpr const char* kDoorCloseSound = "sound/oven_closedoor.mp3";
  static constexpr const char* kFreezerSound = "sound/Freezer running.mp3";
  static constexpr const char* kNextScreen = "JuiceChooseLayer";
  static constexpr int kCavities = 4;
  static constexpr int kMouldFrameCount = 3;
  static constexpr float kFreezeTime = 13.5f;
  static constexpr float kFramePerPicture = 4.5f;
  static constexpr float kJugLeaveDelay = 0.85f;  // after the last cavity is full
  static constexpr float kFreezerIn = 1.2f;
  static constexpr float kMouldInTime = 1.05f;  // the mould's jump into the freezer

  static JuiceMakeIce* create();

  bool init() override;
  void onEnterTransitionDidFinish() override;
  void touchEnd(eng::Widget* widget) override;

  // The tilt reached the pour angle / came back past the threshold.
  void roteEnd(VexComponent* component, OperateListner* listener);
  void roteBack(VexComponent* component, OperateListner* listener);
  void showOven();
  void openDoor();

  eng::Node* getJug() const { return jug_.get(); }
  float getPourAngle() const { return pourAngle_; }
  eng::Node* getCurrentCavity() const { return currentCavity_.get(); }
  int getFreezerSound() const { return loopSoundId_; }

 protected:
  JuiceMakeIce() = default;

 private:
  struct Pose {
    bool hasPosition = false, hasScale = false, hasRotation = false;
    eng::Vec2 position;
    eng::Vec2 scale{1, 1};
    float rotation = 0;
  };
  Pose readPose(const std::string& nodeName, const std::string& animation) const;
  void makeCavities();
  void frostDoor();
  void jugArrived();
  void jugOverMould(VexComponent* component);
  void setUpTilt();
  void runInclineHint();
  void fillCavity(int index);
  void pourDone();
  void mouldDraggable();
  void mouldDropped(VexComponent* component);
  void closeDoor();
  void closeUp();
  void startFreezer();
  void iceDone();
  void openFruitChoice();

  eng::Ptr<eng::Node> jug_;
  eng::Ptr<eng::Node> currentCavity_;
  eng::Ptr<VexComponent> tilt_;
  float pourAngle_ = 0;
  bool freezing_ = false;
};
