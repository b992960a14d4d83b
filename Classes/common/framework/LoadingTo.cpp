/*
 * Interpolates a loading bar's percentage linearly over the action's duration; on other nodes it
 * runs without effect.
 */
#include "common/framework/LoadingTo.h"

#include <algorithm>

#include "ui/loading_bar.h"

LoadingTo::LoadingTo(float duration, float percent) : to_(percent) { initWithDuration(duration); }

LoadingTo* LoadingTo::create(float duration, float percent) {
  return eng::createAutoreleased<LoadingTo>(duration, percent);
}

void LoadingTo::startWithTarget(eng::Node* target) {
  IntervalAction::startWithTarget(target);
  auto* bar = dynamic_cast<eng::LoadingBar*>(target);
  from_ = bar ? bar->getPercent() : 0;
}

void LoadingTo::update(float t) {
  auto* bar = dynamic_cast<eng::LoadingBar*>(target_);
  // From 20 to 80, t = 0.5 gives 50; the clamp keeps an overshooting ease within the two ends.
  if (bar) bar->setPercent(from_ + (to_ - from_) * std::clamp(t, 0.f, 1.f));
}

eng::Action* LoadingTo::clone() const { return create(duration_, to_); }
