#pragma once
// An action that runs a loading bar (eng::LoadingBar) from its current percentage to a target
// percentage: the ice freezing and the toasting show their progress with it.
#include "actions/action.h"

class LoadingTo : public eng::IntervalAction {
 public:
  static LoadingTo* create(float duration, float percent);
  void startWithTarget(eng::Node* target) override;
  void update(float t) override;
  eng::Action* clone() const override;

 private:
  template <class T, class... Args>
  friend T* eng::createAutoreleased(Args&&... args);
  LoadingTo(float duration, float percent);
  float to_;
  float from_ = 0;
};
