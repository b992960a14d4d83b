#pragma once
// The juice's decoration step: the poured glass stands in its holder, and the player opens one
// category at a time from the check boxes of "ScrollView". Cup sleeves, straws and fruit slices fly
// onto the glass's slots "cupDec", "strawDec", "fruitDec" and are kept in JuiceFoodData for the
// eating screen and the tray; candies are tapped onto the glass and sprinkles scattered over it
// (both clipped to the glass outline, not kept). Next opens the eating screen, pushed on top of
// this one through an advert; coming back shows only the Next button again.
#include <string>
#include <vector>

#include "BaseDecorationLayer.h"
#include "CheckBoxListView.h"
#include "base/ptr.h"

namespace eng {
class CheckBox;
class Scene;
class Sprite;
}  // namespace eng
class AddSprinkle;

class JuiceDecorationLayer : public BaseDecorationLayer {
  DYN_DECLARE_CLASS(JuiceDecorationLayer)

 public:
  static constexpr const char* kSceneFile = "Juice/DecorationLayer.csb";
  static constexpr const char* kHighlight = "PNG/juice/4/select.png";  // fits the strip whole
  static constexpr const char* kFlyInSound = "sound/general/ingredients_fly_in.mp3";
  static constexpr const char* kSelectSound = "sound/select.mp3";
  static constexpr const char* kChooseSound = "sound/choose.mp3";
  static constexpr const char* kResetSound = "sound/7.reset.mp3";
  static constexpr const char* kTapSound = "sound/general/decoration_tap.mp3";
  static constexpr const char* kSprinkleSound = "sound/general/decoration_sprinkle.mp3";
  static constexpr const char* kSparkleSound = "sound/general/draw_success.mp3";
  static constexpr const char* kTastyVoice = "sound/Voice Over/tasty.mp3";
  static constexpr const char* kYummyVoice = "sound/Voice Over/yummy.mp3";
  static constexpr const char* kSparkle = "particles/decorateParticle.plist";
  static constexpr const char* kEatScreen = "JuiceEatLayer";
  static constexpr float kStripWidthInset = 25;
  static constexpr float kStripHeight = 116;  // room for the highlight around an icon
  static constexpr float kStripSpace = 20;
  static constexpr float kStripMargin = 10;
  static constexpr float kHolderIn = 1.25f;
  static constexpr float kShadowFade = 0.3f;
  static constexpr float kButtonsDelay = 0.4f;
  static constexpr float kButtonsIn = 1.1f;
  static constexpr float kPopGap = 0.15f;
  static constexpr float kPopTime = 0.3f;
  static constexpr float kStrawGrow = 1.4f;
  static constexpr float kStrawHandOver = 0.9f;
  static constexpr float kStrawJump = 1.4f;
  static constexpr float kStrawHeight = 400;
  static constexpr float kFlyTime = 0.96f;
  static constexpr float kCupHeight = 200;
  static constexpr float kFruitHeight = 300;
  static constexpr float kFlyStartScale = 0.2f;
  static constexpr float kCandyGrow = 0.2f;
  static constexpr int kVoiceEvery = 8;
  static constexpr int kSparkleZOrder = 30;
  static constexpr float kFadeSeconds = 0.8f;

  static JuiceDecorationLayer* create();
  static eng::Scene* createScene();

  bool init() override;
  void onEnterTransitionDidFinish() override;
  void onExit() override;

  void select(eng::CheckBox* box, int index);
  void unSelect(eng::CheckBox* box, int index);
  Orla::MyBaseAdapter* createAdapter(const std::string& category) override;
  void freeClick(Orla::EventSprite* item, unsigned index, Orla::MyScollView* list) override;
  void showTouchPrompt();
  void stopPrompt() override;
  void playVoice();
  void addParicle(eng::Vec2 position);
  void reset() override;
  void touchEnd(eng::Widget* widget) override;

  bool isFirstEntry() const { return firstEntry_; }
  int getVoiceCount() const { return voiceCount_; }
  AddSprinkle* getSprinkleTool() const { return sprinkle_.get(); }
  eng::Sprite* getGlass() const { return glass_.get(); }
  CheckBoxListView& getCategoryList() { return boxes_; }
  // The continuation the advert gate runs after Next (the eating screen is pushed).
  void openEating();

 protected:
  JuiceDecorationLayer() = default;

 private:
  eng::Node* node(const std::string& name) const;
  void setInput(bool on);
  void popCategories();
  void armCandy(const std::vector<std::string>& pictures);
  void placeCandy(const std::string& picture, eng::Vec2 world);
  void chooseSprinkle(const std::vector<std::string>& pictures);
  void flyStraw(Orla::EventSprite* item, const std::string& picture);
  // Cup sleeve or fruit slice: flies from the item to the slot and is stored there.
  void flyToSlot(Orla::EventSprite* item, const std::string& picture, const std::string& category, float height);
  void landed(eng::Sprite* flyer, const std::string& category);
  void disarmGlass();
  void removeNamed(const std::string& name);

  bool firstEntry_ = true;
  int voiceCount_ = 0;
  eng::Ptr<AddSprinkle> sprinkle_;
  eng::Ptr<eng::Sprite> glass_;
  CheckBoxListView boxes_;
  bool inputOff_ = false;  // this screen switched the touch input off
};
