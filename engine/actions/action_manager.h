#pragma once
// Runs actions on their targets, one step per frame; one instance, owned by the Engine.
#include <unordered_map>
#include <vector>

#include "base/ptr.h"

namespace eng {

class Action;
class Node;

class ActionManager {
 public:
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

  void update(float dt);

 private:
  struct Entry {
    Node* target;  // retained while it has actions
    std::vector<Ptr<Action>> actions;
    bool paused = false;
    uint64_t order = 0;
  };
  std::unordered_map<const Node*, Entry> entries_;
  uint64_t counter_ = 0;
  bool updating_ = false;
};

}  // namespace eng
