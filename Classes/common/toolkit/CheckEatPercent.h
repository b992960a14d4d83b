#pragma once
// Measures, every check interval, how much of a set of nodes (normally eat sprites) is gone: the
// nodes are drawn off-screen and their coloured pixels counted. The first measurement after the
// component is enabled is the reference; each later one is reported to eatCallback as the eaten
// fraction 1 - current / reference.
//
// Screens attach it disabled, add the nodes, and enable it once the food is complete and in place.
//
// By default each node is drawn at its own transform relative to its parent. A screen whose dishes
// sit in holders of different scales draws them as they are on screen instead (setOnScreen), fitted
// together into the render size, so that every dish counts by the area it covers on screen.
#include <functional>
#include <string>
#include <vector>

#include "base/math.h"
#include "base/ptr.h"
#include "core/component.h"
#include "core/node.h"
#include "core/scheduler.h"
#include "raster/image.h"

class CheckEatPercent : public eng::Component {
 public:
  static constexpr float kDefaultInterval = 2.0f;
  static const char* const kComponentName;  // "CheckEatPercent"
  static const char* const kCheckKey;

  static CheckEatPercent* create();
  CheckEatPercent();
  ~CheckEatPercent() override;

  bool init() override;
  void setEnabled(bool enabled) override;
  void onEnter() override;
  void onExit() override;

  virtual float getCheckPercent() const { return interval_; }
  virtual void setCheckPercent(float seconds) { interval_ = seconds; }
  virtual eng::Size getRenderSize() const { return renderSize_; }
  virtual void setRenderSize(const eng::Size& size) { renderSize_ = size; }
  // Draw the nodes where they are on screen (the fit is fixed when the reference is taken).
  void setOnScreen(bool onScreen) { onScreen_ = onScreen; }
  bool isOnScreen() const { return onScreen_; }
  // One measurement (skipped while disabled or with nothing to measure).
  virtual void checkSchedle(float dt);

  // A null node is ignored.
  void addCheckNode(eng::Node* node);
  // Out of range: nothing.
  void deletNode(int i);
  // The next measurement becomes the new reference.
  void reset();
  // 1 + the pixels whose alpha is above 10 and whose colour is not black.
  static unsigned calcute(const eng::Image& picture);

  bool isChecking() const;
  const std::vector<eng::Ptr<eng::Node>>& getCheckNodes() const { return nodes_; }
  unsigned getFullCount() const { return fullCount_; }
  unsigned getCurrentCount() const { return currentCount_; }

  std::function<void(float eaten)> eatCallback;

 private:
  void startChecking();
  void stopChecking();
  // From the world to the render picture: the food's box on screen, shrunk to fit when it must.
  eng::Affine screenFit() const;

  float interval_ = kDefaultInterval;
  eng::Size renderSize_;
  std::vector<eng::Ptr<eng::Node>> nodes_;
  eng::Ptr<eng::Scheduler> scheduler_;
  unsigned fullCount_ = 0;
  unsigned currentCount_ = 0;
  bool onScreen_ = false;
  eng::Affine fit_;
};
