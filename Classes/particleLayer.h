#pragma once
// The celebration overlay: stars and confetti with a happy sound, put on top of a screen (usually
// at z-order 10) when a dish is chosen or a making step is finished. It takes no buttons.
#include <functional>

#include "common/framework/BaseStepLayer.h"

class particleLayer : public BaseStepLayer {
 public:
  static constexpr const char* kSceneFile = "particleLayer.csb";
  static constexpr int kZOrder = 10;

  static particleLayer* create();
  // A finished step's moment: `food` grows to `scale` in `seconds`; then a celebration comes on
  // top of `screen` at z-order `z`, and `then` runs `wait` seconds later. The screens add the
  // food's jump to the centre beside it.
  static void celebrate(eng::Node* screen, eng::Node* food, float seconds, float scale, float wait,
                        std::function<void()> then, int z = kZOrder);
  bool init() override;
  void touchEnd(eng::Widget* /*widget*/) override {}

 protected:
  template <class T, class... Args>
  friend T* eng::createAutoreleased(Args&&... args);
  particleLayer() { entryButtons_.clear(); }
};
