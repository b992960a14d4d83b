#include "common/component/TouchComponent.h"

#include "core/node.h"
#include "events/event_dispatcher.h"

DYN_IMPLEMENT_CLASS(TouchComponent)

void TouchComponent::setSwallowTouches(bool swallow) {
  swallow_ = swallow;
  // Before createLis() has run there is no listener; swallow_ then carries the setting over to it.
  if (auto* listener = dynamic_cast<eng::TouchListener*>(getTouchListener()))
    listener->setSwallowTouches(swallow);
}

bool TouchComponent::isCotain(eng::Touch*) { return true; }

bool TouchComponent::touchBeganLis(eng::Touch* touch) { return isCotain(touch); }

bool TouchComponent::isPointInNode(eng::Node* node, eng::Vec2 worldPoint) {
  if (!node) return false;
  eng::Vec2 local = node->convertToNodeSpace(worldPoint);
  const eng::Size& size = node->getContentSize();
  // All four edges count as inside: in a 100 by 50 node, (100, 50) is a hit.
  return local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height;
}

eng::Listener* TouchComponent::createLis() {
  eng::TouchListener* listener = eng::TouchListener::create();
  if (!listener) return nullptr;
  listener->onBegan = [this](eng::Touch* t) { return touchBeganLis(t); };
  listener->onMoved = [this](eng::Touch* t) { touchMoveLis(t); };
  listener->onEnded = [this](eng::Touch* t) { touchEndLis(t); };
  listener->onCancelled = [this](eng::Touch* t) { touchCanceLis(t); };
  listener->setSwallowTouches(swallow_);
  // The life node sits under the owner and lends the listener its drawing order.
  if (getDispatche()) getDispatche()->addListenerWithSceneGraphPriority(listener, getLifeNode());
  return listener;
}
