#include "events/event_dispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "base/log.h"
#include "core/engine.h"
#include "core/node.h"
#include "core/scene.h"
#include "core/transition.h"

namespace eng {
namespace {
enum Phase { kMoved, kEnded, kCancelled };

// Draw order of the tree: children below 0, the node, then the rest; a higher rank is drawn later.
void rankTree(const Node* n, std::unordered_map<const Node*, uint32_t>& rank, uint32_t& next) {
  // Relies on the children being sorted by z order, since the first loop stops at the first child
  // that is not below 0. Leaf children at -1, 0 and 2 give ranks 1, 3 and 4, with the node itself
  // at 2.
  const auto& kids = n->getChildren();
  size_t i = 0;
  for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) rankTree(kids[i], rank, next);
  rank[n] = ++next;
  for (; i < kids.size(); ++i) rankTree(kids[i], rank, next);
}

// During a transition the two held scenes are ranked as well, so their listeners get a place in
// the order. One counter runs through all the trees: the incoming scene ranks above the outgoing
// one, and the transition's own tree above both.
void rankScenes(std::unordered_map<const Node*, uint32_t>& rank) {
  uint32_t next = 0;
  Scene* running = Engine::get().getRunningScene();
  if (auto* t = dynamic_cast<TransitionScene*>(running)) {
    if (t->getOutScene()) rankTree(t->getOutScene(), rank, next);
    if (t->getInScene()) rankTree(t->getInScene(), rank, next);
  }
  if (running) rankTree(running, rank, next);
}
}  // namespace

// --- registration -----------------------------------------------------------------

void EventDispatcher::add(Listener* l, Node* node, int priority) {
  if (!l) {
    ENG_LOGW("EventDispatcher: null listener");
    return;
  }
  if (l->registered_) {
    ENG_LOGW("EventDispatcher: the listener is already registered");
    return;
  }
  l->node_ = node;
  l->fixedPriority_ = node ? 0 : priority;
  l->order_ = ++counter_;
  l->registered_ = true;
  // A listener added to a node that is not running starts paused and waits for
  // resumeListenersForNode.
  l->paused_ = node && !node->isRunning();
  if (node) byNode_[node].push_back(l);
  // Removed and added again before the purge: it is still in the list.
  if (l->listed_ && l->removed_) --removedInList_;
  l->removed_ = false;
  // A listener that is still listed keeps its old entry; a second one would deliver each event to
  // it twice.
  if (!l->listed_) {
    l->listed_ = true;
    listeners_.emplace_back(l);
  }
}

// Takes the listener out of the claims and the node index at once but leaves its entry in
// listeners_, so this may be called while looping over that list. Callers run purge() afterwards.
void EventDispatcher::markRemoved(Listener* l) {
  if (l->removed_) return;
  unclaim(l);
  if (l->node_) {
    auto it = byNode_.find(l->node_);
    if (it != byNode_.end()) {
      auto& list = it->second;
      list.erase(std::remove(list.begin(), list.end(), l), list.end());
      // Dropping the empty entry keeps no key behind for a node that may soon be gone.
      if (list.empty()) byNode_.erase(it);
    }
  }
  l->registered_ = false;
  l->removed_ = true;
  ++removedInList_;
}

void EventDispatcher::unclaim(Listener* l) {
  // Only touch listeners can hold claims, and the cast below is valid only for them.
  if (l->type_ != Listener::Type::Touch) return;
  for (auto& [id, claimers] : claims_)
    claimers.erase(
        std::remove(claimers.begin(), claimers.end(), Ptr<TouchListener>(static_cast<TouchListener*>(l))),
        claimers.end());
}

void EventDispatcher::addListenerWithSceneGraphPriority(Listener* l, Node* node) {
  if (!node) {
    ENG_LOGW("EventDispatcher: scene-graph listener without a node");
    return;
  }
  add(l, node, 0);
}

void EventDispatcher::addListenerWithFixedPriority(Listener* l, int priority) {
  // Only a warning: the listener is still added, and ordered() places it after the scene graph and
  // before priority 1.
  if (priority == 0)
    ENG_LOGW("EventDispatcher: fixed priority 0 is reserved; delivered after the scene graph");
  add(l, nullptr, priority);
}

CustomListener* EventDispatcher::addCustomListener(const std::string& name,
                                                   std::function<void(CustomEvent&)> cb) {
  CustomListener* l = CustomListener::create(name, std::move(cb));
  // Priority 1 puts these after scene-graph listeners of the same event. The dispatcher's list
  // retains the listener, so the caller may use the returned pointer while it stays registered.
  addListenerWithFixedPriority(l, 1);
  return l;
}

void EventDispatcher::removeListener(Listener* l) {
  if (!l || !l->registered_) return;
  markRemoved(l);
  purge();
}

