#pragma once
// A panel whose inner container scrolls under the finger: direction, bounce at the edges, inertia,
// an optional scroll bar, scrolling to a percentage over a time. Children go into the inner container.
#include <functional>

#include "ui/panel.h"

namespace eng {

enum class ScrollDirection { None, Vertical, Horizontal, Both };

class ScrollPanel : public Panel {
 public:
  using ScrollHandler = std::function<void(ScrollPanel*)>;

  static ScrollPanel* create();
  bool init() override;
  WidgetKind kind() const override { return WidgetKind::ScrollView; }

  void setDirection(ScrollDirection d);
  ScrollDirection getDirection() const { return direction_; }
  // The container that holds the content; its position is the scroll offset.
  Panel* getInner() const { return inner_; }
  // Never smaller than the view (the panel's content size).
  void setInnerSize(const Size& s);
  const Size& getInnerSize() const;
  void setBounce(bool on) { bounce_ = on; }
  bool isBounce() const { return bounce_; }

  void setScrollBarShown(bool on);
  bool isScrollBarShown() const { return barShown_; }
  void setScrollBarOpacity(uint8_t o);
  Node* getScrollBar() const { return bar_; }

  // Percent 0 shows the left / the top, 100 the right / the bottom. time 0 jumps.
  void scrollToPercentHorizontal(float percent, float time, bool decelerate);
  void scrollToPercentVertical(float percent, float time, bool decelerate);
  void scrollToPercentBoth(Vec2 percent, float time, bool decelerate);
  void jumpToPercentHorizontal(float percent) { scrollToPercentHorizontal(percent, 0, false); }
  void jumpToPercentVertical(float percent) { scrollToPercentVertical(percent, 0, false); }
  void scrollToTop(float time, bool decelerate) { scrollToPercentVertical(0, time, decelerate); }
  void scrollToBottom(float time, bool decelerate) { scrollToPercentVertical(100, time, decelerate); }
  void scrollToLeft(float time, bool decelerate) { scrollToPercentHorizontal(0, time, decelerate); }
  void scrollToRight(float time, bool decelerate) { scrollToPercentHorizontal(100, time, decelerate); }
  // Horizontal / vertical position now, in the same percent terms (0 when nothing can scroll).
  float getPercentHorizontal() const;
  float getPercentVertical() const;
  void stopScrolling();
  bool isScrolling() const { return autoScroll_ || inertia_ || bouncingBack_; }
  void setScrollHandler(ScrollHandler h) { scrollHandler_ = std::move(h); }

  // Children of the panel are the inner container's.
  void addChild(Node* child) override;
  void addChild(Node* child, int z) override;
  void addChild(Node* child, int z, int tag) override;
  void addChild(Node* child, int z, const std::string& name) override;
  void removeAllChildren(bool cleanup = true) override;
  void setContentSize(const Size& s) override;

  bool onTouchBegan(Touch* t) override;
  void onTouchMoved(Touch* t) override;
  void onTouchEnded(Touch* t) override;
  void onTouchCancelled(Touch* t) override;
  // A widget inside saw its finger do something; past a short drag the scroll view takes over.
  virtual void interceptChildTouch(TouchPhase phase, Widget* child, Touch* t);

  void update(float dt) override;

 protected:
  ScrollPanel() = default;
  template <class T, class... Args>
  friend T* createAutoreleased(Args&&... args);
  // Drag hooks (page and list views refine them).
  virtual void dragBegan(Vec2 world);
  virtual void dragMoved(Vec2 world);
  virtual void dragEnded();
  void moveInner(Vec2 delta, bool allowOverscroll);
  void placeInner(Vec2 position);
  void startAutoScroll(Vec2 target, float time, bool decelerate);
  Vec2 minOffset() const;  // lowest inner position allowed on each axis (the max is 0)
  Vec2 clampOffset(Vec2 p) const;
  Vec2 axisMask() const;
  void refreshBar();
  void notifyScrolled();
  void bounceBackIfNeeded();
  void onEnter() override;

  ScrollDirection direction_ = ScrollDirection::Vertical;
  Panel* inner_ = nullptr;
  Node* bar_ = nullptr;
  bool bounce_ = false, barShown_ = true;
  uint8_t barOpacity_ = 160;
  // Finger state
  bool dragging_ = false, dragTracking_ = false;
  Vec2 dragStart_, dragLast_, velocity_, moveAccum_;
  float dragTime_ = 0;
  Widget* stolenFrom_ = nullptr;
  // Motion state
  bool autoScroll_ = false, autoDecelerate_ = false, inertia_ = false, bouncingBack_ = false;
  Vec2 autoFrom_, autoTo_;
  float autoTime_ = 0, autoElapsed_ = 0;
  ScrollHandler scrollHandler_;
};

}  // namespace eng
