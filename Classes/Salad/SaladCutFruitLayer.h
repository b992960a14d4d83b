#pragma once
// The salad's cutting step: each picked vegetable that is cut (SaladFoodData::getCutPath) lies on
// the board in turn; the player drags the knife onto it and cuts along the guide lines while the
// pieces slide apart. After the last one the whole ingredients go into the bowl
// (SaladTouchFallLayer) or, when there are none, a Next button leads to the dressing.
//
// The main scene "Salad/CutFruitLayer.csb" holds "optionLayer", the parent of the vegetable scenes
// "Salad/cutLayer/Cut<name>.csb".
#include <string>
#include <vector>

#include "common/toolkit/BaseCutLayer.h"

namespace eng {
class Button;
class Scene;
}  // namespace eng

class SaladCutFruitLayer : public BaseCutLayer {
  DYN_DECLARE_CLASS(SaladCutFruitLayer)

 public:
  static constexpr const char* kSceneFile = "Salad/CutFruitLayer.csb";
  static constexpr const char* kNextPicture = "ui/tap/next_btn.png";
  static constexpr const char* kFallScreen = "SaladTouchFallLayer";
  static constexpr const char* kDressScreen = "SaladAddIngredients";
  static constexpr float kArmDelay = 0.5f;
  static constexpr float kSpread = 20;
  static constexpr float kPulse = 0.4f;
  static constexpr float kPulseScale = 1.1f;
  static constexpr float kLeaveDelay = 1.0f;
  static constexpr float kLeaveTime = 0.8f;
  static constexpr float kNextDelay = 1.8f;
  static constexpr float kNextIn = 1.1f;
  static constexpr int kNextZOrder = 100;
  static constexpr int kLooseKnifeZOrder = 50;
  static constexpr int kRaisedLineZOrder = 20;

  static SaladCutFruitLayer* create();
  static eng::Scene* createScene();

  bool init() override;
  void onEnterTransitionDidFinish() override;
  // Puts the vegetable of the scene file on the board, in place of the one there.
  void createFood(const std::string& sceneFile);
  // After the last vegetable: the bowl-drop screen, or the Next button.
  virtual void cutAllEnd();
  void showNext();

  eng::Button* getNextButton() const { return next_.get(); }

 protected:
  SaladCutFruitLayer() = default;
  void revealPiece(eng::Node* piece) override;
  void onCutCount(int c) override;
  void onCutEnd() override;

 private:
  void foodDone();
  void openDressing();

  eng::Ptr<eng::Button> next_;
  bool leaving_ = false;
};
