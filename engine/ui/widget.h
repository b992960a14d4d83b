#pragma once
// Base of every touchable widget: its own one-by-one touch listener at scene-graph priority,
// enabled/disabled, hidden widgets ignore touches, and one handler for began/moved/ended/cancelled.
#include <functional>
#include <string>

#include "base/ptr.h"
#include "core/node.h"
#include "events/event_dispatcher.h"
#include "ui/picture_source.h"

namespace eng {

class ScrollPanel;

// What a widget is, for code that only holds a Widget* (dynamic_cast works as well).
enum class WidgetKind {
  Button,
  CheckBox,
  Image,
  Text,
  BitmapText,
  Panel,
  ScrollView,
  PageView,
  ListView,
  LoadingBar
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class Widget : public Node {
 public:
  using TouchHandler = std::function<void(Widget* sender, TouchPhase phase)>;

  virtual WidgetKind kind() const = 0;
  bool init() override;
  ~Widget() override;

  // A disabled widget ignores touches (and buttons show their disabled picture).
  virtual void setEnabled(bool on);
  bool isEnabled() const { return enabled_; }
  // Off: the widget never claims a finger (it still draws).
  virtual void setTouchEnabled(bool on);
  bool isTouchEnabled() const { return touchEnabled_; }
  // On (the default) a claimed finger is not offered to listeners below.
  void setSwallowTouches(bool on);
  bool isSwallowTouches() const { return swallow_; }
  // A finger that began on the widget is down and inside it.
  bool isHighlighted() const { return highlighted_; }

  // Called for every phase of a claimed finger; Ended only when released inside, else Cancelled.
  void setTouchHandler(TouchHandler h) { touchHandler_ = std::move(h); }
  const TouchHandler& getTouchHandler() const { return touchHandler_; }

  // Inside the content rectangle and inside every clipping ancestor.
  virtual bool hitTest(Vec2 world) const;
  // This node and every ancestor visible.
  bool isShownOnScreen() const;
  Vec2 getTouchBeganPosition() const { return beganAt_; }
  Vec2 getTouchMovePosition() const { return movedAt_; }
  Vec2 getTouchEndPosition() const { return endedAt_; }

  // The finger handlers; public so that a containing scroll view (or a subclass) can forward.
  virtual bool onTouchBegan(Touch* t);
  virtual void onTouchMoved(Touch* t);
  virtual void onTouchEnded(Touch* t);
  virtual void onTouchCancelled(Touch* t);

  // A scroll view above took over the finger (the drag became a scroll): the press ends as cancelled.
  void cancelPress();

  void onEnter() override;
  void onExit() override;

 protected:
  Widget() = default;
  template <class T, class... Args>
  friend T* createAutoreleased(Args&&... args);
  void fire(TouchPhase phase);
  // Hooks for the look of the pressed state.
  virtual void onHighlightChanged() {}
  virtual void onEnabledChanged() {}
  // Called on a release inside, before the Ended handler.
  virtual void onReleasedInside() {}
  // The nearest ancestor scroll view that wants to see this widget's fingers (null if none).
  ScrollPanel* scrollingAncestor() const;
  void registerListener();

  Ptr<TouchListener> listener_;
  TouchHandler touchHandler_;
  bool enabled_ = true, touchEnabled_ = true, swallow_ = true, highlighted_ = false;
  bool pressed_ = false;  // a claimed finger is being tracked
  int finger_ = -1;
  Vec2 beganAt_, movedAt_, endedAt_;
};

}  // namespace eng
