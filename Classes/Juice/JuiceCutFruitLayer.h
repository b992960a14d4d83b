#pragma once
// The juice's cutting step: the chosen fruit lies on a board, the player drags the knife onto it
// and saws along the guide lines, then drags every slice into the bowl. Small fruits come one to
// four at a time (JuiceFoodData::getCutPath); each is cut and emptied before the next one arrives,
// and the knife waits where it stopped. When the last fruit is in the bowl the blender follows.
//
// The main scene "Juice/CutFruitLayer.csb" holds "bowl", "bowl_shadow" and "optionLayer" (the
// parent of the fruit scene "Juice/cutLayer/CutF.csb", F the flavour). The bowl scene
// "Juice/cutLayer/F.csb" gives the bowl its front "bowlUp" and the landing places "food<m><i>"
// (fruit m, slice i).
#include <string>
#include <vector>

#include "common/framework/IdleHint.h"
#include "common/toolkit/BaseCutLayer.h"

namespace eng {
class Scene;
}

class JuiceCutFruitLayer : public BaseCutLayer {
  DYN_DECLARE_CLASS(JuiceCutFruitLayer)

 public:
  static constexpr const char* kSceneFile = "Juice/CutFruitLayer.csb";
  static constexpr const char* kBowlFolder = "Juice/cutLayer/";
  static constexpr const char* kNextScreen = "JuiceBlenderLayer";
  static constexpr float kBowlIn = 0.8f;
  static constexpr float kShadowFade = 0.2f;
  static constexpr float kKnifeLeave = 0.8f;
  static constexpr float kDragDelay = 0.5f;
  static constexpr float kPromptTime = 1.3f;
  static constexpr float kLandGap = 0.13f;  // between slices dropped together
  static constexpr float kLandTime = 0.6f;
  static constexpr float kJumpHeight = 200;
  static constexpr float kBoardLeave = 0.8f;
  static constexpr float kBowlScale = 1.25f;
  static constexpr float kBowlGrow = 0.9f;
  static constexpr float kCelebrateTime = 1.8f;
  static constexpr int kCelebrateZOrder = 10;
  static constexpr const char* kHintKey = "juice_cut_hint";
  static constexpr float kHintMove = 12;  // the hint follows a knife or slice moved this far

  static JuiceCutFruitLayer* create();
  static eng::Scene* createScene();

  bool init() override;
  void onEnterTransitionDidFinish() override;
  // Puts the fruit of the scene file `path` on the board, in place of the one there.
  void createFood(const std::string& path);
  // The last fruit is in the bowl: the bowl grows, a celebration, then the blender.
  virtual void cutAllEnd();

  // Which fruit of the step is on the board (0 for the first).
  int getFruitNumber() const;
  // The finger that shows, after a quiet spell, what waits for the child: the knife to be dragged
  // to the start of its next cut, then a slice to be dragged into the bowl.
  IdleHint* getHint() const { return hint_.get(); }

 protected:
  JuiceCutFruitLayer() = default;
  void revealPiece(eng::Node* piece) override;
  void onCutCount(int k) override;
  void onCutEnd() override;

 private:
  void startDrag();
  void onDrop(int i);
  void onLanded(int generation, int i, eng::Node* piece, eng::Node* place);
  void fruitDone();
  void openBlender();
  void updateHint();

  std::vector<bool> dropped_;
  int landed_ = 0;    // slices of this fruit in the bowl
  int cutsMade_ = 0;  // of this fruit
  bool cutDone_ = false;
  bool dragging_ = false;
  eng::Ptr<IdleHint> hint_;
  eng::Ptr<eng::Node> hintOn_;  // what the hint points at now
  eng::Vec2 hintAt_, hintTo_;
};
