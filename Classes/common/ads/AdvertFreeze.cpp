/*
 * Ties the physics bodies under a screen to the gate's two events with one listener each. Both
 * listeners end in the same walk over the node tree, which differs only in the on flag.
 */
#include "common/ads/AdvertFreeze.h"

#include <utility>

#include "common/ads/AdLoadingLayerBase.h"
#include "common/framework/NodeTreeHelper.h"
#include "core/engine.h"
#include "events/event_dispatcher.h"
#include "physics/physics_body.h"

void AdvertFreeze::listen(eng::Node* screen, MayMove mayMove) {
  stop();
  if (!screen) return;
  eng::EventDispatcher& events = eng::Engine::get().eventDispatcher();
  for (bool shown : {true, false}) {
    // The event named by shown picks the opposite body state: ADS_SHOW passes on = false. The
    // callback holds a plain pointer, which does not keep the screen alive.
    eng::CustomListener* listener = eng::CustomListener::create(
        shown ? AdLoadingLayerBase::ADS_SHOW : AdLoadingLayerBase::ADS_CLOSE,
        [screen, shown, mayMove](eng::CustomEvent&) { setBodiesEnabled(screen, !shown, mayMove); });
    events.addListenerWithSceneGraphPriority(listener, screen);
    listeners_.emplace_back(listener);
  }
}

void AdvertFreeze::stop() {
  if (listeners_.empty()) return;
  eng::EventDispatcher& events = eng::Engine::get().eventDispatcher();
  for (auto& listener : listeners_) events.removeListener(listener.get());
  listeners_.clear();
}

void AdvertFreeze::setBodiesEnabled(eng::Node* root, bool on, const MayMove& mayMove) {
  NodeTreeHelper::visitAllNode(root, [on, &mayMove](eng::Node* n) {
    // mayMove is asked only when switching on; for off, the && stops before it.
    if (eng::PhysicsBody* body = n->getPhysicsBody()) body->setEnabled(on && (!mayMove || mayMove(n)));
  });
}
