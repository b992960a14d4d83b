#pragma once
// A picture the player moves with one finger, turns with one finger drawn around it, and turns and
// resizes with two, while its check points stay inside a limit shape. It works by itself from its
// own touches: no component events, none of EventSprite's callbacks.
#include <string>
#include <vector>

#include "base/math.h"
#include "base/ptr.h"
#include "common/component/VexPolygon.h"
#include "common/widgets/EventSprite.h"

namespace Orla {

class MultiSprite : public EventSprite {
 public:
  // One-finger gesture modes.
  enum GestureMode : int { kModeMove = 0, kModeTurn = 1, kModeUndecided = 2 };
  static constexpr int kMaxFingers = 2;
  static constexpr size_t kSampleCount = 6;   // touch locations that decide move or turn
  static constexpr float kMoveRadius = 0.2f;  // of half the content size: a start this near the centre moves
  static constexpr float kTurnAngle = 0.25f;  // radians of summed bending that make a turn

  // Each returns null when the picture cannot be loaded.
  static MultiSprite* create(const std::string& path);
  static MultiSprite* createWithTex(eng::Texture* texture);
  static MultiSprite* createWithTex(eng::Texture* texture, const eng::Rect& rect);

  bool initWithFile(const std::string& path);

  // World-coordinate area the check points must not leave; null limits nothing.
  virtual VexPolygon* getLimit() const { return limit_.get(); }
  virtual void setLimit(VexPolygon* shape) { limit_ = shape; }
  // Points in the sprite's own space that must stay inside the limit shape.
  virtual VexPolygon* getPolygon() const { return check_.get(); }
  virtual void setPolygon(VexPolygon* shape) { check_ = shape; }
  virtual float getMaxScale() const { return maxScale_; }
  virtual void setMaxScale(float s) { maxScale_ = s; }
  virtual float getMinScale() const { return minScale_; }
  virtual void setMinScale(float s) { minScale_ = s; }

  // Each does nothing when it would carry a check point out of the limit shape.
  void move(eng::Vec2 delta);  // in the parent's space
  void rote(float angle);      // degrees, clockwise
  void scale(float delta);     // points of finger spread; divided by the picture's diagonal
  // Back to the place, anchor and scale of the first touch ever, unturned.
  void resetSprite();

  void setFocusrect(const eng::Rect& rect) { focusRect_ = rect; }
  const eng::Rect& getFocusrect() const { return focusRect_; }
  void setMoveRect(const eng::Rect& rect) { moveRect_ = rect; }   // kept, not consulted
  void setCenterPoint(eng::Vec2 point) { centerPoint_ = point; }  // kept, not consulted
  int getGestureMode() const { return mode_; }
  size_t getTrackedFingers() const { return touches_.size(); }

  bool onTouchBegan(eng::Touch* touch) override;
  void onTouchMoved(eng::Touch* touch) override;
  void onTouchEnded(eng::Touch* touch) override;
  void onTouchCancle(eng::Touch* touch) override;

 protected:
  template <class T, class... Args>
  friend T* eng::createAutoreleased(Args&&... args);
  MultiSprite();
  bool initDefaults();

 private:
  bool tracked(eng::Touch* touch) const;
  void forget(eng::Touch* touch);
  bool checkPointsInside(const std::vector<eng::Vec2>& worldPoints) const;
  std::vector<eng::Vec2> worldCheckPoints() const;
  eng::Vec2 worldCentre() const;
  eng::Vec2 toParentSpace(eng::Vec2 world) const;
  void moveOneFinger(eng::Touch* touch);
  void moveTwoFingers();

  eng::Ptr<VexPolygon> limit_;
  eng::Ptr<VexPolygon> check_;
  float maxScale_ = 1.0f;
  float minScale_ = 0.5f;
  eng::Rect focusRect_;
  eng::Rect moveRect_;
  std::vector<eng::Ptr<eng::Touch>> touches_;
  bool saved_ = false;
  eng::Vec2 savedWorldPosition_;
  eng::Vec2 savedAnchor_;
  float savedScale_ = 1;
  eng::Vec2 centerPoint_;
  eng::Vec2 lastPoint_;
  eng::Vec2 fingerVector_;
  float fingerDistance_ = 0;
  int mode_ = kModeUndecided;
  std::vector<eng::Vec2> samples_;
};

}  // namespace Orla
