/*
 * Gives a sprite its own touch listener and reports touches through optional callbacks.
 * createListner makes the listener once and points it at the virtual touch methods, so a subclass
 * changes the reaction by overriding them. The end of the entry transition registers it and the
 * start of the exit transition removes it, except while moveToParent holds keepListener_. enabled_
 * and swallow_ remember their settings until there is a listener to take them.
 */
#include "common/widgets/EventSprite.h"

#include "base/log.h"
#include "common/framework/NodeTreeHelper.h"
#include "core/engine.h"
#include "raster/image.h"
#include "render/texture.h"

namespace Orla {

EventSprite* EventSprite::create(const std::string& path) {
  return eng::createAutoreleased<EventSprite>(&EventSprite::initWithFile, path);
}

EventSprite* EventSprite::createWithTex(eng::Texture* texture) {
  return eng::createAutoreleased<EventSprite>([&](EventSprite* s) {
    return texture && s->initWithTexture(texture, eng::Rect(eng::Vec2(), texture->size()));
  });
}

EventSprite* EventSprite::createWithSpriteFrame(eng::SpriteFrame* frame) {
  return eng::createAutoreleased<EventSprite>(&EventSprite::initWithSpriteFrame, frame);
}

EventSprite* EventSprite::createWithNoCache(const std::string& path) {
  return eng::createAutoreleased<EventSprite>(&EventSprite::initWithNoCache, path);
}

bool EventSprite::initWithNoCache(const std::string& path) {
  eng::Image picture;
  if (!picture.load(path)) return false;
  eng::Texture* texture = eng::Texture::create(std::move(picture));
  return texture && initWithTexture(texture, eng::Rect(eng::Vec2(), texture->size()));
}

EventSprite::~EventSprite() {
  // The handlers capture this sprite, and someone else may still hold the listener, so it is
  // unregistered and its handlers are emptied before the sprite goes.
  if (listener_) {
    eng::Engine::get().eventDispatcher().removeListener(listener_.get());
    listener_->onBegan = nullptr;
    listener_->onMoved = listener_->onEnded = listener_->onCancelled = nullptr;
  }
}

bool EventSprite::isContain(eng::Touch* touch) {
  eng::Vec2 local = convertToNodeSpace(touch->getLocation());
  return eng::Rect(eng::Vec2(), getContentSize()).containsPoint(local);
}

bool EventSprite::onTouchBegan(eng::Touch* touch) {
  if (!isContain(touch) || !isVisible()) return false;
  // Without a callback the touch is accepted, so the later moved and ended callbacks still work.
  if (!beganCallback) return true;
  eng::Ptr<EventSprite> self(this);  // the callback may drop the last other reference
  // Called through a copy, so the function stays alive even if the callback replaces
  // beganCallback.
  BeganCallback began = beganCallback;
  return began(this, getTag(), touch);
}

void EventSprite::onTouchMoved(eng::Touch* touch) {
  // A finger that slides off the sprite is not reported until it comes back over it; the lock
  // silences moves altogether.
  if (!movedCallback || moveLocked_ || !isContain(touch)) return;
  eng::Ptr<EventSprite> self(this);
  TouchCallback moved = movedCallback;
  moved(this, getTag(), touch);
}

void EventSprite::onTouchEnded(eng::Touch* touch) {
  // The lock lasts no longer than the touch. It is released before the callbacks run, so a lock
  // set inside one of them stays.
  moveLocked_ = false;
  eng::Ptr<EventSprite> self(this);
  bool in = isContain(touch);
  if (in && endedCallback) {
    TouchCallback ended = endedCallback;
    ended(this, getTag(), touch);
  } else if (!in && endedOutCallback) {
    TouchCallback out = endedOutCallback;
    out(this, getTag(), touch);
  }
}

void EventSprite::onTouchCancle(eng::Touch* touch) {
  moveLocked_ = false;
  // A cancelled touch counts as released outside, wherever the finger is.
  if (!endedOutCallback) return;
  eng::Ptr<EventSprite> self(this);
  TouchCallback out = endedOutCallback;
  out(this, getTag(), touch);
}

void EventSprite::createListner() {
  eng::EventDispatcher& events = eng::Engine::get().eventDispatcher();
  if (!listener_) {
    listener_ = eng::TouchListener::create();
    listener_->onBegan = [this](eng::Touch* t) { return onTouchBegan(t); };
    listener_->onMoved = [this](eng::Touch* t) { onTouchMoved(t); };
    listener_->onEnded = [this](eng::Touch* t) { onTouchEnded(t); };
    listener_->onCancelled = [this](eng::Touch* t) { onTouchCancle(t); };
    listener_->setSwallowTouches(swallow_);
    listener_->setEnabled(enabled_);
  }
  // A listener that is still registered is left alone, so a fixed priority set before the entry
  // transition is not replaced by scene-graph priority.
  if (!listener_->isRegistered()) events.addListenerWithSceneGraphPriority(listener_.get(), this);
}

void EventSprite::setEnable(bool enable) {
  enabled_ = enable;
  if (listener_) listener_->setEnabled(enable);
}

bool EventSprite::isEnable() const { return listener_ && listener_->isEnabled(); }

void EventSprite::setSwallowTouches(bool swallow) {
  swallow_ = swallow;
  if (listener_) listener_->setSwallowTouches(swallow);
}

void EventSprite::setTouchProtity(int priority) {
  // Makes this usable before the sprite has entered a scene. The listener is then taken off its
  // scene-graph registration before it is added at the fixed priority.
  if (!listener_) createListner();
  eng::EventDispatcher& events = eng::Engine::get().eventDispatcher();
  events.removeListener(listener_.get());
  events.addListenerWithFixedPriority(listener_.get(), priority);
}

void EventSprite::removeListener() {
  if (listener_) eng::Engine::get().eventDispatcher().removeListener(listener_.get());
}

void EventSprite::reAddListner() {
  // The removal has to come first, because createListner skips a listener that is still
  // registered.
  removeListener();
  createListner();
}

void EventSprite::moveToParent(eng::Node* parent, int zOrder) {
  if (!parent || parent == getParent()) return;
  // Leaving the old parent may drop the last other reference, so the sprite holds itself until it
  // has been added to the new one.
  eng::Ptr<EventSprite> self(this);
  // Read while the old parent still defines the place; setPosition below converts it into the new
  // parent's space.
  eng::Vec2 world = NodeTreeHelper::getWorldPosition(this);
  // Tells onExitTransitionDidStart to leave the listener registered; it must be reset after
  // addChild, or later exits would not remove the listener.
  keepListener_ = true;
  if (getParent()) getParent()->removeChild(this, false);
  parent->addChild(this, zOrder);
  keepListener_ = false;
  setPosition(parent->convertToNodeSpace(world));
  resume();
}

void EventSprite::onEnterTransitionDidFinish() {
  eng::Sprite::onEnterTransitionDidFinish();
  createListner();
}

void EventSprite::onExitTransitionDidStart() {
  if (!keepListener_) removeListener();
  eng::Sprite::onExitTransitionDidStart();
}

}  // namespace Orla
