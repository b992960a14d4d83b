#pragma once
// The hardware back key: a release becomes one "onBack" event, offered to the registered nodes
// front-most first; the first handler that returns true consumes the press.
#include <functional>

#include "base/ptr.h"
#include "base/ref.h"
#include "events/event_dispatcher.h"

namespace eng {
class Node;
}

class KeyBackEvent : public eng::Ref {
 public:
  // Name of the custom event a back-key release posts.
  static const char* const kEventName;
  // Whether the current press has been consumed already.
  static bool onBackFalag;

  // The one dispatcher, made on first use and never destroyed.
  static KeyBackEvent* getInstance();

  // Back (or escape) only: clears onBackFalag, then posts "onBack".
  void onKeyReleased(eng::KeyCode key, eng::CustomEvent* event = nullptr);
  // `handler` is asked while `node` is on the running scene, in the node's scene-graph order; its
  // answer becomes onBackFalag. Nothing happens once the press has been consumed.
  void addBackEvent(std::function<bool()> handler, eng::Node* node);
  // Drops every listener of the node (cleanup does this too).
  void removeEvent(eng::Node* node);

 private:
  KeyBackEvent() = default;
  // Registers the key listener again if the dispatcher was emptied (e.g. by an engine reset).
  void ensureListening();

  eng::Ptr<eng::KeyboardListener> keys_;
};
