#include "actions/action_manager.h"

#include <algorithm>

#include "actions/action.h"
#include "base/log.h"
#include "core/node.h"

namespace eng {

ActionManager::~ActionManager() = default;

void ActionManager::addAction(Action* action, Node* target, bool paused) {
  if (!action || !target) {
    ENG_LOGW("ActionManager::addAction: null %s", action ? "target" : "action");
    return;
  }
  // One action object has one target; a second node would steal it mid-run from the first.
  if (action->getTarget() && action->getTarget() != target) {
    ENG_LOGW("ActionManager::addAction: the action already runs on another node; run a clone");
    return;
  }
  Entry& e = entries_[target];
  if (!e.target) {
    e.target = target;
    e.order = ++counter_;
    order_.push_back(&e);
    if (paused) paused_.insert(target);
    e.paused = paused_.count(target) > 0;
  }
  for (auto& a : e.actions) {
    if (a.get() == action) {
      ENG_LOGW("ActionManager::addAction: the action already runs on this node");
      return;
    }
  }
  if (updating_ && e.addedIn != serial_) {
    e.addedIn = serial_;
    e.countBefore = e.actions.size();
  }
  e.actions.emplace_back(action);
  action->startWithTarget(target);
}

void ActionManager::detach(Entry& e, size_t index) {
  Ptr<Action> a = e.actions[index];
  e.actions[index] = nullptr;
  // Stopping tells a composite that is part-way through its own step to bail out.
  if (a && a->getTarget()) a->stop();
  if (!updating_) compact();
}

void ActionManager::compact() {
  bool erased = false;
  for (Entry* e : order_) {
    auto& v = e->actions;
    v.erase(std::remove(v.begin(), v.end(), Ptr<Action>()), v.end());
    erased |= v.empty();
  }
  if (!erased) return;
  std::vector<Entry*> kept;
  kept.reserve(order_.size());
  for (Entry* e : order_) {
    if (e->actions.empty()) {
      entries_.erase(e->target);
    } else {
      kept.push_back(e);
    }
  }
  order_.swap(kept);
}

void ActionManager::removeAction(Action* action) {
  if (!action) return;
  Node* t = action->getOriginalTarget();
  auto it = entries_.find(t);
  if (it == entries_.end()) return;
  auto& v = it->second.actions;
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i].get() == action) return detach(it->second, i);
  }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
  auto it = entries_.find(target);
  if (it == entries_.end()) return;
  // Detach from a copy: stop() may run user code that touches this list.
  std::vector<Ptr<Action>> gone;
  gone.swap(it->second.actions);
  if (updating_) {
    // Keep the slots (empty) so that actions added later in this update stay behind the old count.
    it->second.actions.resize(gone.size());
  } else {
    order_.erase(std::remove(order_.begin(), order_.end(), &it->second), order_.end());
    entries_.erase(it);
  }
  for (auto& a : gone) {
    if (a && a->getTarget()) a->stop();
  }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
  auto it = entries_.find(target);
  if (it == entries_.end()) return;
  auto& v = it->second.actions;
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i] && v[i]->getTag() == tag) return detach(it->second, i);
  }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
  auto it = entries_.find(target);
  if (it == entries_.end()) return;
  bool wasUpdating = updating_;
  updating_ = true;  // defer compaction until the loop is over
  auto& v = it->second.actions;
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i] && v[i]->getTag() == tag) detach(it->second, i);
  }
  updating_ = wasUpdating;
  if (!updating_) compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
  auto it = entries_.find(target);
  if (it == entries_.end()) return nullptr;
  for (auto& a : it->second.actions) {
    if (a && a->getTag() == tag) return a.get();
  }
  return nullptr;
}

size_t ActionManager::getNumberOfRunningActions(const Node* target) const {
  auto it = entries_.find(target);
  if (it == entries_.end()) return 0;
  return size_t(std::count_if(it->second.actions.begin(), it->second.actions.end(),
                              [](const Ptr<Action>& a) { return bool(a); }));
}

size_t ActionManager::getNumberOfRunningActionsByTag(const Node* target, int tag) const {
  auto it = entries_.find(target);
  if (it == entries_.end()) return 0;
  return size_t(std::count_if(it->second.actions.begin(), it->second.actions.end(),
                              [tag](const Ptr<Action>& a) { return a && a->getTag() == tag; }));
}

size_t ActionManager::getTotalRunningActions() const {
  size_t n = 0;
  for (auto& [t, e] : entries_) n += getNumberOfRunningActions(t);
  return n;
}

void ActionManager::pauseTarget(Node* target) {
  if (!target) return;
  paused_.insert(target);
  auto it = entries_.find(target);
  if (it != entries_.end()) it->second.paused = true;
}

void ActionManager::resumeTarget(Node* target) {
  paused_.erase(target);
  auto it = entries_.find(target);
  if (it != entries_.end()) it->second.paused = false;
}
bool ActionManager::isTargetPaused(const Node* target) const { return paused_.count(target) > 0; }

void ActionManager::removeAll() {
  if (updating_) {
    std::vector<Node*> targets;
    for (Entry* e : order_) targets.push_back(e->target);
    for (Node* t : targets) removeAllActionsFromTarget(t);
  } else {
    auto old = std::move(entries_);  // stop() below may add actions; they land in a fresh map
    entries_.clear();
    order_.clear();
    for (auto& [t, e] : old) {
      for (auto& a : e.actions) {
        if (a && a->getTarget()) a->stop();
      }
    }
  }
  paused_.clear();
}

void ActionManager::update(float dt) {
  if (updating_) return;
  updating_ = true;
  ++serial_;
  size_t count = order_.size();  // targets that get their first action during this update wait a frame
  for (size_t k = 0; k < count; ++k) {
    Entry& e = *order_[k];  // stable: nothing is erased while updating
    if (e.paused || e.actions.empty()) continue;
    // A target that died earlier in this update leaves only empty slots: never touch it.
    if (std::none_of(e.actions.begin(), e.actions.end(), [](const Ptr<Action>& a) { return bool(a); }))
      continue;
    Ptr<Node> hold(e.target);  // an action may drop the last other reference
    // Actions added during this update, by this target's actions or an earlier one's, wait a frame.
    size_t n = e.addedIn == serial_ ? e.countBefore : e.actions.size();
    for (size_t i = 0; i < n && i < e.actions.size() && !e.paused; ++i) {
      Action* raw = e.actions[i].get();
      if (!raw) continue;
      Ptr<Action> a(raw);
      a->step(dt);
      if (i < e.actions.size() && e.actions[i] == a && a->isDone()) {
        a->stop();
        e.actions[i] = nullptr;
      }
    }
  }
  updating_ = false;
  compact();
}

}  // namespace eng
