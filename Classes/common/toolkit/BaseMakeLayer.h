#pragma once
// Base of the making steps in which things are brought in, poured into a bowl (or jug, or glass)
// and optionally stirred. It works on the screen's scene through fixed node names, each optional:
// "bowl" (with its child "noshade"), "bowlUp" (the front rim, drawn above what is poured), "limit"
// (the drop area), "gravityPrompt", "down", "spoon" (with its child "mixing"), "mixLayer",
// "spoonLImit", "mixPrompt", "mixing", "mixing0", "mixEndPraticle"; key poses "pouring", "start",
// "mixPos", "mixing", "addPos".
//
// Flow: showBowl(); things arrive (showNode) and are made pourable (createDraOperate); each pour
// is drag -> in target (moveToTarget: bowl to "pouring") -> startFall -> fallEnd; when every pour
// has ended, the bowl goes to "mixPos" after 0.4 s and showSpoon() brings in the spoon; stirring
// runs the mixFrames_ sequence (2.4 s each, paused while the finger rests) and ends in mixEnd.
// Screens override startFall, fallEnd and touchEnd and call these versions first.
#include <string>
#include <vector>

#include "actions/action.h"
#include "base/ptr.h"
#include "common/framework/BaseStepLayer.h"

namespace eng {
class GridNode;
}
class DragFall;
class MoveHideShade;
class OperateListner;
class TimerChangeComponent;
class VexComponent;

class BaseMakeLayer : public BaseStepLayer {
 public:
  static constexpr int kGravityPromptTag = 987;
  static constexpr int kRippleTag = 2100;
  static constexpr int kMixActionTag = 2222;
  static constexpr int kBowlUpZOrder = 3;
  static constexpr int kBowlUpStirZOrder = 501;
  static constexpr float kMixDelayPerUnit = 2.4f;
  static const char* const kFlyInSound;

  ~BaseMakeLayer() override;

  void onEnter() override;
  void stopPrompt() override;
  virtual eng::Action* getMixAction() const { return mixAction_.get(); }
  virtual void setMixAction(eng::Action* action) { mixAction_ = action; }
  virtual void mixEnd(VexComponent* sender, OperateListner* listener);
  virtual void startFall(VexComponent* sender, OperateListner* listener);
  virtual void fallEnd(VexComponent* sender, OperateListner* listener);
  virtual void moveToTarget(VexComponent* sender, OperateListner* listener);
  virtual void showSpoon();
  void touchEnd(eng::Widget* widget) override;
  // Hooks around each stretch of stirring; nothing by default.
  virtual void scaleBowl() {}
  virtual void scaleBackBowl() {}

  // The bowl (and its rim) come in from the left.
  void showBowl();
  // The node flies in from `direction` (ActionHelper::ShowDirection) after `delay` seconds.
  void showNode(const std::string& name, int direction, float delay);
  // After `delay` seconds touch comes back on and the node (and "<name>bowl") leaves sideways.
  void hideThing(eng::Node* node, float delay);
  // Makes `node` pourable into the bowl and counts it; with a null node the pour is only made.
  DragFall* createDraOperate(eng::Node* node);
  // The bowl and its rim to their "pouring" / "start" poses in 0.3 s.
  void layerScale();
  void layerScaleBack();
  // The finger prompt shows the way from the things to the bowl, forever.
  void showAddPrompt();
  // Each named sprite becomes a window: a copy named "inner" shows only inside its outline.
  void changeNodeToClipping(const std::vector<std::string>& names);

  bool getIsFalling() const { return isFalling_; }
  int getFallCount() const { return fallCount_; }
  int getFallTotal() const { return fallTotal_; }
  MoveHideShade* getSpoonDrag() const { return spoonDrag_.get(); }
  TimerChangeComponent* getMixTimer() const { return mixTimer_.get(); }
  eng::GridNode* getMixGrid() const { return mixGrid_.get(); }
  eng::Node* getGravityPrompt() const { return gravityPrompt_.get(); }

 protected:
  BaseMakeLayer() = default;

  // Runs the node's key pose `pose` over `duration`; false when the node or the pose is missing.
  bool runPose(const std::string& nodeName, const std::string& pose, float duration);
  bool runPose(const std::string& nodeName, const std::string& pose, float duration, eng::FiniteAction* then);
  bool hasPose(const std::string& nodeName, const std::string& pose) const;

  eng::Ptr<eng::Action> mixAction_;
  eng::Ptr<MoveHideShade> spoonDrag_;
  eng::Ptr<TimerChangeComponent> mixTimer_;
  eng::Vec2 spoonCheckPoint_{0.2f, 0.2f};
  std::vector<std::string> mixFrames_;
  bool isFalling_ = false;
  int fallCount_ = 0;
  int fallTotal_ = 0;
  eng::Ptr<eng::Node> gravityPrompt_;
  eng::Ptr<eng::GridNode> mixGrid_;

 private:
  void onDragInTarget(DragFall* pour, VexComponent* drag, OperateListner* listener);
  void showGravityPrompt(DragFall* pour);
  void onSpoonInBowl(OperateListner* listener);
  void armStirring();
  void stir();
  void pauseStirring();
  eng::Node* sceneMixing() const;

  OperateListner* spoonInBowl_ = nullptr;  // held by spoonDrag_'s listener list
  bool mixActionStarted_ = false;
};
