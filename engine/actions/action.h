#pragma once
// Action base classes. An action is run on one target node by the action manager.
#include "base/ref.h"

namespace eng {

class Node;

class Action : public Ref {
 public:
  static constexpr int kInvalidTag = -1;

  virtual void startWithTarget(Node* target) { target_ = original_ = target; }
  virtual void stop() { target_ = nullptr; }
  virtual bool isDone() const { return true; }
  virtual void step(float /*dt*/) {}
  // t in 0..1 for interval actions.
  virtual void update(float /*t*/) {}
  // A fresh copy that can run on another target.
  virtual Action* clone() const = 0;

  Node* getTarget() const { return target_; }
  Node* getOriginalTarget() const { return original_; }
  void setTag(int t) { tag_ = t; }
  int getTag() const { return tag_; }

 protected:
  Action() = default;
  Node* target_ = nullptr;
  Node* original_ = nullptr;
  int tag_ = kInvalidTag;
};

// An action with a duration (instant actions have 0).
class FiniteAction : public Action {
 public:
  float getDuration() const { return duration_; }
  void setDuration(float d) { duration_ = d; }
  // The action played backwards, where that makes sense; null otherwise.
  virtual FiniteAction* reverse() const { return nullptr; }

 protected:
  float duration_ = 0;
};

class IntervalAction : public FiniteAction {
 public:
  bool initWithDuration(float d);
  void startWithTarget(Node* target) override;
  // Done on the step where the summed dt reaches the duration (within float error).
  bool isDone() const override;
  void step(float dt) override;
  float getElapsed() const { return elapsed_; }

 protected:
  float elapsed_ = 0;
  bool first_ = true;
};

class InstantAction : public FiniteAction {
 public:
  void startWithTarget(Node* target) override;
  bool isDone() const override { return done_; }
  void step(float dt) override;

 protected:
  bool done_ = false;
};

}  // namespace eng
