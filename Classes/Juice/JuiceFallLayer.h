#pragma once
// The juice's pouring step: the blended juice waits in the big cup; the player drags the cup over
// the serving glass and tips it. The juice in the cup sinks while the glass fills, the cup leaves,
// the filled glass jumps to the middle and a Next button leads, through an advert, to decorating.
//
// The scene "Juice/FallLayer.csb" holds "bigcup" (the cup) with its front "bigcupUp", "bowl" (the
// glass) and "bowlUp" (its front), "fallSprite" (the stream), "limit" (the pour area) and "finger".
#include <string>

#include "base/ptr.h"
#include "common/framework/IdleHint.h"
#include "common/toolkit/BaseMakeLayer.h"

namespace eng {
class Button;
class Scene;
}  // namespace eng

class JuiceFallLayer : public BaseMakeLayer {
  DYN_DECLARE_CLASS(JuiceFallLayer)

 public:
  static constexpr const char* kSceneFile = "Juice/FallLayer.csb";
  static constexpr const char* kNextPicture = "ui/tap/next_btn.png";
  static constexpr const char* kFlyInSound = "sound/general/ingredients_fly_in.mp3";
  static constexpr const char* kNextScreen = "JuiceDecorationLayer";
  static constexpr const char* kJuiceName = "flavorInBigCup";
  static constexpr int kNextZOrder = 100;
  static constexpr int kCelebrateZOrder = 10;
  static constexpr float kCupDelay = 0.3f;
  static constexpr float kCupIn = 1.25f;
  static constexpr float kPromptTime = 1.3f;
  static constexpr float kLiftDelay = 2;
  static constexpr float kLiftTime = 3;
  static constexpr float kStreamWiden = 0.8f;
  static constexpr float kPourTime = 6;
  static constexpr float kJuiceDrop = 260;
  static constexpr float kFillStart = -90;
  static constexpr float kStreamNarrow = 0.4f;
  static constexpr float kCupLeave = 0.4f;
  static constexpr float kPresentDelay = 0.7f;
  static constexpr float kGlassScale = 1.25f;
  static constexpr float kJumpTime = 1.2f;
  static constexpr float kJumpHeight = 200;
  static constexpr float kCelebrateTime = 1.8f;

  ~JuiceFallLayer() override;

  static JuiceFallLayer* create();
  static eng::Scene* createScene();

  bool init() override;
  void onEnterTransitionDidFinish() override;
  // The cup is over the glass: it waits to be tipped.
  void moveToTarget(VexComponent* sender, OperateListner* listener) override;
  void startFall(VexComponent* sender, OperateListner* listener) override;
  void fallEnd(VexComponent* sender, OperateListner* listener) override;
  IdleHint* getTipHint() const { return tipHint_.get(); }
  void touchEnd(eng::Widget* widget) override;

  eng::Button* getNextButton() const { return next_.get(); }
  DragFall* getPour() const { return pour_.get(); }
  bool isPouring() const { return pouring_; }

 protected:
  JuiceFallLayer() = default;

 private:
  void bringCup();
  void cupArrived();
  void presentGlass();
  void showNext();
  void openDecoration();

  eng::Ptr<eng::Button> next_;
  eng::Ptr<DragFall> pour_;
  eng::Ptr<IdleHint> tipHint_;
  eng::Ptr<IdleHint> nextHint_;  // presses on Next after a quiet spell once the glass is full
  eng::Vec2 cupPos_;
  bool pouring_ = false;
  bool poured_ = false;  // the pour has started once; a second tip changes nothing
  bool ended_ = false;
};
