/*
 * Turns key releases into a custom event and lets listeners tied to nodes compete for it. The
 * static onBackFalag links the two halves: onKeyReleased clears it before dispatching, and each
 * listener reads it before calling its handler.
 */
#include "common/framework/KeyBackEvent.h"

#include "core/engine.h"
#include "core/node.h"

const char* const KeyBackEvent::kEventName = "onBack";
bool KeyBackEvent::onBackFalag = false;

KeyBackEvent* KeyBackEvent::getInstance() {
  static KeyBackEvent* instance = new KeyBackEvent();  // lives for the whole run
  instance->ensureListening();
  return instance;
}

void KeyBackEvent::ensureListening() {
  // Checked on every getInstance call, so the key listener comes back as soon as anyone asks for
  // the instance.
  if (keys_ && keys_->isRegistered()) return;
  // A listener is registered once; a dropped one is replaced.
  keys_ = eng::KeyboardListener::create();
  keys_->onReleased = [this](eng::KeyCode key) { onKeyReleased(key); };
  eng::Engine::get().eventDispatcher().addListenerWithFixedPriority(keys_.get(), 1);
}

void KeyBackEvent::onKeyReleased(eng::KeyCode key, eng::CustomEvent* /*event*/) {
  if (key != eng::KeyCode::Back && key != eng::KeyCode::Escape) return;
  onBackFalag = false;
  eng::Engine::get().eventDispatcher().dispatchCustomEvent(kEventName);
}

void KeyBackEvent::addBackEvent(std::function<bool()> handler, eng::Node* node) {
  if (!node || !handler) return;
  auto* listener = eng::CustomListener::create(kEventName, [handler](eng::CustomEvent&) {
    if (onBackFalag) return;
    // A false answer leaves the flag down and the next listener is asked; after a true one the
    // rest return at once.
    onBackFalag = handler();
  });
  eng::Engine::get().eventDispatcher().addListenerWithSceneGraphPriority(listener, node);
}

void KeyBackEvent::removeEvent(eng::Node* node) {
  if (node) eng::Engine::get().eventDispatcher().removeListenersForNode(node);
}
