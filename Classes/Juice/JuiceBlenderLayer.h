#pragma once
// The juice's blending step: the ice and then the fruit bowl fly in one after the other; the player
// drags each over the jug and tips it, and the cubes and pieces fall into the jug under physics.
// The lid is dragged onto the jug, the blender rises, and the player holds the button
// until the juice is blended: the blending only advances while the finger stays on it (12 s in all).
// Then the jug grows, a celebration, and the pouring screen follows.
//
// The scene "Juice/BlenderLayer.csb" holds "blender" (the base) with "cup" (the jug), "cupUp" (its
// front), "container" (the contents area) and "btn"; "lid" (with the key pose "pouring": its place
// on the jug), "limit" (the drop area above the jug), "ice" (with the cubes "ice0".."ice3"),
// "fruit" (with its front "fruitBowlUp") and the prompt "finger". The fruit pieces come from
// "Juice/fallFruit/F.csb" (F the flavour): the children of its "bowl" node.
#include <string>
#include <vector>

#include "base/ptr.h"
#include "common/ads/AdvertFreeze.h"
#include "common/framework/IdleHint.h"
#include "common/toolkit/BaseMakeLayer.h"

namespace eng {
class Scene;
}
class TouchMoveComponent;
class TouchNodeComponent;

class JuiceBlenderLayer : public BaseMakeLayer {
  DYN_DECLARE_CLASS(JuiceBlenderLayer)

 public:
  static constexpr const char* kSceneFile = "Juice/BlenderLayer.csb";
  static constexpr const char* kFruitFolder = "Juice/fallFruit/";
  static constexpr const char* kFlyInSound = "sound/general/ingredients_fly_in.mp3";
  static constexpr const char* kBlenderSound = "sound/Food blender running.mp3";
  static constexpr const char* kFallingIce = "Juice/PNG/juice_4/blender_ice%d.png";
  static constexpr const char* kJugStencil = "PNG/juice/2/blender_shadow.png";
  static constexpr const char* kBlendIce = "PNG/juice/2/ice1.png";
  static constexpr const char* kNextScreen = "JuiceFallLayer";
  static constexpr int kIdleActionTag = 10101;
  static constexpr int kIceCount = 4;
  // The cubes in the jug ("jug_ice0".."jug_ice3") and where each lands, in fractions of the jug's
  // contents area: two on the floor, two leaning on them.
  static constexpr const char* kIceInJug = "jug_ice%d";
  static constexpr float kIceLanding[kIceCount][2] = {
      {0.29f, 0.2f}, {0.53f, 0.2f}, {0.33f, 0.4f}, {0.57f, 0.4f}};
  static constexpr float kFlyInTime = 1.25f;
  static constexpr float kNextThingDelay = 0.9f;
  static constexpr float kPromptTime = 1.3f;
  static constexpr float kBowlTipTime = 0.8f;
  static constexpr float kBowlTipAngle = -100;
  static constexpr float kFruitPourTime = 2.7f;
  static constexpr float kIceGap = 0.3f;
  static constexpr float kIceFallTime = 0.7f;
  static constexpr float kIcePourTime = 1.7f;
  static constexpr float kLeaveTime = 0.8f;
  static constexpr float kRiseWait = 2;
  static constexpr float kRiseTime = 10;
  static constexpr float kIdleDelay = 1;
  static constexpr float kEndTime = 1;  // the full jug grows and jumps to the middle
  static constexpr float kEndScale = 1.25f;
  static constexpr float kBlendRise = 120;  // how far the blender rises once the lid is on
  static constexpr float kLidReach = 0.4f;  // how far down the jug a dropped lid still goes on
  static constexpr float kLidInTime = 1.0f;
  static constexpr float kCelebrateTime = 1.8f;
  static constexpr float kPageTurnTime = 1.8f;

  static JuiceBlenderLayer* create();
  static eng::Scene* createScene();
  ~JuiceBlenderLayer() override;

  bool init() override;
  void onEnterTransitionDidFinish() override;
  void onExit() override;
  // Brings in the container `name` ("ice" or "fruit") and makes it pourable when it arrives.
  void showFallThing(const std::string& name);
  // The container is over the jug: it waits to be tipped.
  void moveToTarget(VexComponent* sender, OperateListner* listener) override;
  void startFall(VexComponent* sender, OperateListner* listener) override;
  void fallEnd(VexComponent* sender, OperateListner* listener) override;
  IdleHint* getTipHint() const { return tipHint_.get(); }
  // The fruit bowl has no prompt of its own: after a quiet spell this finger shows the way from it
  // to the pouring area, until it is over the jug.
  IdleHint* getDragHint() const { return dragHint_.get(); }
  // Everything is in the jug: the lid comes in to be dragged onto it.
  void showLid();
  // The blend button is held / let go.
  void touchDown(VexComponent* sender, OperateListner* listener);
  void touchUp(VexComponent* sender, OperateListner* listener);
  // The juice is blended: the jug grows and jumps to the middle, then the pouring screen.
  void blendAllEnd();
  void touchEnd(eng::Widget* widget) override;

  const std::vector<std::string>& getFallThings() const { return fallThings_; }
  const std::vector<eng::Ptr<eng::Node>>& getBlendNodes() const { return blendNodes_; }
  int getBlenderSound() const { return blenderSound_; }
  bool isBlending() const { return blending_; }
  bool isBlendEnded() const { return ended_; }
  TouchMoveComponent* getLidDrag() const { return lidDrag_.get(); }
  TouchNodeComponent* getButtonTouch() const { return btnTouch_.get(); }
  // The ice shown melting in the jug during the blend; null before it.
  eng::Node* getMeltingIce() const { return meltingIce_.get(); }

 protected:
  JuiceBlenderLayer() = default;

 private:
  bool isHeld(eng::Node* piece) const;
  void buildJugWalls();
  void addFruitPieces(eng::Node* bowl, const std::string& name);
  void pourIce(VexComponent* pour);
  void pourFruit(eng::Node* bowl, VexComponent* pour);
  void lidDropped();
  eng::Rect lidTarget();
  void setUpBlend();
  void showButtonPrompt();
  void stopBlenderSound();
  void openPouring();

  std::vector<std::string> fallThings_;
  std::vector<std::string> mixPaths_;
  std::vector<eng::Ptr<eng::Node>> blendNodes_;
  AdvertFreeze advertFreeze_;
  std::vector<eng::Ptr<eng::Node>> heldPieces_;  // fruit pieces still resting in the bowl
  std::vector<eng::Ptr<eng::Node>> retired_;     // the jug's old contents, kept until the screen goes
  eng::Ptr<TouchMoveComponent> lidDrag_;
  eng::Ptr<IdleHint> tipHint_;
  eng::Ptr<IdleHint> dragHint_;
  eng::Ptr<eng::Node> meltingIce_;
  std::vector<eng::Ptr<eng::Node>> pourEnded_;  // containers whose pour has ended
  eng::Ptr<TouchNodeComponent> btnTouch_;
  int blenderSound_ = -1;
  bool blending_ = false;  // the finger is on the button
  bool ended_ = false;
};
