/*
 * Runs the game frame by frame and decides which scene is current. Scene requests edit the stack
 * and set next_; frame() first runs the scheduler and physics, then lets setNextScene exit the old
 * scene and enter the new one, and drains the autorelease pool last. Scenes dropped without being
 * the running one are retired at once. The metrics part derives scale and visible area from frame
 * size, design size and policy, and the two point conversions use them.
 */
#include "core/engine.h"

#include <algorithm>

#include "actions/action_manager.h"
#include "base/log.h"
#include "base/ref.h"
#include "core/scene.h"
#include "core/scheduler.h"
#include "core/transition.h"
#include "events/event_dispatcher.h"

namespace eng {
namespace {
// Gives null for a null scene too, so running_ and next_ can be passed unchecked.
TransitionScene* asTransition(Scene* s) { return dynamic_cast<TransitionScene*>(s); }

// Exits (if running) and cleans up a scene that is leaving for good.
void retire(Scene* s) {
  if (!s) return;
  if (s->isRunning()) {
    s->onExitTransitionDidStart();
    s->onExit();
  }
  s->cleanup();
}
}  // namespace

Engine& Engine::get() {
  static Engine* engine = new Engine();  // never destroyed: nodes may outlive static destruction
  return *engine;
}

Engine::Engine() {
  // The pool owns these new objects only until its next drain; the Ptr members retain them beyond
  // it.
  scheduler_ = createAutoreleased<Scheduler>();
  actions_ = createAutoreleased<ActionManager>();
  events_ = createAutoreleased<EventDispatcher>();
  // The lambda may hold a raw pointer because actions_ keeps the manager alive and the engine is
  // never destroyed.
  ActionManager* am = actions_.get();
  scheduler_->setSystemUpdate([am](float dt) { am->update(dt); });
}

Scheduler& Engine::scheduler() { return *scheduler_; }
ActionManager& Engine::actionManager() { return *actions_; }
EventDispatcher& Engine::eventDispatcher() { return *events_; }

// --- scenes -----------------------------------------------------------------------

bool Engine::isInTransition() const { return asTransition(running_.get()) != nullptr; }

std::vector<Scene*> Engine::getScenes() const {
  std::vector<Scene*> out;
  auto add = [&out](Scene* s) {
    if (s && std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
  };
  for (const Ptr<Scene>& s : stack_) add(s.get());
  // The running scene can be missing from the stack between a replace or pop and the frame
  // boundary, so it is added separately. Usually it is also the top, hence the duplicate check.
  for (Scene* s : {running_.get(), next_.get()}) {
    add(s);
    if (TransitionScene* t = asTransition(s)) add(t->getInScene()), add(t->getOutScene());
  }
  return out;
}

void Engine::runWithScene(Scene* scene) {
  if (!scene) {
    ENG_LOGE("Engine::runWithScene: null scene");
    return;
  }
  if (running_ || !stack_.empty()) {
    ENG_LOGW("Engine::runWithScene: a scene is already running; replacing it");
    replaceScene(scene);
    return;
  }
  pushScene(scene);
}

void Engine::replaceScene(Scene* scene) {
  if (!scene) {
    ENG_LOGE("Engine::replaceScene: null scene");
    return;
  }
  if (stack_.empty()) {
    pushScene(scene);
    return;
  }
  // This Ptr keeps the old scene alive after its stack slot is overwritten, so it can still be
  // retired below.
  Ptr<Scene> old = stack_.back();
  stack_.back() = scene;
  // A scene below the running one (left by popToRootScene) is dropped here; the running one at the boundary.
  if (old != running_ && old.get() != scene) retire(old.get());
  sendCleanupToOld_ = true;
  next_ = scene;
}

void Engine::pushScene(Scene* scene) {
  if (!scene) {
    ENG_LOGE("Engine::pushScene: null scene");
    return;
  }
  if (std::find(stack_.begin(), stack_.end(), Ptr<Scene>(scene)) != stack_.end()) {
    ENG_LOGE("Engine::pushScene: the scene is already on the stack");
    return;
  }
  sendCleanupToOld_ = false;
  stack_.emplace_back(scene);
  // With A running, pushing B makes the stack A, B. At the boundary A is still found there, so it
  // exits without cleanup.
  next_ = scene;
}

void Engine::popScene() {
  if (stack_.size() <= 1) {
    ENG_LOGW("Engine::popScene: no scene below the running one; ending");
    // running_ is left in place, so the engine still has a scene until the host sees isEnded().
    stack_.clear();
    next_ = nullptr;
    end();
    return;
  }
  Ptr<Scene> top = stack_.back();
  stack_.pop_back();
  if (top != running_) retire(top.get());  // pushed but never shown
  sendCleanupToOld_ = true;
  next_ = stack_.back();
}

void Engine::popToRootScene() {
  if (stack_.size() <= 1) return;
  while (stack_.size() > 1) {
    Ptr<Scene> top = stack_.back();
    stack_.pop_back();
    // With A, B, C stacked and C running, B is retired here, while C waits for the boundary, where
    // A takes over.
    if (top != running_) retire(top.get());
  }
  sendCleanupToOld_ = true;
  next_ = stack_.back();
}

void Engine::end() { ended_ = true; }

void Engine::reset() {
  // Scenes are gathered in owning pointers, each once, because the members are cleared before
  // retire runs and nothing else may hold them by then.
  std::vector<Ptr<Scene>> all;
  auto add = [&all](Scene* s) {
    if (s && std::find(all.begin(), all.end(), Ptr<Scene>(s)) == all.end()) all.emplace_back(s);
  };
  if (TransitionScene* t = asTransition(running_.get())) add(t), add(t->getInScene()), add(t->getOutScene());
  add(running_.get());
  for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) add(it->get());
  add(next_.get());
  running_ = nullptr;
  next_ = nullptr;
  stack_.clear();
  for (auto& s : all) retire(s.get());
  all.clear();
  events_->cancelAllTouches();
  events_->removeAllListeners();
  events_->setEnabled(true);
  events_->clearInputHolds();
  events_->setAccelerometerEnabled(false);
  actions_->removeAll();
  scheduler_->unscheduleAll();
  scheduler_->setTimeScale(1);
  AutoreleasePool::current().drain();
  // Frame size, design resolution, animation interval and the stats flag are not touched by a
  // reset.
  ended_ = false;
  animating_ = true;
  sendCleanupToOld_ = false;
  frames_ = 0;
  lastDt_ = 0;
  totalTime_ = 0;
}

// A scene change other than the hand-over arrived while a transition plays: end it at once.
void Engine::finishTransitionEarly() {
  Ptr<TransitionScene> t(asTransition(running_.get()));
  Ptr<Scene> in(t->getInScene());
  ENG_LOGW("Engine: scene change during a transition; the transition ends early");
  // The stack must name the real scene instead of the transition, because setNextScene searches it
  // to decide whether the outgoing scene gets cleanup.
  for (auto& s : stack_) {
    if (s.get() == t.get()) s = in;
  }
  t->onExitTransitionDidStart();
  t->onExit();
  t->cleanup();
  running_ = in;
}

void Engine::setNextScene() {
  Ptr<Scene> next = next_;
  // Cleared before any scene callback runs, so a change requested from onExit or onEnter stays
  // pending for the next frame.
  next_ = nullptr;
  // Pushing B over A and popping it in the same frame ends here: next is A again, which never
  // left.
  if (next == running_) return;
  if (TransitionScene* t = asTransition(running_.get())) {
    if (next.get() != t->getInScene()) finishTransitionEarly();
  }
  // Must be read after the early finish above, which replaces the running transition with its
  // incoming scene.
  bool runningIsTransition = asTransition(running_.get()) != nullptr;
  bool nextIsTransition = asTransition(next.get()) != nullptr;
  Ptr<Scene> old = running_;
  // Several requests may have come in this frame (push, then replace): what counts is whether the
  // outgoing scene is still on the stack, waiting for a pop.
  sendCleanupToOld_ = old && std::find(stack_.begin(), stack_.end(), old) == stack_.end();
  if (old && !nextIsTransition) {
    // A transition handles the outgoing scene itself; otherwise it leaves now.
    old->onExitTransitionDidStart();
    old->onExit();
    if (sendCleanupToOld_) old->cleanup();
  }
  if (TransitionScene* t = asTransition(next.get())) t->adoptOutScene(old.get());
  running_ = next;
  // When a transition hands over to its incoming scene, the enter calls are skipped here. After an
  // early finish the flag is false, so the new scene is entered normally.
  if (running_ && !runningIsTransition) {
    running_->onEnter();
    running_->onEnterTransitionDidFinish();
  }
}

// --- the frame ------------------------------------------------------------------------

void Engine::stepPhysics(Scene* scene, float dt) {
  if (SceneSimulation* simulation = scene ? scene->getSimulation() : nullptr) simulation->step(dt);
}

void Engine::frame(float dt) {
  // While stopped, counters stand still and a requested scene change stays pending; only the pool
  // is drained.
  if (!animating_) {
    AutoreleasePool::current().drain();
    return;
  }
  dt = std::max(0.f, dt);
  lastDt_ = dt;
  totalTime_ += dt;
  ++frames_;
  scheduler_->update(dt);
  // Both scenes of a transition keep simulating while it plays.
  if (TransitionScene* t = asTransition(running_.get())) {
    stepPhysics(t->getOutScene(), dt);
    stepPhysics(t->getInScene(), dt);
  } else {
    stepPhysics(running_.get(), dt);
  }
  if (next_) setNextScene();
  AutoreleasePool::current().drain();
}

// --- metrics -------------------------------------------------------------------------------

void Engine::setFrameSize(Size pixels) {
  frameSize_ = pixels;
  setDesignResolution(design_, policy_);
}

// Rejects non-positive sizes before dividing by them, keeping the previous design, policy and
// scale.
void Engine::setDesignResolution(Size design, ResolutionPolicy policy) {
  if (design.width <= 0 || design.height <= 0 || frameSize_.width <= 0 || frameSize_.height <= 0) {
    ENG_LOGE("Engine::setDesignResolution: sizes must be positive");
    return;
  }
  design_ = design;
  policy_ = policy;
  // For a 1080x2400 frame and a 720x1280 design the ratios are 1.5 and 1.875. NoBorder takes 1.875
  // and ShowAll takes 1.5.
  float sx = frameSize_.width / design.width, sy = frameSize_.height / design.height;
  switch (policy) {
    case ResolutionPolicy::NoBorder:
      sx = sy = std::max(sx, sy);
      break;
    case ResolutionPolicy::ShowAll:
      sx = sy = std::min(sx, sy);
      break;
    case ResolutionPolicy::ExactFit:
      break;
  }
  scale_ = {sx, sy};
  if (policy == ResolutionPolicy::NoBorder) {
    // The design area overflows the frame on one axis; only its middle part is seen.
    visibleSize_ = {frameSize_.width / sx, frameSize_.height / sy};
    // In that NoBorder case the visible size is 576x1280, and the origin is (720 - 576) / 2 = 72
    // across and 0 up.
    visibleOrigin_ = {(design.width - visibleSize_.width) / 2, (design.height - visibleSize_.height) / 2};
  } else {
    visibleSize_ = design;
    visibleOrigin_ = {};
  }
}

// Frame pixels: origin top-left, y down; the scaled design area is centred in the frame.
Vec2 Engine::frameToDesign(Vec2 pixel) const {
  // The margins are negative where the design overflows: here vx is (1080 - 1350) / 2 = -135 and
  // vy is 0. Pixel (0, 0) then maps to (72, 1280), the top-left corner of the visible area.
  float vx = (frameSize_.width - design_.width * scale_.x) / 2;
  float vy = (frameSize_.height - design_.height * scale_.y) / 2;
  return {(pixel.x - vx) / scale_.x, (frameSize_.height - pixel.y - vy) / scale_.y};
}

Vec2 Engine::designToFrame(Vec2 point) const {
  // Uses the same margins as frameToDesign, so the two stay inverses; change them together. Point
  // (72, 1280) returns to pixel (0, 0).
  float vx = (frameSize_.width - design_.width * scale_.x) / 2;
  float vy = (frameSize_.height - design_.height * scale_.y) / 2;
  return {point.x * scale_.x + vx, frameSize_.height - (point.y * scale_.y + vy)};
}

}  // namespace eng
