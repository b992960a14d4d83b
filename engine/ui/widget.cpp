/*
 * Turns raw touches into a press with a highlight, and reports it to hooks, a handler and the
 * nearest scroll panel above. The listener is created in init() but registered only between
 * onEnter() and onExit(). pressed_ says whether a finger is being tracked, highlighted_ whether it
 * counts as inside. The scroll panel sees moves, ends and cancels before the handler does, and may
 * call cancelPress() meanwhile, so pressed_ is checked again after those calls.
 */
#include "ui/widget.h"

#include "core/engine.h"
#include "events/event_dispatcher.h"
#include "ui/panel.h"
#include "ui/scroll_area.h"
#include "ui/scroll_panel.h"

namespace eng {

bool Widget::init() {
  if (!Node::init()) return false;
  setAnchorPoint(Vec2(0.5f, 0.5f));
  // A widget fades and tints as a whole, its pictures and title with it.
  setCascadeOpacityEnabled(true);
  setCascadeColorEnabled(true);
  listener_ = TouchListener::create();
  listener_->setSwallowTouches(swallow_);
  // The callbacks hold a bare this, which is why the destructor clears them as well as
  // unregistering the listener.
  listener_->onBegan = [this](Touch* t) { return onTouchBegan(t); };
  listener_->onMoved = [this](Touch* t) { onTouchMoved(t); };
  listener_->onEnded = [this](Touch* t) { onTouchEnded(t); };
  listener_->onCancelled = [this](Touch* t) { onTouchCancelled(t); };
  return true;
}

Widget::~Widget() {
  if (listener_ && listener_->isRegistered()) Engine::get().eventDispatcher().removeListener(listener_.get());
  if (listener_)
    listener_->onBegan = nullptr, listener_->onMoved = listener_->onEnded = listener_->onCancelled = nullptr;
}

void Widget::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // Only the highlight is dropped, without onHighlightChanged(); onEnabledChanged() is the hook
  // for this change.
  if (!on) highlighted_ = false;
  onEnabledChanged();
}

// The flag is read when a finger begins, so switching it off leaves a press already under way
// running.
void Widget::setTouchEnabled(bool on) { touchEnabled_ = on; }

void Widget::setSwallowTouches(bool on) {
  swallow_ = on;
  if (listener_) listener_->setSwallowTouches(on);
}

bool Widget::isShownOnScreen() const {
  for (const Node* n = this; n; n = n->getParent()) {
    if (!n->isVisible()) return false;
  }
  return true;
}

bool Widget::hitTest(Vec2 world) const {
  // In node space the rectangle starts at 0,0 whatever the anchor, and the point follows the
  // node's own transform.
  Vec2 local = convertToNodeSpace(world);
  if (!Rect(0, 0, size_.width, size_.height).containsPoint(local)) return false;
  // Parts cut off by a clipping ancestor cannot be touched either.
  for (const Node* p = getParent(); p; p = p->getParent()) {
    auto* panel = dynamic_cast<const Panel*>(p);
    if (panel && panel->isClipping()) {
      Vec2 q = panel->convertToNodeSpace(world);
      if (!Rect(0, 0, panel->getContentSize().width, panel->getContentSize().height).containsPoint(q))
        return false;
    }
    auto* area = dynamic_cast<const ScrollArea*>(p);
    if (area && area->isClippingToBounds()) {
      Vec2 q = area->convertToNodeSpace(world);
      // A scroll area is tested by its view size, not its content size.
      if (!Rect(Vec2(), area->getViewSize()).containsPoint(q)) return false;
    }
  }
  return true;
}

ScrollPanel* Widget::scrollingAncestor() const {
  // The search starts at the parent, so a scroll panel never finds itself.
  for (Node* p = getParent(); p; p = p->getParent()) {
    if (auto* s = dynamic_cast<ScrollPanel*>(p)) return s;
  }
  return nullptr;
}

void Widget::fire(TouchPhase phase) {
  if (!touchHandler_) return;
  Ptr<Widget> keep(this);  // the handler may remove this widget
  // A copy is called because the handler may replace touchHandler_ while it runs, which would
  // destroy the function being executed.
  auto handler = touchHandler_;
  handler(this, phase);
}

