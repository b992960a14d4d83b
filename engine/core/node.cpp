/*
 * Implements the scene-graph node: placement relative to a parent, colour and opacity passed down
 * the tree, an ordered list of retained children, components, and the calls made on entering and
 * leaving a running tree. Setters only mark the node's own matrix dirty; it is rebuilt when asked
 * for, and visit multiplies it onto the parent's on the way down. The running_ flag ties the parts
 * together: onEnter sets it and onExit clears it, and actions, timers and component updates added
 * while it is false are handed over as paused. User callbacks can run in the middle of these walks
 * and change the tree, so the walks go over copies that hold references and check each child's
 * parent again.
 */
#include "core/node.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "actions/action.h"
#include "actions/action_manager.h"
#include "base/log.h"
#include "core/component.h"
#include "core/engine.h"
#include "core/scene.h"
#include "core/scheduler.h"
#include "events/event_dispatcher.h"

namespace eng {
namespace {
uint32_t gArrival = 0;  // global so that re-adding a node moves it behind its equals
}

Node::Node() = default;

Node* Node::create() { return createAutoreleased<Node>(); }

bool Node::init() { return true; }

Node::~Node() {
  // The actions, timers and listeners go first, since they are registered under this address and
  // must not outlive it.
  Engine& e = Engine::get();
  e.actionManager().removeAllActionsFromTarget(this);
  e.actionManager().resumeTarget(this);  // forget the paused mark: the address may be reused
  e.scheduler().unscheduleAllForTarget(this);
  e.eventDispatcher().removeListenersForNode(this);
  removeAllComponents();
  // Children that someone else still retains live on as roots. They get no onExit or cleanup from
  // here, only a cleared parent pointer.
  for (Node* c : children_) {
    c->parent_ = nullptr;
    c->release();
  }
  children_.clear();
  // The body hears detachedFrom with a node whose children and components are already gone, so it
  // may use the pointer for little more than identity.
  if (physicsBody_) attachPhysicsBody(nullptr, nullptr);
}

// --- transform ---------------------------------------------------------------

void Node::setPosition(Vec2 p) {
  // position_ is the single source of points, so a direct position ends the normalized mode;
  // otherwise the next transform request would overwrite it. Only this node is marked dirty,
  // because the children's matrices are relative to it and stay valid.
  position_ = p;
  usingNormalized_ = false;
  markTransformDirty();
}

void Node::setNormalizedPosition(Vec2 p) {
  normalizedPosition_ = p;
  usingNormalized_ = true;
  markTransformDirty();
}

void Node::setAnchorPoint(Vec2 a) {
  anchor_ = a;
  markTransformDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
  ignoreAnchor_ = ignore;
  markTransformDirty();
}

void Node::setContentSize(const Size& s) {
  size_ = s;
  markTransformDirty();
  // A normalized child is placed by a fraction of this size, so its matrix goes stale with it.
  // Other children keep their position in points.
  for (Node* c : children_) {
    if (c->usingNormalized_) c->markTransformDirty();
  }
}

void Node::setScaleX(float s) {
  scaleX_ = s;
  markTransformDirty();
}
void Node::setScaleY(float s) {
  scaleY_ = s;
  markTransformDirty();
}
void Node::setRotation(float degreesClockwise) {
  rotation_ = degreesClockwise;
  markTransformDirty();
}
void Node::setSkewX(float degrees) {
  skewX_ = degrees;
  markTransformDirty();
}
void Node::setSkewY(float degrees) {
  skewY_ = degrees;
  markTransformDirty();
}

const Affine& Node::getNodeToParentTransform() const {
  // Turns the fraction into points against the parent's present size: (0.5, 0.25) in a 400 x 200
  // parent gives (200, 50). Without a parent the last points in position_ stand.
  if (usingNormalized_ && parent_) {
    Vec2 p{normalizedPosition_.x * parent_->size_.width, normalizedPosition_.y * parent_->size_.height};
    // Comparing with the stored points notices a changed result even if nobody marked this node,
    // and leaves the cached matrix alone when the result is the same.
    if (p != position_) position_ = p, transformDirty_ = true;
  }
  if (!transformDirty_) return transform_;
  // With size 100 x 50, anchor (0.5, 0.5) and position (200, 100), ap is (50, 25), and the
  // unrotated, unscaled local origin lands at (150, 75). With ignoreAnchor_ the shift is added
  // back, so the origin lands at (200, 100), while rotation and scale still turn about the anchor.
  Vec2 ap = getAnchorPointInPoints();
  Vec2 at = ignoreAnchor_ ? position_ + ap : position_;
  // Clockwise on screen with y up: a positive angle turns +x towards -y.
  float r = degToRad(rotation_);
  float cs = std::cos(r), sn = std::sin(r);
  // Scale is applied before rotation, so scaleX_ stretches along the node's own x axis whatever
  // the angle.
  Affine rs{cs * scaleX_, -sn * scaleX_, sn * scaleY_, cs * scaleY_, 0, 0};
  if (skewX_ != 0 || skewY_ != 0) {
    // Multiplied on the right, so a point is skewed first, then scaled, then rotated. Swapping the
    // factors would change the shape of any node that combines them.
    Affine k{1, std::tan(degToRad(skewY_)), std::tan(degToRad(skewX_)), 1, 0, 0};
    rs = rs * k;
  }
  // Read from right to left: move the anchor to the origin, apply skew, scale and rotation there,
  // then move to the final place.
  Affine m = Affine::translation(at.x, at.y) * rs * Affine::translation(-ap.x, -ap.y);
  transform_ = m;
  transformDirty_ = false;
  return transform_;
}

Affine Node::getNodeToWorldTransform() const {
  // Climbs to the root, putting each ancestor's matrix on the left. It does not use worldCache_,
  // so it also works for nodes that were never visited, at a cost that grows with depth.
  Affine m = getNodeToParentTransform();
  for (const Node* p = parent_; p; p = p->parent_) m = p->getNodeToParentTransform() * m;
  return m;
}

Vec2 Node::convertToNodeSpace(Vec2 world) const { return getWorldToNodeTransform().apply(world); }
Vec2 Node::convertToWorldSpace(Vec2 local) const { return getNodeToWorldTransform().apply(local); }
Vec2 Node::convertToNodeSpaceAR(Vec2 world) const {
  // For size 100 x 50 and a centred anchor, the local point (60, 25) becomes (10, 0).
  return convertToNodeSpace(world) - getAnchorPointInPoints();
}
Vec2 Node::convertToWorldSpaceAR(Vec2 local) const {
  return convertToWorldSpace(local + getAnchorPointInPoints());
}

Rect Node::getBoundingBox() const {
  // Covers the node's own content size only; children that stick out are not counted.
  return getNodeToParentTransform().applyRect({0, 0, size_.width, size_.height});
}

void Node::setLocalZOrder(int z) {
  // The parent's list is ordered by z, so the parent must move the entry. Without a parent the
  // value is just kept, and the one-argument addChild uses it later.
  if (parent_) {
    parent_->reorderChild(this, z);
  } else {
    zOrder_ = z;
  }
}

// --- colour --------------------------------------------------------------------

void Node::setOpacity(uint8_t o) {
  opacity_ = o;
  // A parent that does not cascade counts as fully opaque, so the product leaves opacity_ as it
  // is.
  uint8_t parentOpacity = parent_ && parent_->cascadeOpacity_ ? parent_->displayedOpacity_ : 255;
  updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
  // Integer division rounds down: 128 under a parent at 128 gives 16384 / 255 = 64. The product is
  // computed as int, so it does not overflow uint8_t.
  displayedOpacity_ = uint8_t(opacity_ * parentOpacity / 255);
  if (cascadeOpacity_) {
    for (Node* c : children_) c->updateDisplayedOpacity(displayedOpacity_);
  }
}

void Node::setColor(const Color3B& c) {
  color_ = c;
  Color3B parentColor = parent_ && parent_->cascadeColor_ ? parent_->displayedColor_ : Color3B::white();
  updateDisplayedColor(parentColor);
}

void Node::updateDisplayedColor(const Color3B& p) {
  displayedColor_ = {uint8_t(color_.r * p.r / 255), uint8_t(color_.g * p.g / 255),
                     uint8_t(color_.b * p.b / 255)};
  if (cascadeColor_) {
    for (Node* c : children_) c->updateDisplayedColor(displayedColor_);
  }
}

void Node::setCascadeOpacityEnabled(bool on) {
  cascadeOpacity_ = on;
  updateCascadeOpacity();
}

void Node::setCascadeColorEnabled(bool on) {
  cascadeColor_ = on;
  updateCascadeColor();
}

void Node::updateCascadeOpacity() {
  // Switching cascading off sends 255 down, which gives the children back their own opacity
  // instead of leaving the last dimmed value in place.
  uint8_t base = cascadeOpacity_ ? displayedOpacity_ : 255;
  for (Node* c : children_) c->updateDisplayedOpacity(base);
}

void Node::updateCascadeColor() {
  Color3B base = cascadeColor_ ? displayedColor_ : Color3B::white();
  for (Node* c : children_) c->updateDisplayedColor(base);
}

// --- children ---------------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->zOrder_ : 0); }

void Node::addChild(Node* child, int z, int tag) {
  if (child) child->tag_ = tag;
  addChild(child, z);
}

void Node::addChild(Node* child, int z, const std::string& name) {
  if (child) child->name_ = name;
  addChild(child, z);
}

void Node::addChild(Node* child, int z) {
  if (!child) {
    ENG_LOGE("Node::addChild: null child");
    return;
  }
  if (child->parent_) {
    ENG_LOGE("Node::addChild: '%s' already has a parent", child->name_.c_str());
    return;
  }
  // The walk starts at this node, so adding a node to itself is refused as well. A cycle would
  // make every climb to the root and every recursive walk endless.
  for (const Node* p = this; p; p = p->parent_) {
    if (p == child) {
      ENG_LOGE("Node::addChild: '%s' would become its own ancestor", child->name_.c_str());
      return;
    }
  }
  insertChild(child, z);
  child->markTransformDirty();
  // The displayed values still reflect the former place in the tree, so they are recomputed before
  // onEnter can read them.
  child->updateDisplayedOpacity(cascadeOpacity_ ? displayedOpacity_ : 255);
  child->updateDisplayedColor(cascadeColor_ ? displayedColor_ : Color3B::white());
  // Catches the child up with what this node has been through. While the entry transition is still
  // running, the child gets only onEnter, and hears of the end later through this node's
  // onEnterTransitionDidFinish.
  if (running_) {
    child->onEnter();
    if (transitionFinished_ && child->parent_ == this && running_) child->onEnterTransitionDidFinish();
  }
}

// Keeps children_ in draw order: by z, then by arrival.
void Node::insertChild(Node* child, int z) {
  // This reference belongs to children_; whoever takes the child off the list must release it.
  child->retain();
  child->zOrder_ = z;
  child->arrival_ = ++gArrival;
  child->parent_ = this;
  // upper_bound finds the place after the last equal z: adding z 0 to a list with -1, 0, 0, 2
  // inserts at index 3, so the newcomer is drawn after its equals.
  auto pos = std::upper_bound(children_.begin(), children_.end(), z,
                              [](int zz, const Node* n) { return zz < n->zOrder_; });
  children_.insert(pos, child);
}

void Node::reorderChild(Node* child, int z) {
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) {
    ENG_LOGW("Node::reorderChild: not a child");
    return;
  }
  // The entry is taken out and put back under the same reference, so there is no retain or
  // release. Even an unchanged z moves the child behind its equals.
  children_.erase(it);
  child->zOrder_ = z;
  child->arrival_ = ++gArrival;
  auto pos = std::upper_bound(children_.begin(), children_.end(), z,
                              [](int zz, const Node* n) { return zz < n->zOrder_; });
  children_.insert(pos, child);
}

