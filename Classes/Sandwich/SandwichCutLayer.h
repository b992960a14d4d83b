#pragma once
// The sandwich's bread-cutting step: a plate with the toast slides in, a knife follows, and a
// blinking line shows where to cut. The player pushes the knife down the line; once it has gone
// 60 percent of the way the cut finishes by itself, the bread parts, and the decoration follows.
//
// "Sandwich/CutLayer.csb" holds "plate" (and the hint "finger", unused here). The bread scene
// "Sandwich/cutThing/whitebread.csb" holds "knife", the hint "line", the whole bread "bread0" and
// its halves "bread1" and "bread2"; its timeline poses "star" and "end" give the knife's stroke.
#include "base/ptr.h"
#include "common/framework/BaseStepLayer.h"

namespace eng {
class Scene;
}
class IdleHint;
class TouchLineComonent;

class SandwichCutLayer : public BaseStepLayer {
  DYN_DECLARE_CLASS(SandwichCutLayer)

 public:
  static constexpr const char* kSceneFile = "Sandwich/CutLayer.csb";
  static constexpr const char* kBreadFile = "Sandwich/cutThing/whitebread.csb";
  static constexpr const char* kFlyInSound = "sound/general/ingredients_fly_in.mp3";
  static constexpr const char* kCutSound = "sound/cut.mp3";
  static constexpr const char* kNextScreen = "SandwichDecorationLayer";
  static constexpr float kPlateIn = 1.25f;
  static constexpr float kKnifeIn = 1.1f;
  static constexpr float kBlink = 0.5f;
  static constexpr float kCutShare = 0.6f;
  static constexpr float kKnifeFinish = 0.3f;
  static constexpr float kPartDelay = 0.15f;
  static constexpr float kPartOffset = 15;
  static constexpr float kPartTime = 0.37f;
  static constexpr float kKnifeLeave = 0.8f;
  static constexpr float kPlateScale = 1.2f;
  static constexpr float kPlateGrow = 0.7f;
  static constexpr float kCelebrateTime = 1.8f;

  static SandwichCutLayer* create();
  static eng::Scene* createScene();

  bool init() override;
  void onEnterTransitionDidFinish() override;
  void touchEnd(eng::Widget* widget) override;

  // One knife move of `movement` (already along the stroke); what the knife's component reports.
  void onKnifeMove(eng::Vec2 movement);

  StudioLayer* getBreadLayer() const { return bread_.get(); }
  eng::Node* getFinger() const { return finger_.get(); }
  eng::Node* breadNode(const std::string& name) const;
  eng::Node* getKnife() const;
  TouchLineComonent* getKnifeComponent() const { return line_.get(); }
  eng::Vec2 getStartPoint() const { return start_; }
  eng::Vec2 getEndPoint() const { return end_; }
  bool isCut() const { return cut_; }
  IdleHint* getHint() const { return hint_.get(); }

 protected:
  SandwichCutLayer() = default;

 private:
  eng::Node* mainNode(const std::string& name) const;
  void knifeIn();
  void startCut();
  void partBread();
  void finish();
  void leave();

  eng::Ptr<eng::Node> finger_;
  eng::Ptr<StudioLayer> bread_;
  eng::Ptr<eng::Node> knife_;
  eng::Ptr<TouchLineComonent> line_;
  eng::Ptr<IdleHint> hint_;  // the finger pushing the knife down when the child does not
  eng::Vec2 start_, end_;
  bool cut_ = false;
  bool left_ = false;
};
