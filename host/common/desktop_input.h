#pragma once
// Mouse and keyboard as a phone's fingers, back key and tilt. The mouse is finger 0; holding Ctrl
// adds finger 1 mirrored about finger 0's start point, so moving the mouse pinches or turns.
#include <optional>

#include "base/math.h"

namespace host {

class TwoFingerMouse {
 public:
  // Points are design-space; each call sends the matching touch events to the engine.
  void press(eng::Vec2 p, bool ctrl);
  void move(eng::Vec2 p);
  void release(eng::Vec2 p);
  void setCtrl(bool down);  // Ctrl pressed or released while the button is held
  void cancel();            // focus lost: every finger up, as cancelled
  bool isDown() const { return down_; }

  static eng::Vec2 mirror(eng::Vec2 start, eng::Vec2 p) { return start * 2.f - p; }

 private:
  bool down_ = false, second_ = false;
  eng::Vec2 start_, last_;
};

// Arrow keys held tilt the device: the tilt grows from level to a full 1 g on that axis in
// kRampSeconds, as a hand turns a phone, and goes back as fast when the key is let go. The rest of
// gravity stays on z.
struct TiltKeys {
  bool left = false, right = false, up = false, down = false;
  static constexpr double kFullTilt = 1.0;     // g on an axis with its key held long enough
  static constexpr double kRampSeconds = 0.4;  // level to full tilt
  // Moves the tilt towards what the held keys ask for, over `seconds` of real time.
  void advance(double seconds);
  void sample(double& x, double& y, double& z) const;

 private:
  double x_ = 0, y_ = 0;
};

// What a key does to the window itself rather than to the game: F11 and Alt+Enter switch full
// screen, Ctrl+Q ends the game. Modifiers are the host's own bits, so this needs no SDL.
enum class WindowCommand { None, ToggleFullscreen, Quit };
enum WindowKey { kKeyOther, kKeyF11, kKeyEnter, kKeyQ };
constexpr unsigned kModAlt = 1, kModCtrl = 2, kModShift = 4;
WindowCommand windowCommandOf(WindowKey key, unsigned mods);

// Where the frame sits in the window's drawing area: 1:1 when their sizes agree, else scaled to
// fit and centred (the moment between a resize and the frame following it).
struct FramePlacement {
  int x = 0, y = 0, width = 0, height = 0;  // in output pixels
  static FramePlacement fit(int frameW, int frameH, int outW, int outH);
  // A mouse position in window points (outputs may have more pixels than points) to frame pixels.
  eng::Vec2 toFrame(eng::Vec2 point, double pixelsPerPoint, int frameW, int frameH) const;
};

}  // namespace host