void Node::sortChildren() {
  std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
    return a->zOrder_ != b->zOrder_ ? a->zOrder_ < b->zOrder_ : a->arrival_ < b->arrival_;
  });
  childrenDirty_ = false;
}

// The exit call-ins of a removal, then the detach; the child stays alive until the caller releases it.
void Node::exitAndDetach(Node* child, bool cleanup) {
  // While this is set, a nested removeChild for the same child is refused and runAction drops new
  // actions, so the exit calls cannot run twice.
  child->removing_ = true;
  if (child->running_) {
    child->onExitTransitionDidStart();
    child->onExit();
  }
  // Without cleanup, the actions and timers stay registered but paused by onExit, and go on when
  // the node is added again and onEnter resumes it.
  if (cleanup) child->cleanup();
  child->removing_ = false;
}

void Node::removeChild(Node* child, bool cleanup) {
  if (!child) return;
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end() || child->removing_) {
    ENG_LOGW("Node::removeChild: '%s' is not a child (removed twice?)", child->name_.c_str());
    return;
  }
  // A callback may call removeAllChildren, which skips the second round of exit calls but still
  // takes this child off the list and releases it. The extra reference keeps the child valid until
  // the second search notices that.
  Ptr<Node> hold(child);
  exitAndDetach(child, cleanup);
  it = std::find(children_.begin(), children_.end(), child);  // the call-ins may have changed the list
  if (it == children_.end()) return;
  children_.erase(it);
  child->parent_ = nullptr;
  child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
  if (Node* c = getChildByTag(tag)) {
    removeChild(c, cleanup);
  } else {
    ENG_LOGW("Node::removeChildByTag: no child with tag %d", tag);
  }
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
  if (Node* c = getChildByName(name)) {
    removeChild(c, cleanup);
  } else {
    ENG_LOGW("Node::removeChildByName: no child named '%s'", name.c_str());
  }
}

