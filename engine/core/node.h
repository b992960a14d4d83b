#pragma once
// The scene-graph node: transform, children in draw order, components, life call-ins,
// and the entry points to the scheduler, the action manager and the event dispatcher.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/math.h"
#include "base/ptr.h"
#include "base/ref.h"
#include "core/node_body.h"

namespace eng {

class Action;
class Component;
class DrawContext;  // defined by the renderer
class Scene;
class PhysicsBody;

class Node : public Ref {
 public:
  static constexpr int kInvalidTag = -1;

  static Node* create();  // autoreleased
  virtual bool init();
  ~Node() override;

  // --- transform -----------------------------------------------------------
  virtual void setPosition(Vec2 p);
  void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
  Vec2 getPosition() const { return position_; }
  void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
  void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
  float getPositionX() const { return position_.x; }
  float getPositionY() const { return position_.y; }
  // Position given as a fraction of the parent's content size (0..1); kept until the next setPosition.
  void setNormalizedPosition(Vec2 p);

  virtual void setAnchorPoint(Vec2 a);
  Vec2 getAnchorPoint() const { return anchor_; }
  Vec2 getAnchorPointInPoints() const { return {anchor_.x * size_.width, anchor_.y * size_.height}; }
  // When set, the anchor does not shift the node's placement (layers and scenes).
  void setIgnoreAnchorPointForPosition(bool ignore);
  bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

  virtual void setContentSize(const Size& s);
  const Size& getContentSize() const { return size_; }

  void setScale(float s) { setScaleX(s), setScaleY(s); }
  void setScale(float sx, float sy) { setScaleX(sx), setScaleY(sy); }
  virtual void setScaleX(float s);
  virtual void setScaleY(float s);
  float getScale() const { return scaleX_; }  // meaningful when both axes agree
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }

  virtual void setRotation(float degreesClockwise);
  float getRotation() const { return rotation_; }
  void setSkewX(float degrees);
  void setSkewY(float degrees);
  float getSkewX() const { return skewX_; }
  float getSkewY() const { return skewY_; }

  // Local z-order; equal z-orders keep their arrival order.
  virtual void setLocalZOrder(int z);
  int getLocalZOrder() const { return zOrder_; }

  virtual void setVisible(bool v) { visible_ = v; }
  bool isVisible() const { return visible_; }

  // --- colour ---------------------------------------------------------------
  virtual void setOpacity(uint8_t o);
  uint8_t getOpacity() const { return opacity_; }
  uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
  virtual void setColor(const Color3B& c);
  const Color3B& getColor() const { return color_; }
  const Color3B& getDisplayedColor() const { return displayedColor_; }
  void setCascadeOpacityEnabled(bool on);
  bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
  void setCascadeColorEnabled(bool on);
  bool isCascadeColorEnabled() const { return cascadeColor_; }
  // Recomputes displayed values from the parent's (called by setters and on reparenting).
  virtual void updateDisplayedOpacity(uint8_t parentOpacity);
  virtual void updateDisplayedColor(const Color3B& parentColor);

  // --- identity -------------------------------------------------------------
  void setTag(int tag) { tag_ = tag; }
  int getTag() const { return tag_; }
  void setName(const std::string& n) { name_ = n; }
  const std::string& getName() const { return name_; }
  void setUserData(void* d) { userData_ = d; }
  void* getUserData() const { return userData_; }
  void setUserObject(Ref* o) { userObject_ = o; }
  Ref* getUserObject() const { return userObject_.get(); }

  // --- children -------------------------------------------------------------
  virtual void addChild(Node* child);
  virtual void addChild(Node* child, int z);
  virtual void addChild(Node* child, int z, int tag);
  virtual void addChild(Node* child, int z, const std::string& name);
  virtual void removeChild(Node* child, bool cleanup = true);
  void removeChildByTag(int tag, bool cleanup = true);
  void removeChildByName(const std::string& name, bool cleanup = true);
  virtual void removeAllChildren(bool cleanup = true);
  void removeFromParent(bool cleanup = true);
  void reorderChild(Node* child, int z);
  Node* getChildByTag(int tag) const;
  Node* getChildByName(const std::string& name) const;  // direct children only
  const std::vector<Node*>& getChildren() const { return children_; }
  size_t getChildrenCount() const { return children_.size(); }
  Node* getParent() const { return parent_; }
  // Children in draw order (z-order, then arrival); sorts lazily.
  void sortChildren();
  Scene* getScene() const;  // the scene this node is under, or null

  // --- components -----------------------------------------------------------
  bool addComponent(Component* c);  // false if null, already owned, or the name is taken
  Component* getComponent(const std::string& name) const;
  bool removeComponent(const std::string& name);
  bool removeComponent(Component* c);
  void removeAllComponents();
  const std::vector<Ptr<Component>>& getComponents() const { return components_; }

  // --- life call-ins (always call the base when overriding) ------------------
  virtual void onEnter();
  virtual void onEnterTransitionDidFinish();
  virtual void onExitTransitionDidStart();
  virtual void onExit();
  virtual void cleanup();  // stops actions and timers, drops listeners; recursive
  bool isRunning() const { return running_; }
  void setOnEnterCallback(std::function<void()> f) { onEnterCb_ = std::move(f); }
  void setOnEnterTransitionDidFinishCallback(std::function<void()> f) { onEnterDoneCb_ = std::move(f); }
  void setOnExitTransitionDidStartCallback(std::function<void()> f) { onExitStartCb_ = std::move(f); }
  void setOnExitCallback(std::function<void()> f) { onExitCb_ = std::move(f); }
  void setOnCleanupCallback(std::function<void()> f) { onCleanupCb_ = std::move(f); }

