/*
 * Turns mouse and key state into touches and gravity samples. The mouse keeps a small state
 * machine in which finger 1 exists only while finger 0 is down, so each begun touch is later ended
 * or cancelled. The tilt is polled instead: advance() moves it with time and sample() reads it
 * without changing it.
 */
#include "desktop_input.h"

#include <algorithm>
#include <cmath>

#include "core/engine.h"
#include "events/event_dispatcher.h"

namespace host {

namespace {
eng::EventDispatcher& events() { return eng::Engine::get().eventDispatcher(); }
}  // namespace

// A second press while held is ignored, as finger 0 is already down. Finger 0 must begin before
// setCtrl, which does nothing while no finger is down; finger 1 then starts on the same point, the
// mirror of the start being the start itself.
void TwoFingerMouse::press(eng::Vec2 p, bool ctrl) {
  if (down_) return;
  down_ = true, start_ = last_ = p;
  events().touchBegan(0, p);
  if (ctrl) setCtrl(true);
}

void TwoFingerMouse::move(eng::Vec2 p) {
  if (!down_) return;
  last_ = p;
  events().touchMoved(0, p);
  // Finger 1 moves opposite to the mouse: with a start of (100, 100), a move to (130, 100) puts it
  // at (70, 100).
  if (second_) events().touchMoved(1, mirror(start_, p));
}

// Ends finger 1 first, so it never outlasts the finger it mirrors. A release without a press, for
// example after cancel(), is ignored.
void TwoFingerMouse::release(eng::Vec2 p) {
  if (!down_) return;
  if (second_) events().touchEnded(1, mirror(start_, p));
  events().touchEnded(0, p);
  down_ = second_ = false;
}

void TwoFingerMouse::setCtrl(bool down) {
  // Filters key repeats and Ctrl presses without the button, so finger 1 gets one begin and one
  // end in turn.
  if (!down_ || down == second_) return;
  second_ = down;
  if (down) {
    events().touchBegan(1, mirror(start_, last_));
  } else {
    events().touchEnded(1, mirror(start_, last_));
  }
}

// Uses the last known position because losing focus brings no mouse point with it.
void TwoFingerMouse::cancel() {
  if (!down_) return;
  if (second_) events().touchCancelled(1, mirror(start_, last_));
  events().touchCancelled(0, last_);
  down_ = second_ = false;
}

void TiltKeys::advance(double seconds) {
  // A 16 ms step moves an axis by 1.0 / 0.4 * 0.016 = 0.04 g. Negative time counts as zero, so the
  // tilt never runs backwards.
  const double step = kFullTilt / kRampSeconds * std::max(0.0, seconds);
  // The min and max stop exactly at the target, so the tilt does not overshoot and jitter around
  // it.
  auto towards = [step](double now, double target) {
    return now < target ? std::min(target, now + step) : std::max(target, now - step);
  };
  // Opposite keys held together cancel out to a level target.
  x_ = towards(x_, (right ? kFullTilt : 0) - (left ? kFullTilt : 0));
  y_ = towards(y_, (up ? kFullTilt : 0) - (down ? kFullTilt : 0));
}

void TiltKeys::sample(double& x, double& y, double& z) const {
  // Both axes at full tilt would be more than 1 g; keep the sample a unit of gravity.
  double length = std::hypot(x_, y_), scale = length > 1 ? 1 / length : 1;
  // With both axes at 1 the length is 1.414, so each becomes 0.707 and z comes out at about 0. The
  // max() below keeps rounding from passing a tiny negative number to the square root.
  x = x_ * scale, y = y_ * scale;
  z = -std::sqrt(std::max(0.0, 1.0 - x * x - y * y));  // lying flat, screen up: gravity is -z
}

}  // namespace host
