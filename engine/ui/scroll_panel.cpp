/*
 * Scrolls an inner panel by moving its position behind a fixed view, and shows a bar for where the
 * view is. Touches on the panel itself and touches forwarded from child widgets meet in dragBegan,
 * dragMoved and dragEnded, which leave a velocity or a timed scroll for the per-frame update to
 * play out. Offsets run from minOffset up to 0 on each axis; y = 0 shows the bottom of the content
 * and the lowest y its top. Position changes go through placeInner, which keeps the bar and the
 * scroll handler in step.
 */
#include "ui/scroll_panel.h"

#include <algorithm>
#include <cmath>

#include "actions/actions.h"
#include "events/touch.h"
#include "render/draw_context.h"

namespace eng {

namespace {

constexpr float kDragStart = 10;        // points a finger travels before a press becomes a scroll
constexpr float kInertiaDecay = 4;      // per second, exponential
constexpr float kInertiaMinSpeed = 20;  // points per second
constexpr float kBounceBackTime = 0.3f;

// The thin bar that shows where the view is.
class ScrollBar : public Node {
 public:
  static ScrollBar* create() { return createAutoreleased<ScrollBar>(); }
  void draw(DrawContext& ctx, const Affine& nodeToWorld) override {
    ctx.drawRect(nodeToWorld, Rect(0, 0, size_.width, size_.height), Color4B(60, 60, 60, displayedOpacity_));
  }
};

}  // namespace

ScrollPanel* ScrollPanel::create() { return createAutoreleased<ScrollPanel>(); }

bool ScrollPanel::init() {
  if (!Panel::init()) return false;
  touchEnabled_ = true;
  clipping_ = true;
  inner_ = Panel::create();
  // Calls Node::addChild directly because this class's own addChild forwards to inner_, which
  // would make the container its own child.
  Node::addChild(inner_, 0);
  bar_ = ScrollBar::create();
  bar_->setAnchorPoint(Vec2(0, 0));
  bar_->setOpacity(barOpacity_);
  Node::addChild(bar_, 1000);
  refreshBar();
  return true;
}

void ScrollPanel::onEnter() {
  Panel::onEnter();
  schedule([this](float dt) { update(dt); }, "eng.scroll");
}

void ScrollPanel::setDirection(ScrollDirection d) {
  direction_ = d;
  placeInner(clampOffset(inner_->getPosition()));
}

// The y offset lines up the two top edges: a view 200 high over content 500 high gives -300. The
// earlier scroll position is not kept.
void ScrollPanel::setInnerSize(const Size& s) {
  Size inner(std::max(s.width, size_.width), std::max(s.height, size_.height));
  inner_->setContentSize(inner);
  placeInner(Vec2(0, size_.height - inner.height));  // shows the top left
}

const Size& ScrollPanel::getInnerSize() const { return inner_->getContentSize(); }

void ScrollPanel::setContentSize(const Size& s) {
  Panel::setContentSize(s);
  // Covers a size that is set before init has made the container.
  if (!inner_) return;
  const Size& in = inner_->getContentSize();
  if (in.width < s.width || in.height < s.height) {
    inner_->setContentSize(Size(std::max(in.width, s.width), std::max(in.height, s.height)));
  }
  placeInner(clampOffset(inner_->getPosition()));
}

void ScrollPanel::setScrollBarShown(bool on) {
  barShown_ = on;
  refreshBar();
}

void ScrollPanel::setScrollBarOpacity(uint8_t o) {
  barOpacity_ = o;
  if (bar_) bar_->setOpacity(o);
}

// Capping at 0 covers content no larger than the view, and keeps the lower bound from exceeding
// the upper one, which std::clamp in clampOffset requires.
Vec2 ScrollPanel::minOffset() const {
  const Size& in = inner_->getContentSize();
  return {std::min(0.f, size_.width - in.width), std::min(0.f, size_.height - in.height)};
}

Vec2 ScrollPanel::clampOffset(Vec2 p) const {
  Vec2 lo = minOffset();
  return {std::clamp(p.x, lo.x, 0.f), std::clamp(p.y, lo.y, 0.f)};
}

Vec2 ScrollPanel::axisMask() const {
  switch (direction_) {
    case ScrollDirection::Vertical:
      return {0, 1};
    case ScrollDirection::Horizontal:
      return {1, 0};
    case ScrollDirection::Both:
      return {1, 1};
    default:
      // With a zero mask the travel in dragMoved stays 0, so a drag never starts.
      return {0, 0};
  }
}

void ScrollPanel::placeInner(Vec2 p) {
  if (!inner_) return;
  // An unchanged position must not reach the scroll handler, as when clamped content is pushed
  // against its edge.
  if (p == inner_->getPosition()) return;
  inner_->setPosition(p);
  refreshBar();
  notifyScrolled();
}

void ScrollPanel::moveInner(Vec2 delta, bool allowOverscroll) {
  Vec2 mask = axisMask();
  Vec2 step(delta.x * mask.x, delta.y * mask.y);
  Vec2 p = inner_->getPosition() + step;
  if (!allowOverscroll) {
    p = clampOffset(p);
  } else if (clampOffset(p) != p) {
    // The whole step is halved, not just the part beyond the edge: from y = -4 a step of 10 would
    // reach 6, so the content lands at 1.
    p = inner_->getPosition() + step * 0.5f;  // past an edge the content follows at half speed
  }
  placeInner(p);
}

void ScrollPanel::startAutoScroll(Vec2 target, float time, bool decelerate) {
  inertia_ = false;
  // Jumps at once; this also keeps a zero autoTime_ out of the division in update.
  if (time <= 0) {
    autoScroll_ = false;
    placeInner(target);
    return;
  }
  autoScroll_ = true, autoDecelerate_ = decelerate;
  autoFrom_ = inner_->getPosition(), autoTo_ = target;
  autoTime_ = time, autoElapsed_ = 0;
}

void ScrollPanel::scrollToPercentHorizontal(float percent, float time, bool decelerate) {
  float x = minOffset().x * std::clamp(percent, 0.f, 100.f) / 100.f;
  startAutoScroll(Vec2(x, inner_->getPositionY()), time, decelerate);
}

void ScrollPanel::scrollToPercentVertical(float percent, float time, bool decelerate) {
  // Inverted because the top is the lowest offset: with a minimum of -300, 25 percent gives -300 *
  // 0.75 = -225.
  float y = minOffset().y * (1 - std::clamp(percent, 0.f, 100.f) / 100.f);
  startAutoScroll(Vec2(inner_->getPositionX(), y), time, decelerate);
}

void ScrollPanel::scrollToPercentBoth(Vec2 percent, float time, bool decelerate) {
  Vec2 lo = minOffset();
  Vec2 target(lo.x * std::clamp(percent.x, 0.f, 100.f) / 100.f,
              lo.y * (1 - std::clamp(percent.y, 0.f, 100.f) / 100.f));
  startAutoScroll(target, time, decelerate);
}

float ScrollPanel::getPercentHorizontal() const {
  float lo = minOffset().x;
  return lo == 0 ? 0 : 100.f * inner_->getPositionX() / lo;
}

float ScrollPanel::getPercentVertical() const {
  float lo = minOffset().y;
  // Reverses scrollToPercentVertical: -225 of -300 gives 25. The result is not clamped, so
  // overscroll yields values below 0 or above 100.
  return lo == 0 ? 0 : 100.f * (1 - inner_->getPositionY() / lo);
}

// Leaves the content where it is, even past an edge; the next dragEnded brings it back.
void ScrollPanel::stopScrolling() { autoScroll_ = inertia_ = bouncingBack_ = false; }

void ScrollPanel::addChild(Node* child) { inner_->addChild(child); }
void ScrollPanel::addChild(Node* child, int z) { inner_->addChild(child, z); }
void ScrollPanel::addChild(Node* child, int z, int tag) { inner_->addChild(child, z, tag); }
void ScrollPanel::addChild(Node* child, int z, const std::string& name) { inner_->addChild(child, z, name); }
void ScrollPanel::removeAllChildren(bool cleanup) { inner_->removeAllChildren(cleanup); }

bool ScrollPanel::onTouchBegan(Touch* t) {
  if (!Panel::onTouchBegan(t)) return false;
  dragBegan(t->getLocation());
  return true;
}

void ScrollPanel::onTouchMoved(Touch* t) {
  Panel::onTouchMoved(t);
  dragMoved(t->getLocation());
}

void ScrollPanel::onTouchEnded(Touch* t) {
  Panel::onTouchEnded(t);
  dragEnded();
}

void ScrollPanel::onTouchCancelled(Touch* t) {
  Panel::onTouchCancelled(t);
  dragEnded();
}

void ScrollPanel::interceptChildTouch(TouchPhase phase, Widget* child, Touch* t) {
  if (!enabled_ || !touchEnabled_) return;
  switch (phase) {
    case TouchPhase::Began:
      dragBegan(t->getLocation());
      break;
    case TouchPhase::Moved:
      dragMoved(t->getLocation());
      // The child's touch keeps arriving after this, and Widget::onTouchMoved still forwards it
      // here, so the drag goes on without the press.
      if (dragging_ && child) child->cancelPress();  // the press became a scroll
      break;
    default:
      dragEnded();
  }
}

void ScrollPanel::dragBegan(Vec2 world) {
  stopScrolling();
  dragTracking_ = true, dragging_ = false;
  dragStart_ = dragLast_ = world;
  velocity_ = moveAccum_ = Vec2();
}

void ScrollPanel::dragMoved(Vec2 world) {
  if (!dragTracking_) return;
  Vec2 mask = axisMask();
  if (!dragging_) {
    Vec2 d = world - dragStart_;
    // Only travel along the scrolling axes counts. dragLast_ stays at the start until then, so the
    // content catches up in one step: moves to 6 and then 12 points shift it by nothing, then by
    // 12.
    if (Vec2(d.x * mask.x, d.y * mask.y).length() <= kDragStart) return;
    dragging_ = true;
  }
  // Converts the displacement into the panel's own space, so that the content keeps pace with the
  // finger when the panel is scaled.
  Vec2 delta = getWorldToNodeTransform().applyVector(world - dragLast_);
  dragLast_ = world;
  moveAccum_ += delta;
  moveInner(delta, bounce_);
}

void ScrollPanel::dragEnded() {
  if (!dragTracking_) return;
  dragTracking_ = false;
  bool wasDragging = dragging_;
  dragging_ = false;
  // A glide needs more than 100 points per second to start, though it runs on until it falls below
  // 20. A slower release just returns the content to its bounds.
  if (wasDragging && velocity_.length() > kInertiaMinSpeed * 5) {
    inertia_ = true;
  } else {
    bounceBackIfNeeded();
  }
}

void ScrollPanel::bounceBackIfNeeded() {
  Vec2 target = clampOffset(inner_->getPosition());
  if (target == inner_->getPosition()) return;
  startAutoScroll(target, kBounceBackTime, true);
  bouncingBack_ = true;
}

void ScrollPanel::update(float dt) {
  if (dt <= 0) return;
  if (dragTracking_) {
    // Averages the old velocity with this frame's, which evens out irregular move events. Moving 4
    // points in 0.02 s from rest gives 100, and the same again gives 150. A finger held still
    // halves the value each frame, so pausing before release prevents a glide.
    velocity_ = velocity_ * 0.5f + moveAccum_ * (0.5f / dt);
    moveAccum_ = Vec2();
  }
  if (autoScroll_) {
    autoElapsed_ += dt;
    // The cap stops a long last frame from running past the target.
    float t = std::min(1.f, autoElapsed_ / autoTime_);
    float e = autoDecelerate_ ? ease::out(t, 2) : t;
    placeInner(Vec2::lerp(autoFrom_, autoTo_, e));
    if (t >= 1) autoScroll_ = bouncingBack_ = false;
  } else if (inertia_) {
    moveInner(velocity_ * dt, bounce_);
    // Exponential decay makes the slowdown independent of the frame rate: 1000 points per second
    // falls below 20 after about one second.
    velocity_ *= std::exp(-kInertiaDecay * dt);
    bool outside = clampOffset(inner_->getPosition()) != inner_->getPosition();
    if (outside || velocity_.length() < kInertiaMinSpeed) {
      // The glide ends as soon as it leaves the bounds, so the timed return takes over. Without
      // bounce moveInner clamps, and the glide just slows down at the edge.
      inertia_ = false;
      bounceBackIfNeeded();
    }
  }
}

void ScrollPanel::refreshBar() {
  if (!bar_ || !inner_) return;
  const Size& in = inner_->getContentSize();
  // There is a single bar, so with both directions it follows the vertical one.
  bool vertical = direction_ == ScrollDirection::Vertical || direction_ == ScrollDirection::Both;
  bool horizontal = direction_ == ScrollDirection::Horizontal;
  bool scrollable = (vertical && in.height > size_.height) || (horizontal && in.width > size_.width);
  bar_->setVisible(barShown_ && scrollable);
  if (!bar_->isVisible()) return;
  constexpr float kWidth = 6, kEdge = 4;
  if (vertical) {
    // The bar takes the visible share of the track: a view of 200 over 500 gives 80, and at 25
    // percent it sits at 120 * 0.75 = 90. The minimum of 20 keeps it visible on very long content.
    float h = std::max(20.f, size_.height * size_.height / in.height);
    bar_->setContentSize(Size(kWidth, h));
    bar_->setPosition(size_.width - kWidth - kEdge, (size_.height - h) * (1 - getPercentVertical() / 100.f));
  } else {
    float w = std::max(20.f, size_.width * size_.width / in.width);
    bar_->setContentSize(Size(w, kWidth));
    bar_->setPosition((size_.width - w) * getPercentHorizontal() / 100.f, kEdge);
  }
}

void ScrollPanel::notifyScrolled() {
  if (scrollHandler_) {
    // Runs a copy, since the handler may replace scrollHandler_ while it is being called.
    auto h = scrollHandler_;
    h(this);
  }
}

}  // namespace eng
