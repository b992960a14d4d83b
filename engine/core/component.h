#pragma once
// A named behaviour attached to one node; updated every frame while the node runs.
#include <string>

#include "base/ref.h"

namespace eng {

class Node;

class Component : public Ref {
 public:
  static Component* create();
  virtual bool init() { return true; }
  ~Component() override;

  const std::string& getName() const { return name_; }
  void setName(const std::string& n) { name_ = n; }
  Node* getOwner() const { return owner_; }
  bool isEnabled() const { return enabled_; }
  virtual void setEnabled(bool e) { enabled_ = e; }

  virtual void update(float /*dt*/) {}
  virtual void onAdd() {}     // just attached: owner is set
  virtual void onRemove() {}  // about to be detached: owner still set
  virtual void onEnter() {}   // the owner entered a running scene
  virtual void onExit() {}    // the owner left it

  void setOwner(Node* owner) { owner_ = owner; }  // called by Node
  // Scheduler key of the per-frame update the owner runs; distinct from the component itself, so a
  // component's own timers (target = this) pause and resume only when it says so.
  void* updateTarget() { return &updateSlot_; }

 protected:
  template <class T, class... Args>
  friend T* createAutoreleased(Args&&... args);
  Component() = default;
  std::string name_;
  Node* owner_ = nullptr;
  bool enabled_ = true;

 private:
  char updateSlot_ = 0;
};

}  // namespace eng
