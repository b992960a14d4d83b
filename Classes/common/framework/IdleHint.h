#pragma once
// A hint for a wait the player may not understand (tip the container, hold the glass, shake the
// pepper, stir): after a quiet spell without any touch it shows there, the shared tilt hint rocking
// or the finger showing the gesture, and the first touch hides it. The wait goes on, so after the
// next quiet spell it shows again, until the screen calls stop(). Add it to the screen; it draws
// above the screen's own nodes. One hint serves a screen's waits one after the other: each wait may
// name its own gesture.
#include "base/ptr.h"
#include "core/node.h"
#include "events/event_dispatcher.h"

class DragFall;

class IdleHint : public eng::Node {
 public:
  // Tilt: the tilt picture rocks. Hold: the finger presses (also for taps). Shake: the finger swings
  // side to side. Drag: the finger glides from the wait's point to a second one. Stir: it glides
  // there and circles.
  enum class Kind { Tilt, Hold, Shake, Drag, Stir };
  static constexpr float kQuietSeconds = 3;
  static constexpr const char* kName = "idle_hint";  // the hint's picture, for scripts
  static constexpr int kZOrder = 290;                // just below the screen's own prompt

  static IdleHint* create(Kind kind, float quietSeconds = kQuietSeconds);
  ~IdleHint() override;

  // Starts (or moves) the wait: the hint will show at `world`, a point in world space.
  void wait(eng::Vec2 world);
  // The same with the gesture `kind` from now on.
  void wait(eng::Vec2 world, Kind kind);
  // Waits for something to be moved from `from` to `to` (world space): Drag, or Stir to stir there.
  void waitToDrag(eng::Vec2 from, eng::Vec2 to, Kind kind = Kind::Drag);
  // Waits for the container of `pour` to be tipped: the hint shows above its pouring pose.
  void waitToTip(DragFall* pour);
  // The wait is over: hidden, and not shown again until the next wait().
  void stop();
  bool isWaiting() const { return waiting_; }
  bool isShowing() const;
  Kind getKind() const { return kind_; }
  eng::Node* getHint() const { return hint_.get(); }

 private:
  template <class T, class... Args>
  friend T* eng::createAutoreleased(Args&&... args);
  IdleHint() = default;
  bool init(Kind kind, float quietSeconds);
  void tick(float dt);
  void show();
  void hide();
  void setKind(Kind kind);
  eng::Action* motion() const;

  Kind kind_ = Kind::Tilt;
  float quiet_ = kQuietSeconds;
  float idle_ = 0;
  bool waiting_ = false;
  eng::Vec2 at_;
  eng::Vec2 to_;              // where a Drag or Stir goes, in this node's space
  eng::Ptr<eng::Node> hint_;  // the picture of the current kind
  eng::Ptr<eng::Node> tilt_;
  eng::Ptr<eng::Node> finger_;
  eng::Ptr<eng::TouchListener> touches_;
};
