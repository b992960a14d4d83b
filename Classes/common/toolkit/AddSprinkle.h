#pragma once
// The sprinkle tool of the decoration screens. It lies on top of the food's node, measures once
// where the food is (its top and bottom outline, column by column), and on every tap drops a
// handful of randomly chosen, turned and sized sprinkle pictures from the finger's height onto
// spots inside that outline, where they stay as children of this node.
//
// Screens make it with new, call init(), autorelease it, set tapCallback, turn swallowing on, add
// it to the food's node, show their measuring shape, call caculatePos(), hide the shape again,
// then setSprinklePath() and setEnable(true).
#include <functional>
#include <string>
#include <vector>

#include "base/math.h"
#include "base/ptr.h"
#include "core/node.h"
#include "events/event_dispatcher.h"
#include "events/touch.h"

class AddSprinkle : public eng::Node {
 public:
  static constexpr int kSprinklesPerTap = 15;
  static constexpr int kEdgeMargin = 10;     // columns skipped at the food's left edge
  static constexpr int kSpanTrim = 11;       // and trimmed from the usable width
  static constexpr int kSurfaceDepth = 120;  // how far below the top a high tap may land
  static constexpr int kGroupSize = 4;       // sprinkles that start falling together
  static constexpr float kGroupDelay = 0.15f;
  static constexpr float kFallTime = 0.6f;
  static constexpr float kFallEaseRate = 1.2f;

  AddSprinkle() = default;
  ~AddSprinkle() override;
  // Made, initialised and autoreleased; null when initialisation fails.
  static AddSprinkle* create();

  // Resets every field to its starting value.
  bool init() override;
  void onEnter() override;

  void setEnable(bool enable);
  bool isEnable() const { return enabled_; }
  void setSwallowTouches(bool swallow);
  bool isSwallowTouches() const { return swallow_; }
  // The pictures: sprite-frame names, or files where no frame has the name.
  void setSprinklePath(const std::vector<std::string>& paths);
  const std::vector<std::string>& getSprinklePath() const { return pictures_; }

  // Measures the parent over its whole content size (nothing without a parent).
  void caculatePos();
  // Measures the parent drawn at its origin into an off-screen picture of `size`.
  void caculatePos(const eng::Size& size);

  // Claims a finger that comes down inside the tap area while there are pictures.
  bool touchBegan(eng::Touch* touch);
  // A release inside the tap area drops the sprinkles.
  void touchEnded(eng::Touch* touch);

  // The tap area in the parent's space: the measured width, from the area's bottom up to the
  // height of the top of the visible screen.
  eng::Rect tapArea() const;

  const std::vector<int>& getTopOutline() const { return top_; }
  const std::vector<int>& getBottomOutline() const { return bottom_; }
  eng::Size getAreaSize() const { return areaSize_; }
  eng::TouchListener* getListener() const { return listener_.get(); }

  // Called for every accepted tap, before the sprinkles are made.
  std::function<void(eng::Touch* touch)> tapCallback;

 private:
  bool accepts(eng::Touch* touch) const;
  void dropSprinkles(int h);
  // The columns sprinkles may start in: [left, left + span).
  void horizontalRange(int& left, int& span) const;

  bool enabled_ = true;
  bool swallow_ = false;
  eng::Ptr<eng::TouchListener> listener_;
  std::vector<std::string> pictures_;
  std::vector<int> top_;
  std::vector<int> bottom_;
  eng::Size areaSize_;
};