void Node::removeAllChildren(bool cleanup) {
  // Fixes the set of children to remove. Children that the callbacks add are not in it and stay.
  std::vector<Ptr<Node>> old(children_.begin(), children_.end());
  for (auto& c : old) {
    if (c->parent_ == this && !c->removing_) exitAndDetach(c.get(), cleanup);
  }
  // One pass over the list (the call-ins may have changed it): removing many children stays linear.
  std::unordered_set<const Node*> leaving;
  for (auto& c : old) leaving.insert(c.get());
  children_.erase(std::remove_if(children_.begin(), children_.end(),
                                 [&](Node* c) {
                                   if (!leaving.count(c)) return false;
                                   c->parent_ = nullptr;
                                   c->release();  // `old` still holds it
                                   return true;
                                 }),
                  children_.end());
}

void Node::removeFromParent(bool cleanup) {
  if (parent_) parent_->removeChild(this, cleanup);
}

Node* Node::getChildByTag(int tag) const {
  // With duplicate tags, the first in draw order wins.
  for (Node* c : children_) {
    if (c->tag_ == tag) return c;
  }
  return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
  for (Node* c : children_) {
    if (c->name_ == name) return c;
  }
  return nullptr;
}

Scene* Node::getScene() const {
  const Node* n = this;
  while (n->parent_) n = n->parent_;
  // Only the root is tested, so a tree whose root is not a Scene gives null, and a scene without a
  // parent gives itself.
  return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

// --- components -------------------------------------------------------------------------

bool Node::addComponent(Component* c) {
  if (!c || c->getOwner()) {
    ENG_LOGW("Node::addComponent: %s", c ? "component already has an owner" : "null component");
    return false;
  }
  // Names are unique per node, as lookup returns the first match; unnamed components are not
  // checked.
  if (!c->getName().empty() && getComponent(c->getName())) {
    ENG_LOGW("Node::addComponent: name '%s' is taken", c->getName().c_str());
    return false;
  }
  components_.emplace_back(c);
  c->setOwner(this);
  // Each component is scheduled under its own target, not the node's. The lambda's pointer does
  // not own the component, so removeComponent must unschedule it; the hold keeps it alive if
  // update removes it.
  Engine::get().scheduler().scheduleUpdate(c->updateTarget(), 0, !running_, [c](float dt) {
    Ptr<Component> hold(c);
    if (c->isEnabled()) c->update(dt);
  });
  c->onAdd();
  if (running_ && c->getOwner() == this) c->onEnter();
  return true;
}

Component* Node::getComponent(const std::string& name) const {
  for (auto& c : components_) {
    if (c->getName() == name) return c.get();
  }
  return nullptr;
}

bool Node::removeComponent(const std::string& name) {
  Component* c = getComponent(name);
  return c ? removeComponent(c) : false;
}

bool Node::removeComponent(Component* c) {
  auto it = std::find(components_.begin(), components_.end(), Ptr<Component>(c));
  if (!c || it == components_.end()) return false;
  Ptr<Component> hold(c);
  // Off the list before its callbacks run, so a nested removal of the same component returns
  // false. The owner is cleared last, so onExit and onRemove can still reach the node.
  components_.erase(it);
  Engine::get().scheduler().unscheduleAllForTarget(c->updateTarget());
  if (running_) c->onExit();
  c->onRemove();
  c->setOwner(nullptr);
  return true;
}

void Node::removeAllComponents() {
  while (!components_.empty()) removeComponent(components_.back().get());
}

void Node::pauseComponents(bool paused) {
  Scheduler& s = Engine::get().scheduler();
  // Pausing the node's own target does not reach the components, which have separate ones.
  for (auto& c : components_) paused ? s.pauseTarget(c->updateTarget()) : s.resumeTarget(c->updateTarget());
}

// --- life call-ins -----------------------------------------------------------------------
// Entering runs the node before its children; leaving runs the children first.

void Node::onEnter() {
  transitionFinished_ = false;
  // Set before the callbacks, so what they schedule starts unpaused and a child they add enters at
  // once. resume also lifts a pause made by hand before entering.
  running_ = true;
  resume();
  // A copy, because onEnter may add or remove components. One added here is missing from the copy,
  // but addComponent has already called its onEnter.
  for (auto& c : std::vector<Ptr<Component>>(components_)) c->onEnter();
  if (onEnterCb_) onEnterCb_();
  for (auto& c : std::vector<Ptr<Node>>(children_.begin(), children_.end())) {
    // Skips children that a callback has taken away, and those that addChild has already entered.
    if (c->parent_ == this && !c->running_) c->onEnter();
  }
}

void Node::onEnterTransitionDidFinish() {
  transitionFinished_ = true;
  // Taken before the callback: a child it adds hears this call-in from addChild already.
  std::vector<Ptr<Node>> children(children_.begin(), children_.end());
  if (onEnterDoneCb_) onEnterDoneCb_();
  for (auto& c : children) {
    if (c->parent_ == this) c->onEnterTransitionDidFinish();
  }
}

void Node::onExitTransitionDidStart() {
  for (auto& c : std::vector<Ptr<Node>>(children_.begin(), children_.end())) {
    if (c->parent_ == this) c->onExitTransitionDidStart();
  }
  if (onExitStartCb_) onExitStartCb_();
}

void Node::onExit() {
  for (auto& c : std::vector<Ptr<Node>>(children_.begin(), children_.end())) {
    // Children leave while this node still counts as running; the flag falls only after the last
    // of them.
    if (c->parent_ == this && c->running_) c->onExit();
  }
  pause();
  running_ = false;
  transitionFinished_ = false;
  for (auto& c : std::vector<Ptr<Component>>(components_)) c->onExit();
  if (onExitCb_) onExitCb_();
}

void Node::cleanup() {
  // Runs down the whole subtree whether or not it is running, children before their parent.
  // Components stay attached.
  for (auto& c : std::vector<Ptr<Node>>(children_.begin(), children_.end())) {
    if (c->parent_ == this) c->cleanup();
  }
  stopAllActions();
  unscheduleAllCallbacks();
  Engine::get().eventDispatcher().removeListenersForNode(this);
  // Runs last, when this node's own actions, timers and listeners have been dropped.
  if (onCleanupCb_) onCleanupCb_();
}

// --- actions -------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
  if (!action) {
    ENG_LOGW("Node::runAction: null action");
    return nullptr;
  }
  if (removing_) {
    ENG_LOGW("Node::runAction: '%s' is being removed; action dropped", name_.c_str());
    return action;
  }
  // On a node that is not running yet, the action waits until onEnter resumes the node.
  Engine::get().actionManager().addAction(action, this, !running_);
  return action;
}

