#pragma once
// An EventSprite the player drags: it follows the finger, may be kept inside a drop area or glide
// back to its origin when dropped outside it, and is raised above its siblings while touched.
#include <string>

#include "base/ptr.h"
#include "common/component/VexPolygon.h"
#include "common/widgets/EventSprite.h"

namespace Orla {

enum MoveSpriteType {
  kMoveBackOutside = 0,  // glides back when released outside the limit shape
  kMoveFree = 1,
  kMoveInside = 2,  // never leaves the limit shape
};

class MoveSprite : public EventSprite {
 public:
  static constexpr float kBackTime = 0.2f;  // seconds of the glide back
  static constexpr int kTopZOrder = 500;    // while touched, with bring to top

  static MoveSprite* create();
  static MoveSprite* create(const std::string& path);
  static MoveSprite* createWithSpriteFrame(eng::SpriteFrame* frame);
  static MoveSprite* createWithNoCache(const std::string& path);

  virtual VexPolygon* getRect() const { return limit_.get(); }
  virtual void setRect(VexPolygon* shape) { limit_ = shape; }
  // Whether the probe point (world) lies in the limit shape; false without one.
  virtual bool isInLimitRect();
  virtual void moveBack();
  virtual void backEnd();

  bool isRequsetMove() override { return !moveLocked_; }
  void savePosition() override { origin_ = getPosition(); }
  bool onTouchBegan(eng::Touch* touch) override;
  void onTouchMoved(eng::Touch* touch) override;
  void onTouchEnded(eng::Touch* touch) override;
  void onTouchCancle(eng::Touch* touch) override;

  void setOrnPoint(eng::Vec2 origin) { origin_ = origin; }
  eng::Vec2 getOrnPoint() const { return origin_; }
  void setMoveType(MoveSpriteType type) { moveType_ = type; }
  MoveSpriteType getMoveType() const { return moveType_; }
  void setTargetAnPoint(eng::Vec2 fraction) { checkPoint_ = fraction; }
  eng::Vec2 getTargetAnPoint() const { return checkPoint_; }
  void setBrintToTop(bool on) { bringToTop_ = on; }
  bool isBackFinished() const { return backFinished_; }

  // The probe point in world space with the sprite placed at `position` (parent space).
  eng::Vec2 getCheckPointInPoints(eng::Vec2 position) const;
  // Places the sprite so that its probe point lies on `world`.
  void setPositionWithTarget(eng::Vec2 world);

 protected:
  template <class T, class... Args>
  friend T* eng::createAutoreleased(Args&&... args);
  MoveSprite() = default;

 private:
  void glide(float dt);

  eng::Ptr<VexPolygon> limit_;
  eng::Vec2 origin_;
  eng::Vec2 lastPoint_;
  MoveSpriteType moveType_ = kMoveFree;
  eng::Vec2 checkPoint_{0.5f, 0.5f};
  bool bringToTop_ = true;
  int savedZOrder_ = 0;
  bool firstTouch_ = true;
  bool backFinished_ = true;
  eng::Vec2 glideOffset_;
  float glideTime_ = 0;
};

}  // namespace Orla
