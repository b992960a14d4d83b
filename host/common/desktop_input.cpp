/*
 * Translates desktop input for the engine: mouse and Ctrl into touch events, held arrows into a
 * gravity sample, key chords into window commands, and window points into frame pixels. Finger 1
 * exists only while finger 0 is down; it starts after it and ends before it. FramePlacement::fit()
 * gives the rectangle that toFrame() later inverts, so both need the same frame size.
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

void TwoFingerMouse::press(eng::Vec2 p, bool ctrl) {
  if (down_) return;
  down_ = true, start_ = last_ = p;
  events().touchBegan(0, p);
  // Must follow down_ and start_, because setCtrl() ignores calls without a press. Both fingers
  // then begin on the same point.
  if (ctrl) setCtrl(true);
}

void TwoFingerMouse::move(eng::Vec2 p) {
  if (!down_) return;
  last_ = p;
  events().touchMoved(0, p);
  // With the start at 100,100 and the mouse at 130,100, finger 1 is at 70,100.
  if (second_) events().touchMoved(1, mirror(start_, p));
}

void TwoFingerMouse::release(eng::Vec2 p) {
  if (!down_) return;
  if (second_) events().touchEnded(1, mirror(start_, p));
  events().touchEnded(0, p);
  down_ = second_ = false;
}

void TwoFingerMouse::setCtrl(bool down) {
  // A repeated Ctrl event changes nothing, so finger 1 never begins or ends twice in a row.
  if (!down_ || down == second_) return;
  second_ = down;
  if (down) {
    events().touchBegan(1, mirror(start_, last_));
  } else {
    events().touchEnded(1, mirror(start_, last_));
  }
}

void TwoFingerMouse::cancel() {
  if (!down_) return;
  // No new point comes with a cancel, so the last known one is used.
  if (second_) events().touchCancelled(1, mirror(start_, last_));
  events().touchCancelled(0, last_);
  down_ = second_ = false;
}

void TiltKeys::advance(double seconds) {
  // A 0.1 s frame moves the tilt by 0.25, and negative time counts as none.
  const double step = kFullTilt / kRampSeconds * std::max(0.0, seconds);
  auto towards = [step](double now, double target) {
    return now < target ? std::min(target, now + step) : std::max(target, now - step);
  };
  // Opposite keys held together cancel out to a target of level.
  x_ = towards(x_, (right ? kFullTilt : 0) - (left ? kFullTilt : 0));
  y_ = towards(y_, (up ? kFullTilt : 0) - (down ? kFullTilt : 0));
}

void TiltKeys::sample(double& x, double& y, double& z) const {
  // Both axes at full tilt would be more than 1 g; keep the sample a unit of gravity.
  double length = std::hypot(x_, y_), scale = length > 1 ? 1 / length : 1;
  x = x_ * scale, y = y_ * scale;
  // A tilt of 0.6 on x alone leaves z at -0.8. The max() keeps rounding from putting a negative
  // number under the root.
  z = -std::sqrt(std::max(0.0, 1.0 - x * x - y * y));  // lying flat, screen up: gravity is -z
}

// Shift is not looked at, so Shift+F11 still toggles; Ctrl and Alt together match no command.
WindowCommand windowCommandOf(WindowKey key, unsigned mods) {
  if (key == kKeyF11 && !(mods & (kModAlt | kModCtrl))) return WindowCommand::ToggleFullscreen;
  if (key == kKeyEnter && (mods & kModAlt) && !(mods & kModCtrl)) return WindowCommand::ToggleFullscreen;
  if (key == kKeyQ && (mods & kModCtrl) && !(mods & kModAlt)) return WindowCommand::Quit;
  return WindowCommand::None;
}

FramePlacement FramePlacement::fit(int frameW, int frameH, int outW, int outH) {
  FramePlacement p;
  if (frameW <= 0 || frameH <= 0 || outW <= 0 || outH <= 0) return p;
  if (frameW == outW && frameH == outH) return p.width = outW, p.height = outH, p;
  double scale = std::min(double(outW) / frameW, double(outH) / frameH);
  // At least one pixel, so a very flat or narrow frame still has a size that toFrame() can divide
  // by.
  p.width = std::max(1, int(std::lround(frameW * scale)));
  p.height = std::max(1, int(std::lround(frameH * scale)));
  p.x = (outW - p.width) / 2, p.y = (outH - p.height) / 2;
  return p;
}

eng::Vec2 FramePlacement::toFrame(eng::Vec2 point, double pixelsPerPoint, int frameW, int frameH) const {
  if (width <= 0 || height <= 0) return point;
  // A 400x300 frame in a 1000x600 output is drawn 800x600 at x 100. At 2 pixels per point, point
  // 300,100 becomes 500,200 and then frame pixel 250,100. Points over the side bars fall outside
  // the frame and are not clamped.
  double px = point.x * pixelsPerPoint - x, py = point.y * pixelsPerPoint - y;
  return eng::Vec2(float(px * frameW / width), float(py * frameH / height));
}

}  // namespace host
