#pragma once
// Base of the cutting screens: a food scene lies on the board, the knife comes to the first cut
// point and the player saws along the guide lines, one line showing at a time.
//
// Every food scene holds "board", the knife "knife" with its blade "inner", the prompt "finger",
// the pieces "food0", "food1" ... and one timeline animation "cut<k>" per cut point, whose first
// frame is the knife's position there (start and end of each cut, in pairs). A knife facing left
// (negative x scale) cuts from the other side: the pieces stack the other way and the guide lines
// are mirrored.
#include <string>
#include <vector>

#include "base/ptr.h"
#include "common/component/CutComponent.h"
#include "common/framework/BaseStepLayer.h"
#include "common/framework/IdleHint.h"
#include "render/sprite.h"

class BaseCutLayer : public BaseStepLayer {
 public:
  static constexpr const char* kFlyInSound = "sound/general/ingredients_fly_in.mp3";
  static constexpr const char* kGuideLine = "ui/line1.png";
  static constexpr const char* kGuideLineName = "guide_line";  // for scripts
  static constexpr int kMaxPieces = 50;
  static constexpr int kSparkleZOrder = 30;
  static constexpr float kBoardIn = 1.1f;
  static constexpr float kPiecesIn = 1.25f;
  static constexpr float kKnifeDelay = 0.5f;
  static constexpr float kKnifeStep = 0.2f;

  ~BaseCutLayer() override;

  // The pieces fly in, the input held, and after kKnifeDelay the knife is set up.
  void show();
  // A sparkle with its sound at a point in world space.
  void addParicle(eng::Vec2 position);
  void touchEnd(eng::Widget* widget) override;

  StudioLayer* getFoodScene() const { return food_.get(); }
  const std::vector<eng::Ptr<eng::Node>>& getPieces() const { return pieces_; }
  const std::vector<std::string>& getCutPaths() const { return cutPaths_; }
  const std::vector<eng::Vec2>& getCutPoints() const { return cutPoints_; }
  const std::vector<eng::Ptr<eng::Sprite>>& getGuideLines() const { return lines_; }
  CutComponent* getCutComponent() const { return cut_.get(); }
  eng::Node* getKnife() const { return foodNode("knife"); }
  bool knifeMirrored() const;
  IdleHint* getCutHint() const { return cutHint_.get(); }

 protected:
  BaseCutLayer() = default;

  eng::Node* foodNode(const std::string& name) const;
  // Puts the food scene `sceneFile` into "optionLayer" in place of the one there; the knife stays
  // where it stopped (a first knife is hidden until it flies in). Collects the pieces, stacks them
  // for the knife's side and takes the scene's hand as the prompt. False when there is no scene.
  bool loadFood(const std::string& sceneFile);
  // The knife poses "cut0" ... "cut<2n-3>" for n pieces. With `skipMissing` a pose the scene lacks
  // shortens the list rather than put a cut point at the origin.
  void readCutPoints(bool skipMissing);
  // Lays the guide lines, the first one shown, and puts a cut component on the knife aimed at the
  // board; with no cut to make it calls onCutEnd at once.
  void armKnife();
  // The board slides in with the fly-in sound, then show(); false when there is no food or board.
  bool bringBoardIn();
  // Shows a piece that loadFood hid.
  virtual void revealPiece(eng::Node* piece) = 0;
  // Gives the input back, reads the poses and brings the knife to the first cut point (or flies a
  // first knife in), then arms it; the blade goes back to its rest on the way.
  void setUpKnife();
  // The cut component's counts (cut k is done) and its end.
  virtual void onCutCount(int k) = 0;
  virtual void onCutEnd() = 0;

  // A screen that wants it: after a quiet spell the finger shows the knife's way along the next cut.
  void enableCutHint();

  eng::Ptr<StudioLayer> food_;
  std::vector<eng::Ptr<eng::Node>> pieces_;
  std::vector<std::string> cutPaths_;
  std::vector<eng::Vec2> cutPoints_;
  std::vector<eng::Ptr<eng::Sprite>> lines_;
  eng::Ptr<CutComponent> cut_;
  // How the screen sets its knife up: poses the scene lacks are skipped; the blade rests at the
  // knife's centre (else at its own), and goes back there once more when armed; a pause before arming.
  bool skipMissingPoses_ = false;
  bool bladeAtKnifeCentre_ = false;
  bool recentreBladeOnArm_ = false;
  float armDelay_ = 0;
  // Guide lines as long as their cuts, drawn over every piece (else the picture's own length, at
  // their piece's depth).
  bool fitGuideLines_ = false;
  int generation_ = 0;  // counts food scenes, so a timer of a removed one changes nothing
  eng::Ptr<IdleHint> cutHint_;
  bool ended_ = false;

 private:
  void hintCut(int done);
};
