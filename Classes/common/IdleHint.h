#pragma once
// A hint for a wait the player may not understand (tip the container, hold the glass): after a quiet
// spell without any touch it shows there, the shared tilt hint rocking or the finger pressing, and
// the first touch hides it. The wait goes on, so after the next quiet spell it shows again, until the
// screen calls stop(). Add it to the screen; it draws above the screen's own nodes.
#include "base/ptr.h"
#include "core/node.h"
#include "events/event_dispatcher.h"

class DragFall;

class IdleHint : public eng::Node {
 public:
  enum class Kind { Tilt, Hold };
  static constexpr float kQuietSeconds = 3;
  static constexpr const char* kName = "idle_hint";  // the hint's picture, for scripts
  static constexpr int kZOrder = 290;                // just below the screen's own prompt

  static IdleHint* create(Kind kind, float quietSeconds = kQuietSeconds);
  ~IdleHint() override;

  // Starts (or moves) the wait: the hint will show at `world`, a point in world space.
  void wait(eng::Vec2 world);
  // Waits for the container of `pour` to be tipped: the hint shows above its pouring pose.
  void waitToTip(DragFall* pour);
  // The wait is over: hidden, and not shown again until the next wait().
  void stop();
  bool isWaiting() const { return waiting_; }
  bool isShowing() const;
  eng::Node* getHint() const { return hint_; }

 private:
  IdleHint() = default;
  bool init(Kind kind, float quietSeconds);
  void tick(float dt);
  void show();
  void hide();

  Kind kind_ = Kind::Tilt;
  float quiet_ = kQuietSeconds;
  float idle_ = 0;
  int fingers_ = 0;  // down now
  bool waiting_ = false;
  eng::Vec2 at_;
  eng::Ptr<eng::Node> hint_;
  eng::Ptr<eng::TouchListener> touches_;
};
