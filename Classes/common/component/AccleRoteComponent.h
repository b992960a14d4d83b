#pragma once
// Sideways tilt turns the owner between a start angle and an end angle. Reaching the end sends
// "ACCLE_ROTE_END" once; the owner then stays at the end until the tilt comes back by the back
// threshold, which sends "ACCLE_ROTE_BACK" once. Every other accepted sample sends
// "ACCLE_ROTE_NULL" while the owner follows the tilt.
#include <string>

#include "common/component/AccleComponent.h"

class AccleRoteComponent : public AccleComponent {
  DYN_DECLARE_CLASS(AccleRoteComponent)

  static constexpr float kUnsetRote = -1e10f;  // start angle not known yet
  static constexpr float kDefaultMagnification = 90.f;
  static constexpr float kDefaultEndRote = -55.f;
  static constexpr float kDefaultBackThreshold = 5.f;

  bool init() override;

  // The start angle; while unset, the owner's rotation when the first sample arrives.
  virtual float getOriginalRote() const { return originalRote_; }
  virtual void setOriginalRote(float degrees) { originalRote_ = degrees; }
  virtual float getEndRote() const { return endRote_; }
  virtual void setEndRote(float degrees) { endRote_ = degrees; }
  // Degrees the tilt must come back from the end before "ACCLE_ROTE_BACK".
  virtual float getBackThreshold() const { return backThreshold_; }
  virtual void setBackThreshold(float degrees) { backThreshold_ = degrees; }
  // Turns the owner towards `angle` within start..end and sends the matching key.
  virtual void dispatcherRote(float angle);

  void dispatcherAccelEvent(const eng::Acceleration& sample, eng::Listener* event) override;

  // 1 when the end angle is not below the start angle, else 0.
  int getDirection() const { return direction_; }
  // The last of "ACCLE_ROTE_END" / "ACCLE_ROTE_BACK" sent.
  const std::string& getLastKey() const { return lastKey_; }

 protected:
  AccleRoteComponent() = default;
  void setLastKey(const std::string& key) { lastKey_ = key; }
  // Takes the owner's rotation as the start angle if none is set; false without an owner.
  bool learnOriginalRote();

 private:
  float originalRote_ = kUnsetRote;
  float endRote_ = kDefaultEndRote;
  float backThreshold_ = kDefaultBackThreshold;
  int direction_ = 0;
  std::string lastKey_ = ComponentEvents::kAccleRoteBack;
};