  // --- actions ---------------------------------------------------------------
  Action* runAction(Action* action);
  void stopAllActions();
  void stopAction(Action* action);
  void stopActionByTag(int tag);
  void stopAllActionsByTag(int tag);
  Action* getActionByTag(int tag) const;
  size_t getNumberOfRunningActions() const;
  size_t getNumberOfRunningActionsByTag(int tag) const;

  // --- timers -----------------------------------------------------------------
  // Timers are keyed per node; scheduling a key again replaces its timer.
  // repeat = kRepeatForever or the number of extra runs after the first.
  static constexpr unsigned kRepeatForever = 0xfffffffeu;
  void schedule(std::function<void(float)> cb, const std::string& key);  // every frame
  void schedule(std::function<void(float)> cb, float interval, const std::string& key);
  void schedule(std::function<void(float)> cb, float interval, unsigned repeat, float delay,
                const std::string& key);
  void scheduleOnce(std::function<void(float)> cb, float delay, const std::string& key);
  void unschedule(const std::string& key);
  bool isScheduled(const std::string& key) const;
  void unscheduleAllCallbacks();
  // Per-frame update() through the scheduler, lower priority first.
  void scheduleUpdate(int priority = 0);
  void unscheduleUpdate();
  virtual void update(float dt);

  // Pauses/resumes this node's actions, timers and listeners (not its children's).
  virtual void pause();
  virtual void resume();

  // --- spaces ------------------------------------------------------------------
  // Parent-space transform of this node.
  const Affine& getNodeToParentTransform() const;
  Affine getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }
  Affine getNodeToWorldTransform() const;
  Affine getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
  Vec2 convertToNodeSpace(Vec2 world) const;
  Vec2 convertToWorldSpace(Vec2 local) const;
  Vec2 convertToNodeSpaceAR(Vec2 world) const;  // relative to the anchor point
  Vec2 convertToWorldSpaceAR(Vec2 local) const;
  Rect getBoundingBox() const;  // in the parent's space

  // --- drawing -----------------------------------------------------------------
  // Visits children below 0, draws itself, then the rest; nodes that draw override draw().
  virtual void visit(DrawContext& ctx, const Affine& parentToWorld, bool parentDirty);
  virtual void draw(DrawContext& ctx, const Affine& nodeToWorld);
  // World transform cached by the last visit (valid while drawing).
  const Affine& getVisitTransform() const { return worldCache_; }
  // The transform half of visit: refreshes the cached world transform of this node and every
  // visible descendant, without drawing.
  void updateWorldTransforms(const Affine& parentToWorld);

  // --- physics -----------------------------------------------------------------
  // The body is kept alive by the node, and told when the node takes it on or lets it go
  // (NodeBody). B is the physics layer's complete body type; the template lets core hold it
  // without knowing that type.
  template <class B>
  void setPhysicsBody(B* body) {
    attachPhysicsBody(body, body);
  }
  void setPhysicsBody(std::nullptr_t) { attachPhysicsBody(nullptr, nullptr); }
  PhysicsBody* getPhysicsBody() const { return physicsBody_; }

 protected:
  template <class T, class... Args>
  friend T* createAutoreleased(Args&&... args);
  Node();
  void markTransformDirty() { transformDirty_ = true; }
  void insertChild(Node* child, int z);
  void updateCascadeOpacity();
  void updateCascadeColor();
  void attachPhysicsBody(PhysicsBody* body, NodeBody* asBody);
  void exitAndDetach(Node* child, bool cleanup);
  void pauseComponents(bool paused);

  // Mutable: a normalized position becomes points here when the transform is next asked for, as the
  // parent's size stands then; getPosition() reads the points.
  mutable Vec2 position_;
  Vec2 normalizedPosition_;
  bool usingNormalized_ = false;
  Vec2 anchor_;
  bool ignoreAnchor_ = false;
  Size size_;
  float scaleX_ = 1, scaleY_ = 1, rotation_ = 0, skewX_ = 0, skewY_ = 0;
  int zOrder_ = 0;
  uint32_t arrival_ = 0;
  bool visible_ = true;
  uint8_t opacity_ = 255, displayedOpacity_ = 255;
  Color3B color_, displayedColor_;
  bool cascadeOpacity_ = false, cascadeColor_ = false;
  int tag_ = kInvalidTag;
  std::string name_;
  void* userData_ = nullptr;
  Ptr<Ref> userObject_;
  Node* parent_ = nullptr;
  std::vector<Node*> children_;  // each retained
  bool childrenDirty_ = false;
  std::vector<Ptr<Component>> components_;
  bool running_ = false;
  bool transitionFinished_ = false;  // the entry transition of this node's scene is over
  bool removing_ = false;            // between the exit call-ins and the detach of a removal
  std::function<void()> onEnterCb_, onEnterDoneCb_, onExitStartCb_, onExitCb_, onCleanupCb_;
  mutable Affine transform_;
  mutable bool transformDirty_ = true;
  Affine worldCache_;
  PhysicsBody* physicsBody_ = nullptr;
  Ptr<NodeBody> nodeBody_;  // the same object, held through the core's view of it
};

}  // namespace eng
