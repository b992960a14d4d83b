/*
 * Builds frame sequences and plays them on a sprite by turning an interval action's progress into
 * a frame index. The action shares the Animation with its clones instead of copying the frames, so
 * a later edit to the sequence reaches them all. Starting records the sprite's current frame,
 * updates swap frames, and stopping may put the recorded one back.
 */
#include "render/frame_animation.h"

#include <algorithm>
#include <cmath>

#include "render/sprite.h"
#include "render/sprite_frame_cache.h"

namespace eng {

Animation* Animation::create() { return createAutoreleased<Animation>(); }

Animation* Animation::create(const std::vector<SpriteFrame*>& frames, float delayPerFrame, unsigned loops) {
  Animation* a = create();
  for (SpriteFrame* f : frames) a->addFrame(f);
  a->delay_ = delayPerFrame;
  // Zero loops would give a zero duration, so it counts as one.
  a->loops_ = std::max(1u, loops);
  return a;
}

void Animation::addFrame(SpriteFrame* frame) {
  if (frame) frames_.emplace_back(frame);
}

bool Animation::addFrameFromFile(const std::string& picturePath) {
  SpriteFrame* f = SpriteFrameCache::get().addPicture(picturePath);
  // A null frame is skipped here, so a failed load leaves the sequence unchanged.
  addFrame(f);
  return f != nullptr;
}

bool Animation::addFrameFromName(const std::string& frameName) {
  SpriteFrame* f = SpriteFrameCache::get().find(frameName);
  addFrame(f);
  return f != nullptr;
}

namespace {

class AnimateAction : public IntervalAction {
 public:
  AnimateAction() = default;
  bool init(Animation* a) {
    if (!a) return false;
    animation_ = a;
    // The duration is computed once here; frames added later change the steps in update() but not
    // this value.
    return initWithDuration(a->getDuration());
  }
  void startWithTarget(Node* target) override {
    IntervalAction::startWithTarget(target);
    auto* s = dynamic_cast<Sprite*>(target);
    original_ = s ? s->getSpriteFrame() : nullptr;
    shown_ = -1;
  }
  void update(float t) override {
    auto* s = dynamic_cast<Sprite*>(target_);
    const auto& frames = animation_->getFrames();
    if (!s || frames.empty()) return;
    int n = int(frames.size());
    int total = n * int(animation_->getLoops());
    // With 3 frames and 2 loops, t = 0.5 gives step 3, frame 0 again; t = 1 gives 6, clamped to 5,
    // so the last frame stays.
    int k = std::min(total - 1, int(std::floor(t * float(total))));
    int index = k % n;
    if (index != shown_) {
      s->setSpriteFrame(frames[index].get());
      shown_ = index;
    }
  }
  void stop() override {
    if (auto* s = dynamic_cast<Sprite*>(target_); s && animation_->getRestoreOriginalFrame() && original_)
      s->setSpriteFrame(original_.get());
    IntervalAction::stop();
  }
  Action* clone() const override { return createAutoreleased<AnimateAction>(animation_.get()); }

 private:
  Ptr<Animation> animation_;
  Ptr<SpriteFrame> original_;
  int shown_ = -1;
};

}  // namespace

FiniteAction* animate(Animation* animation) { return createAutoreleased<AnimateAction>(animation); }

}  // namespace eng
