#pragma once
// Drags its owner under the finger, optionally onto targets (hit shapes in world coordinates),
// raised above its siblings while dragged, and gliding back to its start when a type-0 drag is
// dropped outside every target.
#include <optional>
#include <vector>

#include "common/component/TouchComponent.h"
#include "common/component/VexPolygon.h"

class TouchMoveComponent : public TouchComponent {
  DYN_DECLARE_CLASS(TouchMoveComponent)

  enum MoveComponentType : int {
    kMoveBackToStart = 0,   // follows the finger; dropped outside every target it glides back
    kMoveRestricted = 1,    // the anchor follows the finger, but only where the probe stays on a target
    kMoveReportTarget = 2,  // the anchor follows the finger and reports the target under the probe
    kMoveFree = 3,          // follows the finger, no target logic
  };
  static constexpr int kRaisedZOrder = 500;
  static constexpr int kBackActionTag = 999;
  static constexpr float kBackDuration = 0.2f;
  static constexpr float kStandDelay = 0.4f;
  static constexpr float kMoveSlop = 4.f;

  ~TouchMoveComponent() override;

  virtual bool getBrintTop() const { return brintTop_; }
  virtual void setBrintTop(bool on) { brintTop_ = on; }
  virtual int getMoveType() const { return moveType_; }
  virtual void setMoveType(int type) { moveType_ = type; }
  // Outline relative to the owner's centre, in the owner's content units (restricted mode).
  virtual VexPolygon* getCheckPolygon() const { return checkPolygon_.get(); }
  virtual void setCheckPolygon(VexPolygon* polygon) { checkPolygon_ = polygon; }
  // Probe point as a fraction of the owner's content size.
  virtual eng::Vec2 getCheckPoint() const { return checkPoint_; }
  virtual void setCheckPoint(eng::Vec2 p) { checkPoint_ = p; }
  virtual eng::Vec2 getLocationPoint() const { return locationPoint_; }
  virtual void setLocationPoint(eng::Vec2 p) { locationPoint_ = p; }
  // World position of the probe point if the owner stood at `position` (parent space).
  virtual eng::Vec2 getCheckPointInPoints(eng::Vec2 position) const;
  virtual void backToStart();
  virtual void checkTouchMove(float dt);
  virtual void bakeToStartEnd(float dt);

  void setOrnagnalPos(eng::Vec2 p) { startPos_ = p; }
  eng::Vec2 getOrnagnalPos() const { return startPos_.value_or(eng::Vec2()); }
  bool hasOrnagnalPos() const { return startPos_.has_value(); }

  void setTarget(VexPolygon* polygon);
  void setTargets(const std::vector<VexPolygon*>& polygons);
  void removeTargets(int index);
  void removeTargets(VexPolygon* polygon);
  const std::vector<eng::Ptr<VexPolygon>>& getTargets() const { return targets_; }
  // First target (in list order) containing the world point, or -1.
  int getTargetIndex(eng::Vec2 worldPoint) const;
  bool checkInlimit() const;
  int getOldZorder() const { return savedZ_.value_or(0); }
  bool isTouching() const { return touching_; }
  bool isMoved() const { return moved_; }

  bool isCotain(eng::Touch* touch) override;
  bool touchBeganLis(eng::Touch* touch) override;
  void touchMoveLis(eng::Touch* touch) override;
  void touchEndLis(eng::Touch* touch) override;
  void touchCanceLis(eng::Touch* touch) override;

 protected:
  TouchMoveComponent() = default;

 private:
  void raise();
  void restoreZOrder();
  int restrictedTargetIndex(eng::Touch* touch, eng::Vec2 proposed) const;
  void finishTouch();

  bool brintTop_ = true;
  int moveType_ = kMoveFree;
  eng::Ptr<VexPolygon> checkPolygon_;
  eng::Vec2 checkPoint_{0.5f, 0.5f};
  eng::Vec2 locationPoint_;
  std::optional<int> savedZ_;
  std::optional<eng::Vec2> startPos_;
  bool touching_ = false;
  bool moved_ = false;
  std::vector<eng::Ptr<VexPolygon>> targets_;
};
