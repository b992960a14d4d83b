#pragma once
// A picture that reports its own touches through callbacks. The strips show their items as these;
// MoveSprite adds dragging. The finger listener is made when the sprite first finishes its entry
// transition and taken off when its exit transition starts.
#include <functional>
#include <string>

#include "base/ptr.h"
#include "events/event_dispatcher.h"
#include "render/sprite.h"

namespace Orla {

class EventSprite : public eng::Sprite {
 public:
  using BeganCallback = std::function<bool(EventSprite* sprite, int tag, eng::Touch* touch)>;
  using TouchCallback = std::function<void(EventSprite* sprite, int tag, eng::Touch* touch)>;
  using BackCallback = std::function<void(EventSprite* sprite)>;

  // Each returns null when the picture cannot be loaded.
  static EventSprite* create(const std::string& path);
  static EventSprite* createWithTex(eng::Texture* texture);
  static EventSprite* createWithSpriteFrame(eng::SpriteFrame* frame);
  // Loads the picture into a texture of its own, leaving the texture cache alone.
  static EventSprite* createWithNoCache(const std::string& path);
  ~EventSprite() override;

  // Whether the touch lies inside the content rectangle, in the sprite's own space.
  virtual bool isContain(eng::Touch* touch);
  // Whether the sprite wants to follow the finger (a strip then lets it out).
  virtual bool isRequsetMove() { return false; }
  // Remember the current position (as the place to return to); nothing here.
  virtual void savePosition() {}
  virtual bool onTouchBegan(eng::Touch* touch);
  virtual void onTouchMoved(eng::Touch* touch);
  virtual void onTouchEnded(eng::Touch* touch);
  virtual void onTouchCancle(eng::Touch* touch);
  // Makes the finger listener (once) and registers it at scene-graph priority.
  virtual void createListner();

  void setEnable(bool enable);
  bool isEnable() const;  // false while there is no listener
  void setSwallowTouches(bool swallow);
  bool isSwallowTouches() const { return swallow_; }
  // Registers the listener again, at the fixed priority `priority`.
  void setTouchProtity(int priority);
  void removeListener();
  void reAddListner();  // back at scene-graph priority
  eng::TouchListener* getListener() const { return listener_.get(); }

  void setMoveLock(bool locked) { moveLocked_ = locked; }
  bool isMoveLock() const { return moveLocked_; }

  // Moves the sprite to `parent` at the same place on screen, keeping a finger it holds: the
  // listener stays registered across the move (a plain remove and add would drop the finger).
  void moveToParent(eng::Node* parent, int zOrder);

  void onEnterTransitionDidFinish() override;
  void onExitTransitionDidStart() override;

  BeganCallback beganCallback;
  TouchCallback movedCallback;
  TouchCallback endedCallback;
  TouchCallback endedOutCallback;  // released off the sprite, or cancelled
  BackCallback backCallback;       // a draggable sprite has glided back

 protected:
  EventSprite() = default;
  template <class T, class... Args>
  friend T* eng::createAutoreleased(Args&&... args);
  bool initWithNoCache(const std::string& path);
  bool inside(eng::Touch* touch) { return isContain(touch); }

  eng::Ptr<eng::TouchListener> listener_;
  bool swallow_ = false;
  bool enabled_ = true;
  bool moveLocked_ = false;

 private:
  bool keepListener_ = false;  // during moveToParent
};

}  // namespace Orla
