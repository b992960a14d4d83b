/*
 * Scrolls a container node behind a view rectangle by changing the container's position, driven by
 * a finger, by inertia or by a timed animation. The touch handlers follow one finger and track its
 * speed; on release they start inertia or a return to the bounds, and glide, scheduled in onEnter,
 * advances either one frame by frame. Scrolling goes through placeContainer, which calls onScroll.
 * The listener is made in init but registered in onEnter and removed in onExit, and methods that
 * use the container need init to have run.
 */
#include "ui/scroll_area.h"

#include <algorithm>
#include <cmath>

#include "actions/actions.h"
#include "core/engine.h"
#include "events/event_dispatcher.h"
#include "events/touch.h"
#include "render/draw_context.h"

namespace eng {

namespace {
constexpr float kMoveSlop = 8;    // points before a touch counts as moved
constexpr float kDecay = 4;       // inertia decay per second
constexpr float kStopSpeed = 20;  // points per second
constexpr float kAnimatedOffsetTime = 0.15f;
constexpr float kRelocateTime = 0.2f;
}  // namespace

ScrollArea* ScrollArea::create(Size viewSize, Node* container) {
  return createAutoreleased<ScrollArea>(viewSize, container);
}

bool ScrollArea::init() { return init(Size(200, 200), nullptr); }

bool ScrollArea::init(Size viewSize, Node* container) {
  if (!Node::init()) return false;
  setIgnoreAnchorPointForPosition(true);
  setContainer(container ? container : Node::create());
  setViewSize(viewSize);
  listener_ = TouchListener::create();
  listener_->setSwallowTouches(swallow_);
  listener_->onBegan = [this](Touch* t) { return onTouchBegan(t); };
  listener_->onMoved = [this](Touch* t) { onTouchMoved(t); };
  listener_->onEnded = [this](Touch* t) { onTouchEnded(t); };
  listener_->onCancelled = [this](Touch* t) { onTouchCancelled(t); };
  return true;
}

// The callbacks capture this, and the listener is reference counted, so another holder could keep
// it longer than the scroll area. Emptying them makes sure it cannot call into a destroyed object.
ScrollArea::~ScrollArea() {
  if (listener_ && listener_->isRegistered()) Engine::get().eventDispatcher().removeListener(listener_.get());
  if (listener_)
    listener_->onBegan = nullptr, listener_->onMoved = listener_->onEnded = listener_->onCancelled = nullptr;
}

void ScrollArea::setViewSize(Size s) {
  view_ = s;
  Node::setContentSize(s);
}

void ScrollArea::setContentSize(const Size& s) { setViewSize(s); }

void ScrollArea::setContainer(Node* container) {
  if (!container || container == container_) return;
  if (container_) Node::removeChild(container_);
  container_ = container;
  container_->setIgnoreAnchorPointForPosition(true);
  container_->setPosition(0, 0);
  // Node::addChild is named outright because this class's own addChild would put the container
  // into itself.
  Node::addChild(container_, 0);
}

void ScrollArea::setContentAreaSize(Size s) { container_->setContentSize(s); }

Size ScrollArea::getContentAreaSize() const { return container_->getContentSize(); }

Vec2 ScrollArea::minContainerOffset() const {
  Size c = container_->getContentSize();
  float sx = container_->getScaleX(), sy = container_->getScaleY();
  // Content 500 wide at scale 1 in a 200 wide view gives -300, and at scale 2 it gives -800.
  // Content 100 wide gives +100, above the maximum of 0, and clampTo then pins it to 0.
  return {view_.width - c.width * sx, view_.height - c.height * sy};
}

Vec2 ScrollArea::maxContainerOffset() const { return {0, 0}; }

Vec2 ScrollArea::getContentOffset() const { return container_->getPosition(); }

namespace {
Vec2 clampTo(Vec2 p, Vec2 lo, Vec2 hi) {
  // When the content is smaller than the view the lower bound lies above the upper one.
  return {std::clamp(p.x, std::min(lo.x, hi.x), hi.x), std::clamp(p.y, std::min(lo.y, hi.y), hi.y)};
}
}  // namespace

void ScrollArea::placeContainer(Vec2 p) {
  if (p == container_->getPosition()) return;
  container_->setPosition(p);
  if (onScroll) {
    // Calling a copy lets the callback assign a new onScroll without destroying the function that
    // is running.
    auto cb = onScroll;
    cb(this);
  }
}

void ScrollArea::setContentOffset(Vec2 offset, bool animated) {
  if (animated) {
    setContentOffsetInDuration(offset, kAnimatedOffsetTime);
    return;
  }
  if (!bounceable_) offset = clampTo(offset, minContainerOffset(), maxContainerOffset());
  placeContainer(offset);
}

void ScrollArea::setContentOffsetInDuration(Vec2 offset, float seconds) {
  // Inertia and animation never run together, so starting one ends the other. The early return for
  // zero seconds also keeps animTime_ above zero, which glide divides by.
  decelerating_ = false;
  if (seconds <= 0) {
    animating_ = false;
    placeContainer(offset);
    return;
  }
  animating_ = true;
  animFrom_ = container_->getPosition(), animTo_ = offset;
  animTime_ = seconds, animElapsed_ = 0;
}

void ScrollArea::stopDeceleration() { decelerating_ = animating_ = false; }

void ScrollArea::setTouchEnabled(bool on) {
  touchEnabled_ = on;
  if (!on) finger_ = -1, dragging_ = false;
}

void ScrollArea::setSwallowTouches(bool on) {
  swallow_ = on;
  if (listener_) listener_->setSwallowTouches(on);
}

bool ScrollArea::isShownOnScreen() const {
  for (const Node* n = this; n; n = n->getParent()) {
    if (!n->isVisible()) return false;
  }
  return true;
}

bool ScrollArea::onTouchBegan(Touch* t) {
  // A second finger is refused while the first is held, so the drag state belongs to one touch.
  // Visibility is checked up through the parents, since a hidden ancestor hides this node too.
  if (!touchEnabled_ || finger_ >= 0 || !isRunning() || !isShownOnScreen()) return false;
  Vec2 local = convertToNodeSpace(t->getLocation());
  if (!Rect(Vec2(), view_).containsPoint(local)) return false;
  stopDeceleration();
  finger_ = t->getId();
  dragging_ = true, touchMoved_ = false;
  lastPoint_ = t->getLocation();
  velocity_ = Vec2();
  return true;
}

void ScrollArea::onTouchMoved(Touch* t) {
  if (t->getId() != finger_ || !dragging_) return;
  Vec2 now = t->getLocation();
  // lastPoint_ stays at the start while the touch is within the slop, so the first move that
  // counts carries the whole distance: 5 points do nothing, then 9 points move the content by 9.
  if (!touchMoved_ && now.distance(t->getStartLocation()) < kMoveSlop) return;
  touchMoved_ = true;
  // Only the linear part of the transform applies to a difference of points, so a scaled or
  // rotated scroll area still follows the finger.
  Vec2 delta = getWorldToNodeTransform().applyVector(now - lastPoint_);
  lastPoint_ = now;
  if (direction_ == Direction::Horizontal) delta.y = 0;
  if (direction_ == Direction::Vertical) delta.x = 0;
  if (direction_ == Direction::None) delta = Vec2();
  Vec2 p = container_->getPosition() + delta;
  Vec2 bounded = clampTo(p, minContainerOffset(), maxContainerOffset());
  if (!bounceable_) {
    p = bounded;
  } else if (bounded != p) {
    p = container_->getPosition() + delta * 0.5f;  // resisting past the edge
  }
  float dt = std::max(1.f / 120, Engine::get().getDeltaTime());
  // Averages half the old speed with half the newest, which smooths uneven touch events. A steady
  // 10 points per 1/60 s gives 300, then 450, and approaches the true 600 points per second. The
  // floor on dt keeps a very short frame from producing a huge speed.
  velocity_ = velocity_ * 0.5f + delta * (0.5f / dt);
  placeContainer(p);
}

void ScrollArea::onTouchEnded(Touch* t) {
  if (t->getId() != finger_) return;
  finger_ = -1;
  dragging_ = false;
  // A glide needs more than 100 points per second to start but runs on until 20, so a slow release
  // settles at once instead of creeping.
  if (touchMoved_ && velocity_.length() > kStopSpeed * 5) {
    decelerating_ = true;
  } else {
    relocate(true);
  }
}

void ScrollArea::onTouchCancelled(Touch* t) { onTouchEnded(t); }

void ScrollArea::glide(float dt) {
  if (animating_) {
    animElapsed_ += dt;
    float k = std::min(1.f, animElapsed_ / animTime_);
    placeContainer(Vec2::lerp(animFrom_, animTo_, ease::out(k, 2)));
    if (k >= 1) animating_ = false;
    return;
  }
  if (!decelerating_) return;
  Vec2 p = container_->getPosition() + velocity_ * dt;
  // The exponential makes the slowdown independent of the frame rate: after 0.25 s about 37% of
  // the speed is left, however many frames that took.
  velocity_ *= std::exp(-kDecay * dt);
  Vec2 bounded = clampTo(p, minContainerOffset(), maxContainerOffset());
  placeContainer(bounceable_ ? p : bounded);
  // With bounce on, the step that crosses an edge is shown, then inertia ends and relocate
  // animates back to the bound. When the glide merely ran out of speed inside the bounds, relocate
  // does nothing.
  if (bounded != p || velocity_.length() < kStopSpeed) {
    decelerating_ = false;
    relocate(true);
  }
}

void ScrollArea::relocate(bool animated) {
  Vec2 p = container_->getPosition();
  Vec2 bounded = clampTo(p, minContainerOffset(), maxContainerOffset());
  if (bounded == p) return;
  if (animated) {
    setContentOffsetInDuration(bounded, kRelocateTime);
  } else {
    placeContainer(bounded);
  }
}

void ScrollArea::addChild(Node* child) { container_->addChild(child); }
void ScrollArea::addChild(Node* child, int z) { container_->addChild(child, z); }
void ScrollArea::addChild(Node* child, int z, int tag) { container_->addChild(child, z, tag); }
void ScrollArea::addChild(Node* child, int z, const std::string& name) {
  container_->addChild(child, z, name);
}
void ScrollArea::addOwnChild(Node* child, int z) { Node::addChild(child, z); }

void ScrollArea::onEnter() {
  Node::onEnter();
  if (listener_ && !listener_->isRegistered()) {
    Engine::get().eventDispatcher().addListenerWithSceneGraphPriority(listener_.get(), this);
  }
  schedule([this](float dt) { glide(dt); }, "eng.scrollarea");
}

void ScrollArea::onExit() {
  if (listener_ && listener_->isRegistered()) Engine::get().eventDispatcher().removeListener(listener_.get());
  // Once the listener is removed, the end of a touch in progress will not arrive here, and a
  // finger_ left set would make onTouchBegan refuse new touches after the next onEnter.
  finger_ = -1, dragging_ = false;
  Node::onExit();
}

void ScrollArea::visit(DrawContext& ctx, const Affine& parentToWorld, bool parentDirty) {
  if (!clipping_ || !visible_) {
    Node::visit(ctx, parentToWorld, parentDirty);
    return;
  }
  // Only the container is cut to the view: the scroll area's own children (addOwnChild) are
  // drawn afterwards, above it and unclipped.
  std::vector<Node*> own;
  // Own children are hidden while Node::visit draws the clipped part. Only those visible now are
  // collected, so the loop at the end does not reveal one that was hidden before.
  for (Node* c : children_) {
    if (c != container_ && c->isVisible()) own.push_back(c), c->setVisible(false);
  }
  Affine world = parentToWorld * getNodeToParentTransform();
  ClipScope scope;
  ctx.beginClip(scope, 1.f);
  ctx.drawRect(world, Rect(Vec2(), view_), Color4B(255, 255, 255, 255));
  ctx.clipContent(scope, false);
  Node::visit(ctx, parentToWorld, parentDirty);
  ctx.endClip(scope);
  for (Node* c : own) {
    c->setVisible(true);
    // The dirty flag is forced because these children missed the pass above, where a changed
    // parent transform would have reached them.
    c->visit(ctx, world, true);
  }
}

}  // namespace eng