// Visits the node's own listeners first, then its subtree if recursive, looking each node up in
// byNode_ instead of scanning the whole list.
void EventDispatcher::forNodes(Node* node, bool recursive, const std::function<void(Listener*)>& f) {
  if (!node) return;
  if (auto it = byNode_.find(node); it != byNode_.end()) {
    std::vector<Listener*> own = it->second;  // f may remove them
    for (Listener* l : own) f(l);
  }
  if (!recursive) return;
  for (Node* c : node->getChildren()) forNodes(c, true, f);
}

void EventDispatcher::removeListenersForNode(Node* node, bool recursive) {
  bool any = false;
  forNodes(node, recursive, [&](Listener* l) {
    markRemoved(l);
    l->node_ = nullptr;  // the node may be on its way out of memory
    any = true;
  });
  if (any) purge();
}

void EventDispatcher::removeCustomListeners(const std::string& name) {
  for (auto& l : listeners_) {
    if (l->type_ == Listener::Type::Custom && static_cast<CustomListener*>(l.get())->getEventName() == name)
      markRemoved(l.get());
  }
  // Purging waits until the loop is over, because it erases from the list being walked.
  purge();
}

void EventDispatcher::removeAllListeners() {
  for (auto& l : listeners_) markRemoved(l.get());
  purge();
}

void EventDispatcher::pauseListenersForNode(Node* node, bool recursive) {
  forNodes(node, recursive, [](Listener* l) { l->paused_ = true; });
}

void EventDispatcher::resumeListenersForNode(Node* node, bool recursive) {
  forNodes(node, recursive, [](Listener* l) { l->paused_ = false; });
}

void EventDispatcher::purge() {
  if (dispatching_ > 0) return;  // snapshots hold them until the dispatch is over
  // Removed listeners are skipped everywhere; compacting only once they are half the list keeps
  // removing many listeners one by one linear.
  if (removedInList_ == 0 || removedInList_ * 2 < listeners_.size()) return;
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                  [](const Ptr<Listener>& l) {
                                    if (!l->removed_) return false;
                                    // Cleared while the Ptr still holds the listener, so that
                                    // whoever else retains it can register it again and get a new
                                    // entry.
                                    l->listed_ = false;
                                    return true;
                                  }),
                   listeners_.end());
  removedInList_ = 0;
}

void EventDispatcher::releaseInput() {
  // The count never drops below zero, where a later hold would fail to block input. A taker that
  // releases after clearInputHolds() ends up here.
  if (holds_ == 0) {
    ENG_LOGW("EventDispatcher: input released more often than held");
    return;
  }
  --holds_;
}

size_t EventDispatcher::listenerCount() const { return listeners_.size() - removedInList_; }

// --- ordering -------------------------------------------------------------------------

bool EventDispatcher::deliverable(const Listener* l) {
  // Tested again just before each callback, as an earlier callback in the same dispatch may have
  // changed any of these.
  return l->registered_ && !l->removed_ && l->enabled_ && !l->paused_ && (!l->node_ || l->node_->isRunning());
}

std::vector<Ptr<Listener>> EventDispatcher::ordered(Listener::Type type, const std::string* customName) {
  // Splits into three groups, sorts each and joins them. Fixed priorities 3, -5 and 0 plus some
  // node listeners come out as -5, the node listeners, 0, 3.
  std::vector<Listener*> below, graph, above;
  for (auto& p : listeners_) {
    Listener* l = p.get();
    if (l->removed_ || l->type_ != type) continue;
    if (customName && static_cast<CustomListener*>(l)->getEventName() != *customName) continue;
    (l->node_ ? graph : l->fixedPriority_ < 0 ? below : above).push_back(l);
  }
  auto byPriority = [](const Listener* a, const Listener* b) {
    return a->fixedPriority_ != b->fixedPriority_ ? a->fixedPriority_ < b->fixedPriority_
                                                  : a->order_ < b->order_;
  };
  std::sort(below.begin(), below.end(), byPriority);
  std::sort(above.begin(), above.end(), byPriority);
  if (!graph.empty()) {
    std::unordered_map<const Node*, uint32_t> rank;
    rankScenes(rank);
    auto rankOf = [&rank](const Listener* l) {
      auto it = rank.find(l->node_);
      // Ranks start at 1, so a node outside the ranked trees gets 0 and sorts behind all those
      // inside.
      return it == rank.end() ? 0u : it->second;
    };
    std::sort(graph.begin(), graph.end(), [&](const Listener* a, const Listener* b) {
      uint32_t ra = rankOf(a), rb = rankOf(b);
      // The higher rank was drawn later and lies in front, so it is asked first.
      return ra != rb ? ra > rb : a->order_ < b->order_;
    });
  }
  // The Ptr copies keep each listener alive until the dispatch ends, even if a callback removes
  // it.
  std::vector<Ptr<Listener>> out;
  out.reserve(below.size() + graph.size() + above.size());
  for (auto* v : {&below, &graph, &above}) {
    for (Listener* l : *v) out.emplace_back(l);
  }
  return out;
}

