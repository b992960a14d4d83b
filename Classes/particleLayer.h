#pragma once
// The celebration overlay: stars and confetti with a happy sound, put on top of a screen (usually
// at z-order 10) when a dish is chosen or a making step is finished. It takes no buttons.
#include "common/framework/BaseStepLayer.h"

class particleLayer : public BaseStepLayer {
 public:
  static constexpr const char* kSceneFile = "particleLayer.csb";
  static constexpr int kZOrder = 10;

  static particleLayer* create();
  bool init() override;
  void touchEnd(eng::Widget* /*widget*/) override {}

 protected:
  template <class T, class... Args>
  friend T* eng::createAutoreleased(Args&&... args);
  particleLayer() { entryButtons_.clear(); }
};
