#pragma once
// Driving the engine by hand, a frame at a time at 60 frames a second, and a scripted finger that
// lets one frame pass after each event. Fixtures derive from FrameSteps so that test bodies call
// step(3) or tap(p) as they are; a fixture whose finger differs keeps its own helper, which hides these.
#include "core/engine.h"
#include "core/node.h"
#include "events/event_dispatcher.h"

struct FrameSteps {
  static constexpr float kFrame = 1.f / 60;

  static void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) eng::Engine::get().frame(kFrame);
  }
  // A few frames past an end, so that an end falling between two frames has come.
  static constexpr float kSlack = 0.1f;

  // The nearest whole number of frames.
  static void run(float seconds) { step(int(seconds * 60 + 0.5f)); }
  // Game time since the engine's reset, in seconds: a test marks when something started...
  static float now() { return float(eng::Engine::get().getTotalTime()); }
  // ...and runs to a moment on that timeline (one already past runs nothing).
  static void runTo(float time) { run(time - now()); }

  static eng::EventDispatcher& events() { return eng::Engine::get().eventDispatcher(); }
  static bool inputOn() { return events().isEnabled(); }

  static void down(eng::Vec2 p, int id = 1) {
    events().touchBegan(id, p);
    step();
  }
  static void move(eng::Vec2 p, int id = 1) {
    events().touchMoved(id, p);
    step();
  }
  static void up(eng::Vec2 p, int id = 1) {
    events().touchEnded(id, p);
    step();
  }
  static void tap(eng::Vec2 p, int id = 1) {
    down(p, id);
    up(p, id);
  }
  // Down at `from`, then `moves` even moves to `to`; the finger stays down.
  static void slide(eng::Vec2 from, eng::Vec2 to, int moves = 4) {
    down(from);
    for (int i = 1; i <= moves; ++i) move(from + (to - from) * (float(i) / moves));
  }
  // A slide that lets go at `to`.
  static void drag(eng::Vec2 from, eng::Vec2 to, int moves = 20) {
    slide(from, to, moves);
    up(to);
  }
  // The back key pressed and let go, then one frame.
  static void backKey() {
    events().dispatchKey(eng::KeyCode::Back, true);
    events().dispatchKey(eng::KeyCode::Back, false);
    step();
  }
};

// The world position of a node's centre (where a finger touches it).
inline eng::Vec2 centreOf(const eng::Node* node) {
  return node->convertToWorldSpace(node->getContentSize().toVec2() * 0.5f);
}
