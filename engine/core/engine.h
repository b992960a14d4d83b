#pragma once
// The one engine instance: scene stack, frame function, screen metrics, and the shared
// scheduler, action manager and event dispatcher. Everything runs on the caller's thread.
#include <functional>
#include <vector>

#include "base/math.h"
#include "base/ptr.h"

namespace eng {

class Scene;
class Scheduler;
class ActionManager;
class EventDispatcher;

// How the design resolution maps onto the frame. The game uses NoBorder with a design size of the
// frame's own aspect ratio, so the visible area is the whole design size.
enum class ResolutionPolicy { NoBorder, ShowAll, ExactFit };

class Engine {
 public:
  static Engine& get();

  // --- scenes ---------------------------------------------------------------
  void runWithScene(Scene* scene);
  void replaceScene(Scene* scene);
  void pushScene(Scene* scene);
  void popScene();
  void popToRootScene();
  Scene* getRunningScene() const { return running_.get(); }
  size_t getSceneCount() const { return stack_.size(); }
  // Every scene the engine holds, each once: the stack, the running scene (and a transition's two),
  // the scene about to run. For work on all of them, such as laying them out for a new frame.
  std::vector<Scene*> getScenes() const;
  // True while a transition scene is the running scene.
  bool isInTransition() const;
  // Requests the end of the application; the host sees isEnded() and stops.
  void end();
  bool isEnded() const { return ended_; }
  // Drops every scene and pending state (tests, shutdown).
  void reset();
  // Whether the scene change in progress cleans up the scene it leaves: yes when that scene is no
  // longer on the stack (replace, pop), no when it waits below (push).
  bool willCleanupOutgoing() const { return sendCleanupToOld_; }

  // --- the frame --------------------------------------------------------------
  // One frame: queued host calls, actions, updates and timers (the scheduler), physics, the
  // pending scene change, autorelease drain. It draws nothing: the host asks FrameRenderer for the
  // picture afterwards, and only when it shows one. Scene changes requested at any time take
  // effect at this frame's boundary, so the new scene's timers first run in the next frame.
  void frame(float dt);
  uint64_t getFrameCount() const { return frames_; }
  float getDeltaTime() const { return lastDt_; }
  double getTotalTime() const { return totalTime_; }
  void setAnimationInterval(float seconds) { interval_ = seconds; }
  float getAnimationInterval() const { return interval_; }
  void stopAnimation() { animating_ = false; }
  void startAnimation() { animating_ = true; }
  bool isAnimating() const { return animating_; }
  void setDisplayStats(bool on) { stats_ = on; }
  bool isDisplayStats() const { return stats_; }
  // --- metrics ------------------------------------------------------------------
  void setFrameSize(Size pixels);  // the device frame (window) size in pixels
  Size getFrameSize() const { return frameSize_; }
  void setDesignResolution(Size design, ResolutionPolicy policy);
  Size getDesignResolution() const { return design_; }
  Size getWinSize() const { return design_; }
  Size getVisibleSize() const { return visibleSize_; }
  Vec2 getVisibleOrigin() const { return visibleOrigin_; }
  // Pixels per design point on each axis.
  Vec2 getContentScale() const { return scale_; }
  // Design-space point of a frame pixel (origin top-left, y down) and back.
  Vec2 frameToDesign(Vec2 pixel) const;
  Vec2 designToFrame(Vec2 point) const;
  bool hasView() const { return hasView_; }
  void setHasView(bool v) { hasView_ = v; }

  // --- shared services ---------------------------------------------------------
  Scheduler& scheduler();
  ActionManager& actionManager();
  EventDispatcher& eventDispatcher();

  // Background / foreground call-ins go through the host; the game installs them.
  std::function<void()> onBackground;
  std::function<void()> onForeground;

 private:
  Engine();
  void setNextScene();
  void finishTransitionEarly();
  void stepPhysics(Scene* scene, float dt);

  Ptr<Scheduler> scheduler_;
  Ptr<ActionManager> actions_;
  Ptr<EventDispatcher> events_;
  std::vector<Ptr<Scene>> stack_;
  Ptr<Scene> running_;
  Ptr<Scene> next_;
  bool sendCleanupToOld_ = false;
  bool ended_ = false;
  uint64_t frames_ = 0;
  float lastDt_ = 0;
  double totalTime_ = 0;
  float interval_ = 1.f / 60;
  bool animating_ = true, stats_ = false, hasView_ = false;
  Size frameSize_{720, 1280}, design_{720, 1280}, visibleSize_{720, 1280};
  Vec2 visibleOrigin_, scale_{1, 1};
  ResolutionPolicy policy_ = ResolutionPolicy::NoBorder;
};

}  // namespace eng