// --- touches ------------------------------------------------------------------------------

void EventDispatcher::touchBegan(int id, Vec2 p) {
  if (touches_.count(id)) {
    ENG_LOGW("EventDispatcher: finger %d began twice; cancelling the first", id);
    touchPhase(kCancelled, id, touches_[id]->getLocation());
  }
  claims_.erase(id);  // stale claims of a finger lost while disabled
  Ptr<Touch> touch(Touch::create(id, p));
  touches_[id] = touch;
  if (!isEnabled()) return;
  ++dispatching_;
  for (auto& l : ordered(Listener::Type::Touch)) {
    auto* tl = static_cast<TouchListener*>(l.get());
    if (!deliverable(tl) || !tl->onBegan) continue;
    auto began = tl->onBegan;  // the callback may replace itself
    if (!began(touch.get())) continue;
    if (tl->registered_) claims_[id].emplace_back(tl);
    if (tl->swallow_) break;
  }
  --dispatching_;
  purge();
}

void EventDispatcher::touchPhase(int phase, int id, Vec2 p) {
  auto it = touches_.find(id);
  if (it == touches_.end()) return;
  Ptr<Touch> touch = it->second;
  if (touch->getLocation() != p || phase == kMoved) touch->moveTo(p);
  if (phase != kMoved) touches_.erase(it);
  std::vector<Ptr<TouchListener>> claimers;
  if (auto c = claims_.find(id); c != claims_.end()) {
    claimers = c->second;  // a snapshot: callbacks may add or remove listeners
    if (phase != kMoved) claims_.erase(c);
  }
  ++dispatching_;
  for (auto& tl : claimers) {
    if (!isEnabled() || !deliverable(tl.get())) continue;  // also one removed by an earlier callback
    auto f = phase == kMoved ? tl->onMoved : phase == kEnded ? tl->onEnded : tl->onCancelled;
    if (f) f(touch.get());
  }
  --dispatching_;
  purge();
}

void EventDispatcher::touchMoved(int id, Vec2 p) { touchPhase(kMoved, id, p); }
void EventDispatcher::touchEnded(int id, Vec2 p) { touchPhase(kEnded, id, p); }
void EventDispatcher::touchCancelled(int id, Vec2 p) { touchPhase(kCancelled, id, p); }

void EventDispatcher::cancelAllTouches() {
  // Works on a copy because each cancel erases from touches_. Sorting by id gives a fixed order,
  // which the hash map does not.
  std::vector<std::pair<int, Vec2>> open;
  for (auto& [id, t] : touches_) open.emplace_back(id, t->getLocation());
  std::sort(open.begin(), open.end(), [](auto& a, auto& b) { return a.first < b.first; });
  for (auto& [id, p] : open) touchCancelled(id, p);
}

// --- keys, tilt, custom events ----------------------------------------------------------------

void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
  if (!isEnabled()) return;
  ++dispatching_;
  for (auto& l : ordered(Listener::Type::Keyboard)) {
    auto* kl = static_cast<KeyboardListener*>(l.get());
    if (!deliverable(kl)) continue;
    // Keys have no claiming: every deliverable listener gets them and none can stop the others.
    // The function is copied so that a callback may replace itself.
    auto f = pressed ? kl->onPressed : kl->onReleased;
    if (f) f(key);
  }
  --dispatching_;
  purge();
}

void EventDispatcher::dispatchAcceleration(const Acceleration& a) {
  if (!isEnabled() || !accelOn_) return;
  ++dispatching_;
  for (auto& l : ordered(Listener::Type::Acceleration)) {
    auto* al = static_cast<AccelerationListener*>(l.get());
    if (!deliverable(al)) continue;
    auto f = al->onSample;
    if (f) f(a);
  }
  --dispatching_;
  purge();
}

void EventDispatcher::dispatchCustomEvent(const std::string& name, void* userData) {
  // One event object is passed by reference to all listeners in turn, so a change one makes is
  // seen by the next.
  CustomEvent event{name, userData};
  ++dispatching_;
  for (auto& l : ordered(Listener::Type::Custom, &name)) {
    auto* cl = static_cast<CustomListener*>(l.get());
    if (!deliverable(cl)) continue;
    auto f = cl->onEvent;
    if (f) f(event);
  }
  --dispatching_;
  purge();
}

}  // namespace eng