bool Widget::onTouchBegan(Touch* t) {
  // One finger at a time: while pressed_ is set, a second finger is refused and stays free for
  // other listeners.
  if (pressed_ || !enabled_ || !touchEnabled_ || !isRunning() || !isShownOnScreen()) return false;
  if (!hitTest(t->getLocation())) return false;
  // The press state is complete before the hook, the scroll panel and the handler run, so each of
  // them sees a valid press.
  pressed_ = true, finger_ = t->getId();
  beganAt_ = movedAt_ = t->getLocation();
  highlighted_ = true;
  onHighlightChanged();
  if (ScrollPanel* s = dynamic_cast<ScrollPanel*>(this) ? nullptr : scrollingAncestor()) {
    s->interceptChildTouch(TouchPhase::Began, this, t);
  }
  fire(TouchPhase::Began);
  return true;
}

void Widget::onTouchMoved(Touch* t) {
  if (!pressed_) {
    // The press was taken over by a scroll view; it still follows the finger.
    if (ScrollPanel* s = scrollingAncestor()) s->interceptChildTouch(TouchPhase::Moved, this, t);
    return;
  }
  movedAt_ = t->getLocation();
  bool inside = hitTest(movedAt_);
  // The hook runs only when the finger crosses the edge, not on each move.
  if (inside != highlighted_) {
    highlighted_ = inside;
    onHighlightChanged();
  }
  if (ScrollPanel* s = dynamic_cast<ScrollPanel*>(this) ? nullptr : scrollingAncestor()) {
    s->interceptChildTouch(TouchPhase::Moved, this, t);
    if (!pressed_) return;  // cancelled by the scroll view just now
  }
  fire(TouchPhase::Moved);
}

void Widget::onTouchEnded(Touch* t) {
  // Stored before anything is forwarded, so the end position is current even when the press was
  // already taken over.
  endedAt_ = t->getLocation();
  ScrollPanel* s = dynamic_cast<ScrollPanel*>(this) ? nullptr : scrollingAncestor();
  if (s) s->interceptChildTouch(TouchPhase::Ended, this, t);
  if (!pressed_) return;
  pressed_ = false, finger_ = -1;
  // Both tests must pass. A finger that slid out and jumped back in without a move event still has
  // highlighted_ false, so it ends as Cancelled.
  bool inside = highlighted_ && hitTest(endedAt_);  // the finger may jump without a move event
  highlighted_ = false;
  onHighlightChanged();
  if (inside) {
    onReleasedInside();
    fire(TouchPhase::Ended);
  } else {
    fire(TouchPhase::Cancelled);
  }
}

void Widget::onTouchCancelled(Touch* t) {
  endedAt_ = t->getLocation();
  ScrollPanel* s = dynamic_cast<ScrollPanel*>(this) ? nullptr : scrollingAncestor();
  if (s) s->interceptChildTouch(TouchPhase::Cancelled, this, t);
  // If the scroll panel has just ended the press, the handler has had its Cancelled already and
  // must not get a second.
  if (!pressed_) return;
  cancelPress();
}

void Widget::cancelPress() {
  if (!pressed_) return;
  // Cleared before the hook and handler run, so a nested cancelPress() returns at once.
  pressed_ = false, finger_ = -1;
  highlighted_ = false;
  onHighlightChanged();
  fire(TouchPhase::Cancelled);
}

void Widget::registerListener() {
  if (listener_ && !listener_->isRegistered()) {
    Engine::get().eventDispatcher().addListenerWithSceneGraphPriority(listener_.get(), this);
  }
}

void Widget::onEnter() {
  Node::onEnter();
  registerListener();
}

void Widget::onExit() {
  if (listener_ && listener_->isRegistered()) Engine::get().eventDispatcher().removeListener(listener_.get());
  // Leaving the scene resets the press silently: neither the hook nor the handler is called.
  pressed_ = highlighted_ = false;
  Node::onExit();
}

}  // namespace eng
