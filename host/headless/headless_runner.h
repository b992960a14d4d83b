#pragma once
// Runs a parsed script against the game on a virtual clock of 1/60 s per frame, printing the trace.
// Exit codes: 0 every step done and every expectation held (also when the game ends itself, after
// the line "end"); 1 a step failed (the message names the script line).
#include <functional>
#include <string>
#include <vector>

#include "base/math.h"
#include "frame_stats.h"
#include "host_bridges.h"
#include "host_options.h"
#include "script.h"
#include "trace.h"

namespace host {

class HeadlessRunner {
 public:
  static constexpr float kFrameSeconds = 1.0f / 60;
  // A script's point X Y: a point of the centred design area, where the screens' props stand on
  // every shape (the web page's tests place their fingers the same way).
  static eng::Vec2 designAreaPoint(double x, double y);

  HeadlessRunner(const HostOptions& options, HostBridges& bridges, TraceSink trace);
  ~HeadlessRunner();

  // Installs the trace observers (logs, sounds, music); call before the game starts.
  void attach();
  void detach();

  // scriptName is used in failure messages ("NAME:LINE: ...").
  int run(const std::vector<Step>& steps, const std::string& scriptName);
  // --autoplay: every new screen gets its picture once its entrance has had time to play.
  void setAutoplay(bool on) { autoShots_ = on; }
  // Long enough for the entrance animations of the shell screens (the home title takes 3.5 s).
  static constexpr double kAutoShotDelay = 3.5;
  // Host duties run before each frame.
  std::function<void()> beforeFrame;

  // One frame of the virtual clock: queued host answers, the engine's frame, the screen watch.
  // False once the game has ended.
  bool advance();
  bool advanceSeconds(double seconds);
  bool shot(const std::string& name, std::string& error);
  const std::string& screen() const { return screen_; }
  // --frame-stats: every frame is drawn and timed; the lines are printed at the end of the run.
  const FrameStats& frameStats() const { return stats_; }

 private:
  int runSteps(const std::vector<Step>& steps, const std::string& scriptName);
  bool runStep(const Step& step, std::string& error);
  bool pictureStep(const Step& step, std::string& error);
  void hold(eng::Vec2 point, double seconds);
  void takePendingShot();
  bool gesture(const std::vector<eng::Vec2>& from, const std::vector<eng::Vec2>& to, double seconds);
  bool moveFingers(const std::function<std::vector<eng::Vec2>(float t)>& at, double seconds);
  bool needNode(const std::string& name, eng::Vec2& point, std::string& error);
  void watchScreen();
  void emit(const std::string& line) const {
    if (trace_) trace_(line);
  }

  const HostOptions& options_;
  HostBridges& bridges_;
  TraceSink trace_;
  std::string screen_;
  const void* screenIdentity_ = nullptr;
  std::vector<std::string> soundsSinceExpect_;
  bool ended_ = false, autoShots_ = false;
  std::string pendingShot_;
  int shotCountdown_ = 0, shotsTaken_ = 0;
  FrameStats stats_;
};

// Frames a span of virtual seconds takes (at least one for a positive span).
int framesFor(double seconds);

}  // namespace host
