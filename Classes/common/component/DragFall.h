#pragma once
// Makes a container (jug, bottle, bag, plate) pourable: the player drags it; once its probe point
// is over the drop area it stops following the finger, moves to its "pouring" pose and pours.
// With gravity on, the player must then tilt the device (or tap the container) to tip it first.
// The screen decides how long a pour lasts and ends it by sending "FallThingfallEnd" to us.
#include <string>

#include "base/math.h"
#include "base/ptr.h"
#include "common/component/FrameStatus.h"
#include "common/component/VexComponent.h"

class MoveHideShade;
class TouchAccleRoteComponent;

class DragFall : public VexComponent {
  DYN_DECLARE_CLASS(DragFall)

  static const std::string fallingAnimation;  // "pouring": its first frame is the pouring pose
  static constexpr const char* kPourEndAnimation = "pourEnd";
  static constexpr float kDefaultMoveToTargetTime = 0.4f;
  static constexpr float kMaxTipAngle = 55.f;  // the tilt never has to go further than this

  bool init() override;
  void onAdd() override;
  void onRemove() override;

  virtual FrameStatus* getFrameStatus() const { return frameStatus_.get(); }
  virtual void setFrameStatus(FrameStatus* status) { frameStatus_ = status; }
  virtual float getMoveToTargetTime() const { return moveToTargetTime_; }
  virtual void setMoveToTargetTime(float seconds) { moveToTargetTime_ = seconds; }
  virtual bool getNeedGravity() const { return needGravity_; }
  virtual void setNeedGravity(bool on) { needGravity_ = on; }
  virtual bool getAutoRemoveFrameStatus() const { return autoRemoveFrameStatus_; }
  virtual void setAutoRemoveFrameStatus(bool on) { autoRemoveFrameStatus_ = on; }

  // The drop area, in world coordinates.
  void setTargetRect(const eng::Rect& rect);
  // The drag's probe point, as a fraction of the container's content size.
  void setCheckPoint(eng::Vec2 point);

  // Starts the pour: the pouring picture, the contents shrinking, the sound, the stream, then
  // "FallThingstartFall".
  void pouring();
  // Ends the pour: the stream stops emitting and the sound stops.
  void fallEnd();
  // Swaps the container's picture for its "pouring" child, when it has one.
  void showPouring();

  // The drag sub-component (found as "MoveHideShade").
  MoveHideShade* getDragComponent() const { return drag_; }
  // The tilt sub-component of a gravity pour (found as "TouchAccleRoteComponent"); null until the
  // container has reached the drop area.
  TouchAccleRoteComponent* getTiltComponent() const { return tilt_; }
  // The angle the container tips to: the pose's rotation, whole degrees, within -180..180.
  float getPourAngle() const { return pourAngle_; }

  // Whole degrees of `degrees`, brought into -180..180.
  static float normaliseAngle(float degrees);
  // The tilt's end angle for a normalised pour angle: at most kMaxTipAngle either way.
  static float clampTipAngle(float angle);

 protected:
  DragFall() = default;

 private:
  void onReach(OperateListner* listener);
  void moveToGravityPose();
  void onTipped(OperateListner* listener);

  eng::Ptr<FrameStatus> frameStatus_;
  float moveToTargetTime_ = kDefaultMoveToTargetTime;
  bool needGravity_ = false;
  bool autoRemoveFrameStatus_ = true;
  float pourAngle_ = 0;
  MoveHideShade* drag_ = nullptr;            // held by the sub-component table
  TouchAccleRoteComponent* tilt_ = nullptr;  // held by the sub-component table
  eng::Node* exitHookOwner_ = nullptr;       // the owner whose exit callback we installed
};
