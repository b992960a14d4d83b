#pragma once
// The juice's cutting step: the chosen fruit lies on a board, the player drags the knife onto it
// and saws along the guide lines, then drags every slice into the bowl. Small fruits come one to
// four at a time (JuiceFoodData::getCutPath); each is cut and emptied before the next one arrives,
// and the knife waits where it stopped. When the last fruit is in the bowl the blender follows.
//
// The main scene "Juice/CutFruitLayer.csb" holds "bowl", "bowl_shadow" and "optionLayer" (the
// parent of the fruit scene). The bowl scene "Juice/cutLayer/F.csb" (F the flavour) gives the bowl
// its front "bowlUp" and the landing places "food<m><i>" (fruit m, slice i). Every fruit scene
// "Juice/cutLayer/CutF.csb" holds "board", the knife "knife" with its blade "inner", the prompt
// "finger", the slices "food0", "food1" ... and one timeline animation "cut<k>" per cut point,
// whose first frame is the knife's position there (start and end of each cut, in pairs).
#include <string>
#include <vector>

#include "BaseStepLayer.h"
#include "base/ptr.h"

namespace eng {
class Scene;
class Sprite;
}
class CutComponent;

class JuiceCutFruitLayer : public BaseStepLayer {
  DYN_DECLARE_CLASS(JuiceCutFruitLayer)

 public:
  static constexpr const char* kSceneFile = "Juice/CutFruitLayer.csb";
  static constexpr const char* kBowlFolder = "Juice/cutLayer/";
  static constexpr const char* kFlyInSound = "sound/general/ingredients_fly_in.mp3";
  static constexpr const char* kSparkleSound = "sound/general/draw_success.mp3";
  static constexpr const char* kSparkle = "particles/decorateParticle.plist";
  static constexpr const char* kGuideLine = "ui/line1.png";
  static constexpr const char* kNextScreen = "JuiceBlenderLayer";
  static constexpr int kMaxPieces = 50;
  static constexpr float kBoardIn = 1.1f;
  static constexpr float kBowlIn = 0.8f;
  static constexpr float kShadowFade = 0.2f;
  static constexpr float kPiecesIn = 1.25f;
  static constexpr float kKnifeDelay = 0.5f;
  static constexpr float kKnifeStep = 0.2f;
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
  static constexpr int kSparkleZOrder = 30;

  static JuiceCutFruitLayer* create();
  static eng::Scene* createScene();

  bool init() override;
  void onEnterTransitionDidFinish() override;
  void onExit() override;
  // Puts the fruit of the scene file `path` on the board, in place of the one there.
  void createFood(const std::string& path);
  // Brings the current fruit's slices in, then the knife, and starts cutting.
  void show();
  // The last fruit is in the bowl: the bowl grows, a celebration, then the blender.
  virtual void cutAllEnd();
  void addParicle(eng::Vec2 position);
  void touchEnd(eng::Widget* widget) override;

  StudioLayer* getFruitScene() const { return fruit_.get(); }
  const std::vector<eng::Ptr<eng::Node>>& getPieces() const { return pieces_; }
  const std::vector<std::string>& getCutPaths() const { return cutPaths_; }
  const std::vector<eng::Vec2>& getCutPoints() const { return cutPoints_; }
  const std::vector<eng::Ptr<eng::Sprite>>& getGuideLines() const { return lines_; }
  CutComponent* getCutComponent() const { return cut_.get(); }
  // Which fruit of the step is on the board (0 for the first).
  int getFruitNumber() const;
  eng::Node* getKnife() const;
  bool knifeFacesLeft() const;

 protected:
  JuiceCutFruitLayer() = default;

 private:
  eng::Node* mainNode(const std::string& name) const;
  eng::Node* fruitNode(const std::string& name) const;
  void setInput(bool on);
  void setUpKnife();
  void startCut();
  void onCutCount(int k);
  void onCutEnd();
  void startDrag();
  void onDrop(int i);
  void onLanded(int generation, int i, eng::Node* piece, eng::Node* place);
  void fruitDone();
  void openBlender();

  eng::Ptr<StudioLayer> fruit_;
  std::vector<eng::Ptr<eng::Node>> pieces_;
  std::vector<std::string> cutPaths_;
  std::vector<eng::Vec2> cutPoints_;
  std::vector<eng::Ptr<eng::Sprite>> lines_;
  eng::Ptr<CutComponent> cut_;
  std::vector<bool> dropped_;
  int generation_ = 0;  // counts fruit scenes, so a landing of a removed fruit changes nothing
  bool inputOff_ = false;  // this screen switched the touch input off
  bool ended_ = false;
};
