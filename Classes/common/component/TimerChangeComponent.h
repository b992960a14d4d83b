#pragma once
// Shows a sequence of pictures over its owner, one every delay-per-unit seconds of running time:
// the stirring of a bowl that turns into the mixed food. Time counts only between start() and
// stop(), so a finger that pauses the stirring pauses the sequence. Sends "FrameChange" (the
// index shown) and, after the last picture has faded in, "FrameChangeeEnd"; the owner then keeps
// the last picture.
#include <string>
#include <vector>

#include "base/ptr.h"
#include "common/component/VexComponent.h"

namespace eng {
class Sprite;
}

class TimerChangeComponent : public VexComponent {
  DYN_DECLARE_CLASS(TimerChangeComponent)

  static constexpr float kDefaultDelayPerUnit = 2.3f;
  static constexpr float kFadeTime = 0.2f;
  static constexpr int kFadeFromOpacity = 100;
  static constexpr const char* kFrameName = "changing";
  static constexpr const char* kUpdateKey = "changeUpdate";

  ~TimerChangeComponent() override;
  void onAdd() override;

  virtual float getDelayPerUnit() const { return delayPerUnit_; }
  virtual void setDelayPerUnit(float seconds) { delayPerUnit_ = seconds; }

  // Replaces the pictures; a path that cannot be loaded is logged and left out.
  void setFrameFile(const std::vector<std::string>& paths);
  // Runs (or goes on running) the sequence; nothing when disabled or already at the last picture.
  void start();
  // Pauses the sequence, its sound and the owner's actions.
  void stop();

  int getIndex() const { return index_; }
  size_t getFrameCount() const { return frames_.size(); }
  const std::vector<eng::Ptr<eng::Sprite>>& getFrames() const { return frames_; }

 protected:
  TimerChangeComponent() = default;
  void changeUpdate(float dt);

 private:
  void addFramesToOwner();
  void removeFrames();
  void checkEnd();

  float delayPerUnit_ = kDefaultDelayPerUnit;
  std::vector<eng::Ptr<eng::Sprite>> frames_;
  int index_ = -1;
};
