#include "core/transition.h"

#include <algorithm>

#include "base/log.h"
#include "core/engine.h"
#include "events/event_dispatcher.h"

namespace eng {

TransitionScene* TransitionScene::create(Kind kind, float duration, Scene* incoming, Color3B color) {
  return createAutoreleased<TransitionScene>(&TransitionScene::initTransition, kind, duration, incoming,
                                             color);
}

bool TransitionScene::initTransition(Kind kind, float duration, Scene* incoming, Color3B color) {
  if (!incoming) {
    ENG_LOGE("TransitionScene: no incoming scene");
    return false;
  }
  Scene* outgoing = Engine::get().getRunningScene();
  if (incoming == outgoing) {
    ENG_LOGE("TransitionScene: the incoming scene is the running scene");
    return false;
  }
  if (!Scene::init()) return false;
  kind_ = kind;
  duration_ = std::max(0.f, duration);
  color_ = color;
  in_ = incoming;
  in_->retain();
  out_ = outgoing;
  if (out_) out_->retain();
  return true;
}

TransitionScene::~TransitionScene() {
  if (in_) in_->release();
  if (out_) out_->release();
}

void TransitionScene::adoptOutScene(Scene* s) {
  // Skipping in_ keeps one scene from being both sides. Otherwise s is retained before the old one
  // is released; null simply clears the outgoing side.
  if (s == out_ || s == in_) return;
  if (s) s->retain();
  if (out_) out_->release();
  out_ = s;
}

float TransitionScene::getProgress() const {
  // A duration of 0 counts as complete, which also avoids dividing by zero.
  return duration_ > 0 ? std::clamp(elapsed_ / duration_, 0.f, 1.f) : 1.f;
}

void TransitionScene::onEnter() {
  Scene::onEnter();
  Engine& e = Engine::get();
  // Stored on entry because cleanup() needs the answer only after the transition has ended.
  cleanupOut_ = e.willCleanupOutgoing();
  e.eventDispatcher().holdInput();  // released in onExit, whoever else holds input meanwhile
  elapsed_ = 0;
  finished_ = false;
  if (out_ && out_->isRunning()) out_->onExitTransitionDidStart();
  in_->onEnter();
  scheduleUpdate();
}

void TransitionScene::update(float dt) {
  if (finished_) return;
  elapsed_ += dt;
  // The small tolerance absorbs rounding in the summed steps, which could otherwise cost one more
  // frame.
  if (elapsed_ + 1e-5f >= duration_) finish();
}

void TransitionScene::finish() {
  finished_ = true;
  elapsed_ = duration_;
  Engine::get().replaceScene(in_);
}

void TransitionScene::onExit() {
  Scene::onExit();
  Engine::get().eventDispatcher().releaseInput();
  if (out_ && out_->isRunning()) out_->onExit();
  in_->onEnterTransitionDidFinish();
}

void TransitionScene::cleanup() {
  Scene::cleanup();
  if (cleanupOut_ && out_) out_->cleanup();
}

void TransitionScene::visit(DrawContext& ctx, const Affine& parentToWorld, bool parentDirty) {
  Scene* shown = (getProgress() < 0.5f && out_) ? out_ : in_;
  shown->visit(ctx, parentToWorld, parentDirty);
}

}  // namespace eng
