#pragma once
// The sandwich's decoration step: the bottom slice lands on the plate, fillings of four categories
// fly onto it and can be moved and pinched inside the sandwich area; Next brings the top slice,
// pushed down onto the fillings, then a stick pushed down through it all. Finishing saves the
// sandwich picture, keeps the stick for the eating screen and the tray, and pushes the eating screen.
#include <string>

#include "base/ptr.h"
#include "common/toolkit/BaseDecorationLayer.h"

class IdleHint;
namespace eng {
class CheckBox;
class Scene;
class ProgressBar;
}  // namespace eng

class SandwichDecorationLayer : public BaseDecorationLayer {
  DYN_DECLARE_CLASS(SandwichDecorationLayer)

 public:
  static constexpr const char* kSceneFile = "Sandwich/DecorationLayer.csb";
  static constexpr const char* kHighlight = "ui/dec/bg_up.png";
  static constexpr const char* kEntryVoice = "sound/Voice Over/decoration page.mp3";
  static constexpr const char* kLandSound = "sound/general/decoration_others.mp3";
  static constexpr const char* kEatScreen = "SandwichEatLayer";
  static constexpr float kTopStopMin = 300;  // the top slice never stops lower than this
  static constexpr float kStickTravel = 60;  // how far the stick is pushed in
  static constexpr float kStripHeight = 93;
  static constexpr float kRingWidth = 110;  // an icon (90) and the strip's margin (10) each side

  static SandwichDecorationLayer* create();
  static eng::Scene* createScene();

  bool init() override;
  void onEnterTransitionDidFinish() override;

  std::vector<std::string> getIconPath(const std::string& category) override;
  Orla::MyBaseAdapter* createAdapter(const std::string& category) override;
  void freeClick(Orla::EventSprite* item, unsigned index, Orla::MyScollView* list) override;
  void touchEnd(eng::Widget* widget) override;
  void reset() override;
  void showbreadUp();
  void showStick();
  void finish();

  // The drag steps of the two closing stages, in the parent's space of the dragged node.
  void moveBreadUp(eng::Vec2 movement);
  void moveStick(eng::Vec2 movement);

  float getTopStop() const { return topStop_; }
  eng::Vec2 getStickRest() const { return stickRest_; }
  IdleHint* getStickHint() const { return stickHint_.get(); }
  void openEating() override;

 protected:
  SandwichDecorationLayer() = default;

 private:
  void placeFilling(Orla::EventSprite* item, const std::string& category, unsigned index);
  // A filling flying from `from` (world) to its landing spot; `chosen` from the strip (the voice).
  void placeFilling(eng::Vec2 from, const std::string& category, unsigned index, bool chosen);
  // The meat the child fried, laid on the bottom slice when it has landed.
  void layFriedFilling();
  unsigned fillingCount() const;
  void flyStick(Orla::EventSprite* item, unsigned index);
  void stickArrived();
  // After a quiet spell the finger shows where to act in the stick stage (`world`).
  void waitForStick(eng::Vec2 world);

  eng::Ptr<Orla::MyScollView> firstList_;
  eng::Ptr<eng::ProgressBar> stick_;
  eng::Ptr<IdleHint> stickHint_;
  eng::Ptr<eng::Node> breadUp_;
  eng::Vec2 stickRest_;
  eng::Vec2 platePos_;
  float topStop_ = kTopStopMin;
  bool topDone_ = false;
  bool stickDone_ = false;
  unsigned flying_ = 0;  // fillings still in the air
};