void Node::stopAllActions() { Engine::get().actionManager().removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { Engine::get().actionManager().removeAction(action); }
void Node::stopActionByTag(int tag) { Engine::get().actionManager().removeActionByTag(tag, this); }
void Node::stopAllActionsByTag(int tag) { Engine::get().actionManager().removeAllActionsByTag(tag, this); }
Action* Node::getActionByTag(int tag) const {
  return Engine::get().actionManager().getActionByTag(tag, this);
}
size_t Node::getNumberOfRunningActions() const {
  return Engine::get().actionManager().getNumberOfRunningActions(this);
}
size_t Node::getNumberOfRunningActionsByTag(int tag) const {
  return Engine::get().actionManager().getNumberOfRunningActionsByTag(this, tag);
}

// --- timers ----------------------------------------------------------------------------------

void Node::schedule(std::function<void(float)> cb, const std::string& key) {
  schedule(std::move(cb), 0, kRepeatForever, 0, key);
}

void Node::schedule(std::function<void(float)> cb, float interval, const std::string& key) {
  schedule(std::move(cb), interval, kRepeatForever, 0, key);
}

void Node::schedule(std::function<void(float)> cb, float interval, unsigned repeat, float delay,
                    const std::string& key) {
  Engine::get().scheduler().schedule(std::move(cb), this, interval, repeat, delay, !running_, key);
}

void Node::scheduleOnce(std::function<void(float)> cb, float delay, const std::string& key) {
  // Repeat 0 means no further run after the first, which comes once the delay has passed.
  schedule(std::move(cb), 0, 0, delay, key);
}

void Node::unschedule(const std::string& key) { Engine::get().scheduler().unschedule(key, this); }
bool Node::isScheduled(const std::string& key) const {
  return Engine::get().scheduler().isScheduled(key, const_cast<Node*>(this));
}
void Node::unscheduleAllCallbacks() { Engine::get().scheduler().unscheduleAllForTarget(this); }

void Node::scheduleUpdate(int priority) {
  // The lambda holds a bare pointer; the destructor unschedules this target, so the entry does not
  // outlast the node.
  Engine::get().scheduler().scheduleUpdate(this, priority, !running_, [this](float dt) { update(dt); });
}
void Node::unscheduleUpdate() { Engine::get().scheduler().unscheduleUpdate(this); }
void Node::update(float) {}

void Node::pause() {
  // Leaves running_ untouched: a paused node still counts as being in the running tree.
  Engine& e = Engine::get();
  e.scheduler().pauseTarget(this);
  e.actionManager().pauseTarget(this);
  e.eventDispatcher().pauseListenersForNode(this);
  pauseComponents(true);
}

void Node::resume() {
  Engine& e = Engine::get();
  e.scheduler().resumeTarget(this);
  e.actionManager().resumeTarget(this);
  e.eventDispatcher().resumeListenersForNode(this);
  pauseComponents(false);
}

// --- drawing ----------------------------------------------------------------------------------

void Node::visit(DrawContext& ctx, const Affine& parentToWorld, bool parentDirty) {
  // Hides the whole subtree, whose cached world transforms keep their earlier values.
  if (!visible_) return;
  // Always recomposed: the same tree may be visited under different bases (render targets).
  worldCache_ = parentToWorld * getNodeToParentTransform();
  bool dirty = true;
  (void)parentDirty;
  // One index serves both loops and relies on the list being sorted by z. For -2, -1, 0, 3 the
  // first loop stops at index 2, the node draws itself, and the second goes on with 0 and 3.
  size_t i = 0;
  for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i) children_[i]->visit(ctx, worldCache_, dirty);
  draw(ctx, worldCache_);
  for (; i < children_.size(); ++i) children_[i]->visit(ctx, worldCache_, dirty);
}

void Node::draw(DrawContext&, const Affine&) {}

void Node::updateWorldTransforms(const Affine& parentToWorld) {
  if (!visible_) return;
  // Must stay the same product as in visit, or code that reads the cache would get a different
  // place than the one drawn.
  worldCache_ = parentToWorld * getNodeToParentTransform();
  for (Node* c : children_) c->updateWorldTransforms(worldCache_);
}

// --- physics ------------------------------------------------------------------------------------

void Node::attachPhysicsBody(PhysicsBody* body, NodeBody* asBody) {
  // Setting the body already held does nothing, so it is not told to let go and attach again.
  if (body == physicsBody_) return;
  Ptr<NodeBody> old = nodeBody_;  // alive until it has been told
  // Both pointers name one object, but only nodeBody_ owns a reference. They change together
  // before anyone is told, so getPhysicsBody gives the new body even inside detachedFrom.
  // Replacing A by B tells A first, then B.
  physicsBody_ = body;
  nodeBody_ = asBody;
  if (old) old->detachedFrom(this);
  if (asBody) asBody->attachedTo(this);
}

}  // namespace eng
