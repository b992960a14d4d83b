#pragma once
// The berry step, in place of cutting for the fruits that need no knife (blueberry, grape): a
// container of berries stands beside the bowl, each tap shakes one portion out of it into the bowl,
// and when the container is empty the bowl jumps to the middle and the blender takes over.
//
// The scene "Juice/cutLayer/F.csb" (F the flavour) holds "bowl" (its direct children are the
// berries, revealed in child order, plus the front wall "bowlUp"), "bowl_shadow", "foodContainer"
// (its children named with "food" are the portions, "food0", "food1" ...), the tap marker "chick_2",
// the particle system "particle" and the prompt "finger".
#include <string>
#include <vector>

#include "base/ptr.h"
#include "common/framework/BaseStepLayer.h"
#include "common/framework/IdleHint.h"

namespace eng {
class Scene;
}
class TouchNodeComponent;

class JuiceTouchFallLayer : public BaseStepLayer {
  DYN_DECLARE_CLASS(JuiceTouchFallLayer)

 public:
  static constexpr const char* kSceneFolder = "Juice/cutLayer/";
  static constexpr const char* kFlyInSound = "sound/general/ingredients_fly_in.mp3";
  static constexpr const char* kTapSound = "sound/add.mp3";
  static constexpr const char* kNextScreen = "JuiceBlenderLayer";
  static constexpr float kFlyInTime = 0.9f;
  static constexpr float kContainerDelay = 0.3f;  // the container follows the bowl
  static constexpr float kShadowFade = 0.3f;
  static constexpr float kFirstBerryDelay = 0.9f;  // after the tap
  static constexpr float kBerryGap = 0.2f;
  static constexpr float kLeaveTime = 0.8f;
  static constexpr float kBowlScale = 1.25f;
  static constexpr float kBowlJumpHeight = 200;
  static constexpr float kCelebrateTime = 1.8f;
  static constexpr int kCelebrateZOrder = 10;

  static JuiceTouchFallLayer* create();
  // The screen as the developer list and --screen open it: with the chosen fruit, or, when that
  // fruit is cut rather than poured, with the first berry (which then becomes the chosen fruit).
  static JuiceTouchFallLayer* createByName();
  static eng::Scene* createScene();
  // "Juice/cutLayer/" + flavour + ".csb"
  static std::string scenePath();

  bool init() override;
  void onEnterTransitionDidFinish() override;
  void touchEnd(eng::Widget* widget) override;
  // The container is empty: the bowl jumps to the middle, a celebration, then the blender.
  virtual void fallEnd();

  int getTapCount() const { return tapCount_; }
  int getPortionCount() const { return portionCount_; }
  bool isPouring() const { return pouring_; }
  TouchNodeComponent* getTapComponent() const { return tap_.get(); }
  // After the first portion the prompt is gone: this finger presses on the container after a
  // quiet spell while more portions wait to be tapped out.
  IdleHint* getHint() const { return hint_.get(); }

 protected:
  JuiceTouchFallLayer() = default;

 private:
  void flyIn();
  void startTapPrompt();
  void onTap();
  void portionPoured(int portion);
  void openBlender();

  eng::Ptr<TouchNodeComponent> tap_;
  eng::Ptr<IdleHint> hint_;
  eng::Vec2 bowlPos_;
  eng::Vec2 containerPos_;
  int tapCount_ = 0;
  int portionCount_ = 0;  // c: the container's portions, counted when the tap prompt starts
  bool pouring_ = false;
  bool ended_ = false;
};
