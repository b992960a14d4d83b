/*
 * Turns frame time into progress: IntervalAction maps the summed dt to a fraction it passes to
 * update(), InstantAction calls update(1) on its step, and startWithTarget() resets either one for
 * another run.
 */
#include "actions/action.h"

#include <algorithm>

namespace eng {
namespace {
constexpr float kTimeEpsilon = 1e-5f;
}

bool IntervalAction::initWithDuration(float d) {
  duration_ = std::max(0.f, d);
  elapsed_ = 0;
  first_ = true;
  return true;
}

void IntervalAction::startWithTarget(Node* target) {
  FiniteAction::startWithTarget(target);
  elapsed_ = 0;
  first_ = true;
}

bool IntervalAction::isDone() const { return !first_ && elapsed_ + kTimeEpsilon >= duration_; }

void IntervalAction::step(float dt) {
  if (first_) {
    first_ = false;
    elapsed_ = std::max(0.f, dt);
  } else {
    elapsed_ += dt;
  }
  float t = duration_ > 0 ? std::clamp(elapsed_ / duration_, 0.f, 1.f) : 1.f;
  // isDone() accepts a tiny shortfall, so t is set to exactly 1 and the last update lands on the
  // end value.
  if (isDone()) t = 1;
  update(t);
}

void InstantAction::startWithTarget(Node* target) {
  FiniteAction::startWithTarget(target);
  done_ = false;
}

void InstantAction::step(float) {
  done_ = true;  // first, so a callback that restarts this action is not undone
  update(1);
}

}  // namespace eng
