/*
 * Plays script steps against the running engine on a virtual clock. Steps that need time go
 * through advance, which moves the bridges and the engine by one fixed frame, traces a change of
 * screen and takes an automatic picture when it is due. Gestures are sent as touch events with
 * frames between them, while checks look up nodes by name and measure what they draw. A failed
 * check returns false with a message, which ends the run with status 1. The log and audio hooks
 * are process-wide and point to this object, so they must be detached before it goes.
 */
#include "headless_runner.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "GameSettings.h"
#include "audio/audio_engine.h"
#include "base/log.h"
#include "core/engine.h"
#include "core/scene.h"
#include "events/event_dispatcher.h"
#include "frame_resize.h"
#include "node_finder.h"
#include "picture_checks.h"
#include "platform/file_utils.h"
#include "render/frame_renderer.h"

namespace host {

// With frames of 1/60 s, 0.5 s gives 30. Zero or less gives none, but a tiny positive time still
// gives one, so such a wait moves the game. The count must fit an int, which is what the script's
// kMaxSeconds is for.
int framesFor(double seconds) {
  if (seconds <= 0) return 0;
  return std::max(1, int(std::lround(seconds / double(HeadlessRunner::kFrameSeconds))));
}

HeadlessRunner::HeadlessRunner(const HostOptions& options, HostBridges& bridges, TraceSink trace)
    : options_(options), bridges_(bridges), trace_(std::move(trace)) {}

HeadlessRunner::~HeadlessRunner() { detach(); }

// The lambdas hold this, so the runner must stay at its address until detach.
void HeadlessRunner::attach() {
  eng::setLogSink([this](eng::LogLevel level, const std::string& text) { emit(logLine(level, text)); });
  auto& audio = eng::AudioEngine::get();
  audio.setBackend(std::make_unique<eng::RecordingAudioBackend>());
  audio.onEffectStarted = [this](const std::string& path) {
    // Collected for the next expect-sound step, which empties the list.
    soundsSinceExpect_.push_back(path);
    emit(soundLine(path));
  };
  audio.onMusicStarted = [this](const std::string& path) { emit(musicLine(path)); };
  // Frames are drawn only when a shot asks for one.
}

// Called by runHeadless and again by the destructor; the second call just clears empty hooks. The
// recording backend stays in place.
void HeadlessRunner::detach() {
  eng::setLogSink(nullptr);
  auto& audio = eng::AudioEngine::get();
  audio.onEffectStarted = nullptr;
  audio.onMusicStarted = nullptr;
}

// Virtual time moves here and nowhere else in the runner. The order matters: bridges, hook,
// engine, then the screen watch, which has to see the result of the step. Once the game has ended
// it returns false without a step, so "end" is traced a single time.
bool HeadlessRunner::advance() {
  if (ended_) return false;
  bridges_.update(kFrameSeconds);
  if (beforeFrame) beforeFrame();
  using Clock = std::chrono::steady_clock;
  auto t0 = Clock::now();
  eng::Engine::get().frame(kFrameSeconds);
  if (options_.frameStats) {
    auto& renderer = eng::FrameRenderer::get();
    auto t1 = Clock::now();
    // Read before drawing, as part of the state this frame is drawn from. The name in screen_ is
    // still the one known before this frame, because watchScreen runs further down.
    bool turning = eng::Engine::get().isInTransition();
    renderer.renderFrame();
    auto t2 = Clock::now();
    auto ms = [](auto d) { return std::chrono::duration<double, std::milli>(d).count(); };
    stats_.add({ms(t1 - t0), ms(t2 - t1), renderer.lastRowsDrawn(), turning, screen_,
                renderer.lastFrameTurnedPage()});
  }
  watchScreen();
  // Zero means no picture is due. The screen watch above may have just set the count, so the frame
  // in which a screen appears already counts: 30 comes due 29 frames later.
  if (shotCountdown_ > 0 && --shotCountdown_ == 0) takePendingShot();
  if (eng::Engine::get().isEnded()) {
    ended_ = true;
    emit("end");
    return false;
  }
  return true;
}

// False means the game ended within the span, and callers then stop sending input.
bool HeadlessRunner::advanceSeconds(double seconds) {
  for (int i = framesFor(seconds); i > 0; --i)
    if (!advance()) return false;
  return true;
}

// Compares the identity as well as the name, so a second instance of the same screen is traced as
// a new one. While no name is given, the last one is kept.
void HeadlessRunner::watchScreen() {
  const void* identity = nullptr;
  std::string name = currentScreenName(&identity);
  // A screen leaving before its picture was due gets it now, while the transition's first frame
  // still shows it, rather than a picture of the next screen under its name.
  if (name.empty() && shotCountdown_ > 0 && eng::Engine::get().isInTransition()) takePendingShot();
  if (name.empty() || (name == screen_ && identity == screenIdentity_)) return;
  screen_ = name;
  screenIdentity_ = identity;
  emit(screenLine(name));
  if (autoShots_) {
    if (shotCountdown_ > 0) takePendingShot();  // the previous screen was replaced without a transition
    char prefix[16];
    // Numbered in order of appearance, so the files sort in the order the screens were seen: 01-,
    // 02- and so on.
    std::snprintf(prefix, sizeof prefix, "%02d-", ++shotsTaken_);
    pendingShot_ = prefix + name;
    shotCountdown_ = framesFor(kAutoShotDelay);
  }
}

// The count is cleared first, so a picture is tried once. A failure is printed but does not change
// the status of the run.
void HeadlessRunner::takePendingShot() {
  shotCountdown_ = 0;
  std::string error;
  if (!shot(pendingShot_, error)) std::fprintf(stderr, "autoplay: %s\n", error.c_str());
}

// Errors from the folder calls are not looked at, because the save then fails and reports the
// path.
bool HeadlessRunner::shot(const std::string& name, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path dir = fs::absolute(options_.shots.empty() ? "shots" : options_.shots, ec);
  fs::create_directories(dir, ec);
  std::string path = (dir / (name + ".png")).string();
  // At the frame's size now: a frame step may have changed it.
  auto& renderer = eng::FrameRenderer::get();
  if (!renderer.renderFrame().save(path, eng::Image::Format::Png))
    return error = "cannot write " + path, false;
  return true;
}

// Looks up a visible node and gives its touch point in design units. The test against the frame is
// made in pixels, on the box around the node's four transformed corners, because a rotated node's
// edges do not run along the axes.
bool HeadlessRunner::needNode(const std::string& name, eng::Vec2& point, std::string& error) {
  eng::Node* node = findVisibleNode(sceneOnScreen(), name);
  if (!node) return error = "no visible node named '" + name + "' on the running scene", false;
  point = touchPointOf(node);
  // A finger touches only what is on the screen: a node wholly out of it (a page of a page view
  // out of sight) cannot be touched.
  eng::Engine& engine = eng::Engine::get();
  const eng::Size& s = node->getContentSize();
  // The bounds start inside out, so the first corner sets all four of them.
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (eng::Vec2 corner :
       {eng::Vec2(0, 0), eng::Vec2(s.width, 0), eng::Vec2(0, s.height), eng::Vec2(s.width, s.height)}) {
    eng::Vec2 p = engine.designToFrame(node->convertToWorldSpace(corner));
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  eng::Size frame = engine.getFrameSize();
  // A box that merely touches the edge counts as outside: x from -50 to 0 is refused, while -50 to
  // 1 passes.
  if (x1 <= 0 || y1 <= 0 || x0 >= frame.width || y0 >= frame.height) {
    char where[64];
    std::snprintf(where, sizeof where, "%.0f %.0f", (x0 + x1) / 2, (y0 + y1) / 2);
    return error = "'" + name + "' is outside the frame (around pixel " + where + "): no finger can touch it",
           false;
  }
  return true;
}

// Puts the fingers down at t = 0, lets a frame pass, moves them, lifts them and lets one more
// frame pass. Over 30 frames t runs from 1/30 to exactly 1, so the gesture ends on its end point.
// With 0 seconds there are two frames in all. False means the game ended on the way, after which
// no more touches are sent.
bool HeadlessRunner::moveFingers(const std::function<std::vector<eng::Vec2>(float t)>& at, double seconds) {
  auto& events = eng::Engine::get().eventDispatcher();
  std::vector<eng::Vec2> start = at(0);
  for (size_t f = 0; f < start.size(); ++f) events.touchBegan(int(f), start[f]);
  if (!advance()) return false;
  int frames = framesFor(seconds);  // 0 for a tap: down, then up
  std::vector<eng::Vec2> now = start;
  // A finger that moves moves a little every frame.
  for (int i = 1; i <= frames; ++i) {
    now = at(float(i) / float(frames));
    for (size_t f = 0; f < now.size(); ++f) events.touchMoved(int(f), now[f]);
    if (!advance()) return false;
  }
  for (size_t f = 0; f < now.size(); ++f) events.touchEnded(int(f), now[f]);
  return advance();
}

// Moves the fingers along straight lines. Both lists need the same length, since to is read at the
// indices of from.
bool HeadlessRunner::gesture(const std::vector<eng::Vec2>& from, const std::vector<eng::Vec2>& to,
                             double seconds) {
  return moveFingers(
      [&](float t) {
        std::vector<eng::Vec2> p;
        for (size_t f = 0; f < from.size(); ++f) p.push_back(eng::Vec2::lerp(from[f], to[f], t));
        return p;
      },
      seconds);
}

namespace {
constexpr float kTwoFingerHalfSpan = 60;  // points from the node's centre to each finger

std::string percent(double share) {
  char text[16];
  std::snprintf(text, sizeof text, "%.1f%%", share * 100);
  return text;
}
}  // namespace

// At least one frame lies between down and up, even for 0 seconds, so the game sees the finger
// resting. If the game ends during the hold, the finger is not lifted.
void HeadlessRunner::hold(eng::Vec2 p, double seconds) {
  auto& events = eng::Engine::get().eventDispatcher();
  events.touchBegan(0, p);
  if (advanceSeconds(std::max(seconds, double(kFrameSeconds)))) {
    events.touchEnded(0, p);
    advance();
  }
}

// Finds the nodes by name, measures the pixels they draw and compares the result with the step's
// limits. Each picture step sets error when it returns false.
bool HeadlessRunner::pictureStep(const Step& s, std::string& error) {
  eng::Size frame = eng::Engine::get().getFrameSize();
  PictureChecks checks(int(std::lround(frame.width)), int(std::lround(frame.height)));
  eng::Scene* drawn = eng::Engine::get().getRunningScene();
  // Writes the message itself, so a caller can simply return false.
  auto nodes = [&](const std::string& name, NodeList& out) {
    out = findVisibleNodes(sceneOnScreen(), name);
    if (out.empty()) error = "no visible node named '" + name + "' on the running scene";
    return !out.empty();
  };
  NodeList a, b;
  switch (s.kind) {
    case StepKind::ExpectCovered:
      return checks.covered(drawn, error);
    case StepKind::ExpectInside:
    case StepKind::ExpectOverlap: {
      bool inside = s.kind == StepKind::ExpectInside;
      if (!nodes(s.name, a)) return false;
      // In expect-inside the word screen means the whole frame and no node is looked up;
      // expect-overlap takes it as an ordinary node name.
      bool screen = inside && s.target == "screen";
      if (!screen && !nodes(s.target, b)) return false;
      double share =
          PictureChecks::shareInside(checks.drawnBy(a), screen ? checks.screen() : checks.drawnBy(b, a));
      // A negative share says that nothing was drawn at all. That is kept apart from 0, where
      // pixels exist but none is in the area.
      if (share < 0) return error = "'" + s.name + "' draws no pixels", false;
      if (share >= s.fraction) return true;
      return error = percent(share) + " of the pixels of '" + s.name + "' are " +
                     (inside ? "inside '" : "also those of '") + s.target + "' (expected at least " +
                     percent(s.fraction) + ")",
             false;
    }
    case StepKind::ExpectSeen: {
      if (!nodes(s.name, a)) return false;
      double share = checks.shareSeen(drawn, a);
      if (share < 0) return error = "'" + s.name + "' draws no pixels", false;
      if (share >= s.fraction) return true;
      return error = "only " + percent(share) + " of the pixels of '" + s.name +
                     "' are seen (expected at least " + percent(s.fraction) + ")",
             false;
    }
    case StepKind::PrintBox:
    case StepKind::ExpectBox:
    case StepKind::ExpectCentred:
    case StepKind::ExpectOn: {
      if (!nodes(s.name, a)) return false;
      PixelBox box = checks.boxOf(checks.drawnBy(a));
      // Without pixels there are no edges to compare, so this counts as a failure for print-box
      // too.
      if (box.empty()) return error = "'" + s.name + "' draws no pixels", false;
      char text[160];
      if (s.kind == StepKind::PrintBox) {
        std::snprintf(text, sizeof text, "box %s %d %d %d %d", s.name.c_str(), box.x0, box.y0, box.x1,
                      box.y1);
        return emit(text), true;
      }
      if (s.kind == StepKind::ExpectBox) {
        double fw = frame.width, fh = frame.height;
        // Edges are taken as shares of the frame, so a script holds at other frame sizes: x0 = 108
        // in a frame 1080 wide is 0.1.
        double got[4] = {box.x0 / fw, box.y0 / fh, box.x1 / fw, box.y1 / fh};
        double want[4] = {s.x, s.y, s.x2, s.y2};
        bool near = true;
        // All four edges must fit. The 1e-9 absorbs rounding, so a difference equal to the
        // tolerance passes.
        for (int i = 0; i < 4; ++i) near = near && std::fabs(got[i] - want[i]) <= s.fraction + 1e-9;
        if (near) return true;
        std::snprintf(text, sizeof text,
                      "'%s' draws %.3f %.3f %.3f %.3f of the frame (expected %g %g %g %g within %g)",
                      s.name.c_str(), got[0], got[1], got[2], got[3], s.x, s.y, s.x2, s.y2, s.fraction);
        return error = text, false;
      }
      if (s.kind == StepKind::ExpectCentred) {
        // Positive means right of the centre. A box from 500 to 700 in a frame 1080 wide has its
        // middle at 600, so off is 60 / 1080 = 0.056, which a tolerance of 0.06 accepts.
        double off = ((box.x0 + box.x1) * 0.5 - frame.width * 0.5) / frame.width;
        if (std::fabs(off) <= s.fraction + 1e-9) return true;
        std::snprintf(
            text, sizeof text,
            "the middle of '%s' is %.1f%% of the frame %s of its centre line (expected within %g%%)",
            s.name.c_str(), std::fabs(off) * 100, off < 0 ? "left" : "right", s.fraction * 100);
        return error = text, false;
      }
      if (!nodes(s.target, b)) return false;
      int top = 0;
      // The search for the support's top is limited to the columns of the node's own box, so
      // higher parts of the target beside it do not count.
      if (!checks.topRowIn(checks.drawnBy(b, a), box.x0, box.x1, top))
        return error = "'" + s.target + "' draws nothing under '" + s.name + "'", false;
      // A foot at 812 over a top at 805 gives 7, which passes with a limit of 8 pixels.
      int gap = box.y1 - top;  // > 0: the node's foot is below the support's top
      if (std::abs(gap) <= s.fraction) return true;
      std::snprintf(text, sizeof text, "the foot of '%s' is %d px %s the top of '%s' (expected within %g)",
                    s.name.c_str(), std::abs(gap), gap > 0 ? "below" : "above", s.target.c_str(), s.fraction);
      return error = text, false;
    }
    case StepKind::ExpectOpaque: {
      // This checks a file the game wrote, not the frame, so no node is involved. Both limits
      // count as within the range.
      double share = PictureChecks::opaqueShare(eng::FileUtils::get().getWritablePath() + s.name);
      if (share < 0) return error = "cannot read the picture " + s.name + " in the writable directory", false;
      if (share >= s.x && share <= s.y) return true;
      return error = s.name + " is " + percent(share) + " opaque (expected " + percent(s.x) + " to " +
                     percent(s.y) + ")",
             false;
    }
    default:
      return true;
  }
}

// Turns script coordinates into a point of the design area, which sits in the middle of the
// visible area. If the visible width exceeds the design width by 200, x shifts by 100. Where the
// visible size is smaller, the shift is held at 0 instead of turning negative.
eng::Vec2 HeadlessRunner::designAreaPoint(double x, double y) {
  eng::Engine& engine = eng::Engine::get();
  eng::Vec2 inset = (engine.getVisibleSize().toVec2() -
                     eng::Vec2(GameSettings::kDesignWidth, GameSettings::kDesignHeight)) *
                    0.5f;
  inset = eng::Vec2(std::max(0.f, inset.x), std::max(0.f, inset.y));
  return engine.getVisibleOrigin() + inset + eng::Vec2(float(x), float(y));
}

// Steps that drive the game return true even if it ends during them; runSteps notices the end
// before the next step. False is kept for failed checks, nodes that cannot be touched and pictures
// that cannot be written.
bool HeadlessRunner::runStep(const Step& s, std::string& error) {
  eng::Engine& engine = eng::Engine::get();
  auto& events = engine.eventDispatcher();
  eng::Vec2 p, q;
  auto visiblePoint = [](double x, double y) { return designAreaPoint(x, y); };
  // Frame pixels, origin top-left, as in a shot.
  auto framePoint = [&](double x, double y) { return engine.frameToDesign(eng::Vec2(float(x), float(y))); };
  switch (s.kind) {
    case StepKind::Wait:
      advanceSeconds(s.seconds);
      return true;
    case StepKind::UntilScreen: {
      // The name is tested before a frame is spent, so a screen already up passes at once.
      // Otherwise at most framesFor(seconds) frames go by. A game that ends while waiting counts
      // as passed.
      for (int i = framesFor(s.seconds); screen_ != s.name; --i) {
        if (i <= 0 || !advance()) {
          if (ended_) return true;
          char limit[32];
          std::snprintf(limit, sizeof limit, "%g", s.seconds);
          error = "screen " + s.name + " did not come up within " + limit + " s (the screen is " +
                  (screen_.empty() ? "none" : screen_) + ")";
          return false;
        }
      }
      return true;
    }
    case StepKind::Tap:
      if (!needNode(s.name, p, error)) return false;
      return gesture({p}, {p}, 0), true;
    case StepKind::TapAt:
      p = visiblePoint(s.x, s.y);
      return gesture({p}, {p}, 0), true;
    case StepKind::Hold:
      if (!needNode(s.name, p, error)) return false;
      return hold(p, s.seconds), true;
    case StepKind::HoldAt:
      return hold(framePoint(s.x, s.y), s.seconds), true;
    case StepKind::DragAt:
      return gesture({framePoint(s.x, s.y)}, {framePoint(s.x2, s.y2)}, s.seconds), true;
    case StepKind::ExpectInput:
      if (events.isEnabled() == s.on) return true;
      return error = std::string("touches ") + (s.on ? "do not reach" : "reach") + " the game", false;
    case StepKind::ExpectCovered:
    case StepKind::ExpectInside:
    case StepKind::ExpectOverlap:
    case StepKind::ExpectSeen:
    case StepKind::ExpectOpaque:
    case StepKind::PrintBox:
    case StepKind::ExpectBox:
    case StepKind::ExpectCentred:
    case StepKind::ExpectOn:
      return pictureStep(s, error);
    case StepKind::Drag:
      if (!needNode(s.name, p, error)) return false;
      return gesture({p}, {visiblePoint(s.x, s.y)}, s.seconds), true;
    case StepKind::DragTo:
      if (!needNode(s.name, p, error) || !needNode(s.target, q, error)) return false;
      return gesture({p}, {q}, s.seconds), true;
    case StepKind::Pinch: {
      if (!needNode(s.name, p, error)) return false;
      // The fingers start 60 units either side of the node's touch point and end at 60 times the
      // factor: 2 spreads them to 120, 0.5 draws them in to 30.
      eng::Vec2 half(kTwoFingerHalfSpan, 0), end = half * float(s.x);
      return gesture({p - half, p + half}, {p - end, p + end}, s.seconds), true;
    }
    case StepKind::Turn: {
      if (!needNode(s.name, p, error)) return false;
      // Positive degrees turn clockwise, like node rotation.
      float radians = -eng::degToRad(float(s.x));
      eng::Vec2 half(kTwoFingerHalfSpan, 0);
      // Does not use gesture, whose straight lines would cut across the circle; at 180 degrees the
      // two fingers would meet in the middle. Rotating by t keeps their distance constant.
      moveFingers(
          [&](float t) {
            eng::Vec2 r = half.rotated(radians * t);
            return std::vector<eng::Vec2>{p - r, p + r};
          },
          s.seconds);
      return true;
    }
    case StepKind::Back:
      // Press and release both arrive before the single frame that follows.
      events.dispatchKey(eng::KeyCode::Back, true);
      events.dispatchKey(eng::KeyCode::Back, false);
      advance();
      return true;
    case StepKind::Tilt: {
      eng::Acceleration a;
      a.x = s.x, a.y = s.y, a.z = s.z, a.timestamp = engine.getTotalTime();
      events.dispatchAcceleration(a);
      advance();
      return true;
    }
    case StepKind::Frame:
      // A window resized or a phone turned; a frame passes so the game draws at the new size.
      resizeFrame(int(s.x), int(s.y));
      advance();
      return true;
    case StepKind::Shot:
      return shot(s.name, error);
    case StepKind::ExpectScreen:
      if (screen_ == s.name) return true;
      return error = "expected screen " + s.name + ", the screen is " + (screen_.empty() ? "none" : screen_),
             false;
    case StepKind::ExpectVisible:
      if (findVisibleNode(sceneOnScreen(), s.name)) return true;
      return error = "no visible node named '" + s.name + "' on the running scene", false;
    case StepKind::ExpectHidden:
      if (!findVisibleNode(sceneOnScreen(), s.name)) return true;
      return error = "node '" + s.name + "' is visible", false;
    case StepKind::ExpectSound: {
      // The list is taken whether or not the sound is found, so two sounds that start together
      // cannot be checked by two steps in a row. A moved-from vector has unspecified contents,
      // hence the clear.
      auto sounds = std::move(soundsSinceExpect_);
      soundsSinceExpect_.clear();
      for (const auto& path : sounds)
        if (path == s.name) return true;
      std::string list;
      for (const auto& path : sounds) list += (list.empty() ? "" : ", ") + path;
      return error = "sound " + s.name + " did not start since the previous expect-sound (started: " +
                     (list.empty() ? "none" : list) + ")",
             false;
    }
    case StepKind::ExpectFile: {
      // The name is appended directly, so the writable path must end with a separator.
      std::string path = eng::FileUtils::get().getWritablePath() + s.name;
      std::error_code ec;
      if (std::filesystem::exists(path, ec)) return true;
      return error = "no file " + s.name + " in the writable directory", false;
    }
  }
  return true;
}

int HeadlessRunner::run(const std::vector<Step>& steps, const std::string& scriptName) {
  watchScreen();  // the launch may already show a screen
  int status = runSteps(steps, scriptName);
  // A script that finishes before the delay is over still gets the picture of its last screen.
  if (shotCountdown_ > 0) takePendingShot();
  return status;
}

// Stops at the first failed step with 1. If the game has ended, the remaining steps are skipped
// and the result is 0.
int HeadlessRunner::runSteps(const std::vector<Step>& steps, const std::string& scriptName) {
  for (const Step& step : steps) {
    if (ended_) return 0;
    std::string error;
    if (!runStep(step, error)) {
      // In a joined run the step's own file goes with its line number; otherwise the name of the
      // script is used.
      const std::string& source = step.source.empty() ? scriptName : step.source;
      std::fprintf(stderr, "%s:%d: %s: %s\n", source.c_str(), step.line, stepName(step.kind), error.c_str());
      return 1;
    }
  }
  return 0;
}

}  // namespace host
