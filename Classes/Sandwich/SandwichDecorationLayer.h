#pragma once
// The sandwich's decoration step: the bottom slice lands on the plate, fillings of four categories
// fly onto it and can be moved and pinched inside the sandwich area; Next brings the top slice,
// pushed down onto the fillings, then a stick pushed down through it all. Finishing saves the
// sandwich picture, keeps the stick for the eating screen and the tray, and pushes the eating screen.
#include <string>

#include "BaseDecorationLayer.h"
#include "CheckBoxListView.h"
#include "base/ptr.h"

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
  static constexpr const char* kFlyInSound = "sound/general/ingredients_fly_in.mp3";
  static constexpr const char* kChooseSound = "sound/choose.mp3";
  static constexpr const char* kLandSound = "sound/general/decoration_others.mp3";
  static constexpr const char* kResetSound = "sound/7.reset.mp3";
  static constexpr const char* kSparkleSound = "sound/general/draw_success.mp3";
  static constexpr const char* kTastyVoice = "sound/Voice Over/tasty.mp3";
  static constexpr const char* kYummyVoice = "sound/Voice Over/yummy.mp3";
  static constexpr const char* kSparkle = "particles/decorateParticle.plist";
  static constexpr const char* kEatScreen = "SandwichEatLayer";
  static constexpr float kTopStopMin = 300;   // the top slice never stops lower than this
  static constexpr float kStickTravel = 60;   // how far the stick is pushed in
  static constexpr int kVoiceEvery = 8;

  static SandwichDecorationLayer* create();
  static eng::Scene* createScene();

  bool init() override;
  void onEnterTransitionDidFinish() override;
  void onExit() override;

  void select(eng::CheckBox* box, int index);
  void unSelect(eng::CheckBox* box, int index);
  std::vector<std::string> getIconPath(const std::string& category) override;
  Orla::MyBaseAdapter* createAdapter(const std::string& category) override;
  void freeClick(Orla::EventSprite* item, unsigned index, Orla::MyScollView* list) override;
  void touchEnd(eng::Widget* widget) override;
  void reset() override;
  void showbreadUp();
  void showStick();
  void addParicle(eng::Vec2 position);
  void showTouchPrompt();
  void stopPrompt() override;
  void playVoice();
  void finish();

  // The drag steps of the two closing stages, in the parent's space of the dragged node.
  void moveBreadUp(eng::Vec2 movement);
  void moveStick(eng::Vec2 movement);

  bool isFirstEntry() const { return firstEntry_; }
  int getVoiceCount() const { return voiceCount_; }
  float getTopStop() const { return topStop_; }
  eng::Vec2 getStickRest() const { return stickRest_; }
  CheckBoxListView& getCategoryList() { return boxes_; }
  void openEating();

 protected:
  SandwichDecorationLayer() = default;

 private:
  eng::Node* node(const std::string& name) const;
  void setInput(bool on);
  void placeFilling(Orla::EventSprite* item, const std::string& category, unsigned index);
  void flyStick(Orla::EventSprite* item, unsigned index);
  void stickArrived();
  Orla::MyScollView* makeStrip(eng::Node* bg);

  CheckBoxListView boxes_;
  eng::Ptr<Orla::MyScollView> firstList_;
  eng::Ptr<eng::ProgressBar> stick_;
  eng::Ptr<eng::Node> breadUp_;
  eng::Vec2 stickRest_;
  eng::Vec2 platePos_;
  float topStop_ = kTopStopMin;
  bool firstEntry_ = true;
  int voiceCount_ = 0;
  bool inputOff_ = false;
  bool topDone_ = false;
  bool stickDone_ = false;
};
