#pragma once
// The salad's cutting step: each picked vegetable that is cut (SaladFoodData::getCutPath) lies on
// the board in turn; the player drags the knife onto it and cuts along the guide lines while the
// pieces slide apart. After the last one the whole ingredients go into the bowl
// (SaladTouchFallLayer) or, when there are none, a Next button leads to the dressing.
//
// The main scene "Salad/CutFruitLayer.csb" holds "optionLayer", the parent of the vegetable scene.
// Every vegetable scene "Salad/cutLayer/Cut<name>.csb" holds "board", the knife "knife" with its
// blade "inner", the prompt "finger", the pieces "food0", "food1" ... and one timeline animation
// "cut<k>" per cut point, whose first frame is the knife's position there (start and end in pairs).
#include <string>
#include <vector>

#include "BaseStepLayer.h"
#include "base/ptr.h"

namespace eng {
class Button;
class Scene;
class Sprite;
}  // namespace eng
class CutComponent;

class SaladCutFruitLayer : public BaseStepLayer {
  DYN_DECLARE_CLASS(SaladCutFruitLayer)

 public:
  static constexpr const char* kSceneFile = "Salad/CutFruitLayer.csb";
  static constexpr const char* kFlyInSound = "sound/general/ingredients_fly_in.mp3";
  static constexpr const char* kSparkleSound = "sound/general/draw_success.mp3";
  static constexpr const char* kSparkle = "particles/decorateParticle.plist";
  static constexpr const char* kGuideLine = "ui/line1.png";
  static constexpr const char* kNextPicture = "ui/tap/next_btn.png";
  static constexpr const char* kFallScreen = "SaladTouchFallLayer";
  static constexpr const char* kDressScreen = "SaladAddIngredients";
  static constexpr int kMaxPieces = 50;
  static constexpr float kBoardIn = 1.1f;
  static constexpr float kPiecesIn = 1.25f;
  static constexpr float kKnifeDelay = 0.5f;
  static constexpr float kKnifeStep = 0.2f;
  static constexpr float kArmDelay = 0.5f;
  static constexpr float kSpread = 20;
  static constexpr float kPulse = 0.4f;
  static constexpr float kPulseScale = 1.1f;
  static constexpr float kLeaveDelay = 1.0f;
  static constexpr float kLeaveTime = 0.8f;
  static constexpr float kNextDelay = 1.8f;
  static constexpr float kNextIn = 1.1f;
  static constexpr int kSparkleZOrder = 30;
  static constexpr int kNextZOrder = 100;
  static constexpr int kLooseKnifeZOrder = 50;
  static constexpr int kRaisedLineZOrder = 20;

  static SaladCutFruitLayer* create();
  static eng::Scene* createScene();

  bool init() override;
  void onEnterTransitionDidFinish() override;
  void onExit() override;
  // Puts the vegetable of the scene file on the board, in place of the one there.
  void createFood(const std::string& sceneFile);
  // Brings the pieces in, then the knife, and arms the cutting.
  void show();
  void addParicle(eng::Vec2 position);
  // After the last vegetable: the bowl-drop screen, or the Next button.
  virtual void cutAllEnd();
  void showNext();
  void touchEnd(eng::Widget* widget) override;

  StudioLayer* getFoodScene() const { return food_.get(); }
  const std::vector<eng::Ptr<eng::Node>>& getPieces() const { return pieces_; }
  const std::vector<std::string>& getCutPaths() const { return cutPaths_; }
  const std::vector<eng::Vec2>& getCutPoints() const { return cutPoints_; }
  const std::vector<eng::Ptr<eng::Sprite>>& getGuideLines() const { return lines_; }
  CutComponent* getCutComponent() const { return cut_.get(); }
  eng::Button* getNextButton() const { return next_.get(); }
  eng::Node* getKnife() const;
  bool knifeMirrored() const;

 protected:
  SaladCutFruitLayer() = default;

 private:
  eng::Node* foodNode(const std::string& name) const;
  void setInput(bool on);
  void setUpKnife();
  void armCutting();
  void onCutCount(int c);
  void onCutEnd();
  void foodDone();
  void openDressing();

  eng::Ptr<StudioLayer> food_;
  std::vector<eng::Ptr<eng::Node>> pieces_;
  std::vector<std::string> cutPaths_;
  std::vector<eng::Vec2> cutPoints_;
  std::vector<eng::Ptr<eng::Sprite>> lines_;
  eng::Ptr<CutComponent> cut_;
  eng::Ptr<eng::Button> next_;
  int generation_ = 0;  // counts vegetable scenes, so a timer of a removed one changes nothing
  bool inputOff_ = false;
  bool ended_ = false;
  bool leaving_ = false;
};
