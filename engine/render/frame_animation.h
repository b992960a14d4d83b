#pragma once
// A sequence of sprite frames and the action that plays it on a sprite.
#include <string>
#include <vector>

#include "actions/action.h"
#include "base/ptr.h"
#include "base/ref.h"
#include "render/sprite_frame.h"

namespace eng {

class Animation : public Ref {
 public:
  static Animation* create();
  static Animation* create(const std::vector<SpriteFrame*>& frames, float delayPerFrame, unsigned loops = 1);
  bool init() { return true; }

  void addFrame(SpriteFrame* frame);
  bool addFrameFromFile(const std::string& picturePath);
  bool addFrameFromName(const std::string& frameName);
  const std::vector<Ptr<SpriteFrame>>& getFrames() const { return frames_; }
  void setDelayPerFrame(float d) { delay_ = d; }
  float getDelayPerFrame() const { return delay_; }
  void setLoops(unsigned n) { loops_ = n; }
  unsigned getLoops() const { return loops_; }
  // Whether the sprite gets its first picture back when the animation ends.
  void setRestoreOriginalFrame(bool r) { restore_ = r; }
  bool getRestoreOriginalFrame() const { return restore_; }
  float getDuration() const { return delay_ * float(frames_.size()) * float(loops_); }

 protected:
  template <class T, class... Args>
  friend T* createAutoreleased(Args&&... args);
  Animation() = default;
  std::vector<Ptr<SpriteFrame>> frames_;
  float delay_ = 0.1f;
  unsigned loops_ = 1;
  bool restore_ = false;
};

// Plays the animation on a Sprite target (other targets are left alone).
FiniteAction* animate(Animation* animation);

}  // namespace eng
