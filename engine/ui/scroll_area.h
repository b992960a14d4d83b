#pragma once
// The plain scroll view: a view rectangle over a content container that the finger drags, with
// inertia, bouncing back at the edges and clipping to the view. Game strips derive from it and call
// the touch handlers of this class from their own.
//
// Like a layer it ignores its anchor for placement until told otherwise. Its own content size is the
// view size; the container's size is the scrollable content (setContentAreaSize).
#include <functional>

#include "base/ptr.h"
#include "core/node.h"
#include "events/event_dispatcher.h"

namespace eng {

class ScrollArea : public Node {
 public:
  enum class Direction { None, Horizontal, Vertical, Both };

  // container null: a new empty node.
  static ScrollArea* create(Size viewSize, Node* container = nullptr);
  bool init() override;
  bool init(Size viewSize, Node* container);
  ~ScrollArea() override;

  void setViewSize(Size s);
  Size getViewSize() const { return view_; }
  Node* getContainer() const { return container_; }
  void setContainer(Node* container);
  void setContentAreaSize(Size s);  // the container's content size
  Size getContentAreaSize() const;
  void setContentSize(const Size& s) override;  // = setViewSize

  void setDirection(Direction d) { direction_ = d; }
  Direction getDirection() const { return direction_; }

  // The container's position. Animated: over 0.15 s. Without bounce the offset is kept in bounds.
  void setContentOffset(Vec2 offset, bool animated = false);
  void setContentOffsetInDuration(Vec2 offset, float seconds);
  Vec2 getContentOffset() const;
  Vec2 minContainerOffset() const;
  Vec2 maxContainerOffset() const;

  void setBounceable(bool on) { bounceable_ = on; }
  bool isBounceable() const { return bounceable_; }
  void setClippingToBounds(bool on) { clipping_ = on; }
  bool isClippingToBounds() const { return clipping_; }
  void setTouchEnabled(bool on);
  bool isTouchEnabled() const { return touchEnabled_; }
  void setSwallowTouches(bool on);
  TouchListener* getTouchListener() const { return listener_.get(); }

  bool isDragging() const { return dragging_; }
  bool isTouchMoved() const { return touchMoved_; }
  // Stops the inertia glide and any offset animation.
  void stopDeceleration();
  bool isDecelerating() const { return decelerating_ || animating_; }

  // Called whenever the offset changes.
  std::function<void(ScrollArea*)> onScroll;

  // The finger handlers (the listener calls these; subclasses call them from their overrides).
  virtual bool onTouchBegan(Touch* t);
  virtual void onTouchMoved(Touch* t);
  virtual void onTouchEnded(Touch* t);
  virtual void onTouchCancelled(Touch* t);

  // Children go into the container; addOwnChild puts one on the scroll area itself (drawn above
  // the container and not clipped).
  void addChild(Node* child) override;
  void addChild(Node* child, int z) override;
  void addChild(Node* child, int z, int tag) override;
  void addChild(Node* child, int z, const std::string& name) override;
  void addOwnChild(Node* child, int z);

  void onEnter() override;
  void onExit() override;
  void visit(DrawContext& ctx, const Affine& parentToWorld, bool parentDirty) override;

 protected:
  ScrollArea() = default;
  template <class T, class... Args>
  friend T* createAutoreleased(Args&&... args);
  void glide(float dt);
  void relocate(bool animated);
  void placeContainer(Vec2 p);
  bool isShownOnScreen() const;

  Size view_;
  Node* container_ = nullptr;  // child
  Direction direction_ = Direction::Both;
  bool bounceable_ = true, clipping_ = true, touchEnabled_ = true, swallow_ = false;
  Ptr<TouchListener> listener_;
  int finger_ = -1;
  bool dragging_ = false, touchMoved_ = false;
  Vec2 lastPoint_, velocity_;
  bool decelerating_ = false, animating_ = false;
  Vec2 animFrom_, animTo_;
  float animTime_ = 0, animElapsed_ = 0;
};

}  // namespace eng
