#pragma once
// Runs actions on their targets, one step per frame; one instance, owned by the Engine.
// Targets are not retained: a node drops its actions when it is destroyed, and a target is held
// only while its actions are being stepped.
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "actions/action.h"
#include "base/ptr.h"
#include "base/ref.h"

namespace eng {

class Action;
class Node;

class ActionManager : public Ref {
 public:
  ActionManager() = default;
  ~ActionManager() override;

  void addAction(Action* action, Node* target, bool paused);
  void removeAction(Action* action);
  void removeAllActionsFromTarget(Node* target);
  void removeActionByTag(int tag, Node* target);      // the first with that tag
  void removeAllActionsByTag(int tag, Node* target);  // every one with that tag
  Action* getActionByTag(int tag, const Node* target) const;
  size_t getNumberOfRunningActions(const Node* target) const;
  size_t getNumberOfRunningActionsByTag(const Node* target, int tag) const;
  size_t getTotalRunningActions() const;
  void pauseTarget(Node* target);
  void resumeTarget(Node* target);
  bool isTargetPaused(const Node* target) const;
  void removeAll();

  // Steps every action that was running when the update began; an action finishes on the step
  // where its elapsed time reaches its duration, and is removed then.
  void update(float dt);

 private:
  struct Entry {
    Node* target = nullptr;
    std::vector<Ptr<Action>> actions;  // null slots are removed ones, compacted after the update
    uint64_t order = 0;
    bool paused = false;  // mirrors paused_ for the hot loop
    // Actions added during update number `addedIn`: the first `countBefore` were there before it.
    uint64_t addedIn = 0;
    size_t countBefore = 0;
  };
  void detach(Entry& e, size_t index);
  void compact();

  std::unordered_map<const Node*, Entry> entries_;  // entries stay put while updating (no erase)
  std::vector<Entry*> order_;                       // entries in the order their targets got actions
  std::unordered_set<const Node*> paused_;
  uint64_t counter_ = 0;
  uint64_t serial_ = 0;  // counts updates
  bool updating_ = false;
};

}  // namespace eng
