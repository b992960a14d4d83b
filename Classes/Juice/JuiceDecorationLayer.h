#pragma once
// The juice's decoration step: the poured glass stands in its holder, and the player opens one
// category at a time from the check boxes of "ScrollView". Cup sleeves, straws and fruit slices fly
// onto the glass's slots "cupDec", "strawDec", "fruitDec" and are kept in JuiceFoodData for the
// eating screen and the tray; candies are tapped onto the glass and sprinkles scattered over it
// (both clipped to the glass outline, not kept). Next opens the eating screen, pushed on top of
// this one through an advert; coming back shows only the Next button again.
#include <string>
#include <vector>

#include "base/ptr.h"
#include "common/framework/IdleHint.h"
#include "common/toolkit/BaseDecorationLayer.h"

namespace eng {
class Scene;
class Sprite;
}  // namespace eng

class JuiceDecorationLayer : public BaseDecorationLayer {
  DYN_DECLARE_CLASS(JuiceDecorationLayer)

 public:
  static constexpr const char* kSceneFile = "Juice/DecorationLayer.csb";
  static constexpr const char* kHighlight = "PNG/juice/4/select.png";  // fits the strip whole
  static constexpr const char* kEatScreen = "JuiceEatLayer";
  static constexpr float kStripWidthInset = 50;  // the strip clips its icons inside the tray's rim
  static constexpr float kStripHeight = 116;     // room for the highlight around an icon
  static constexpr float kHolderIn = 1.25f;
  static constexpr float kShadowFade = 0.3f;
  static constexpr float kStrawGrow = 1.4f;
  static constexpr float kStrawHandOver = 0.9f;
  static constexpr float kStrawJump = 1.4f;
  static constexpr float kStrawHeight = 400;
  static constexpr float kFlyTime = 0.96f;
  static constexpr float kCupHeight = 200;
  static constexpr float kFruitHeight = 300;
  static constexpr float kFlyStartScale = 0.2f;
  static constexpr float kFadeSeconds = 0.8f;

  static JuiceDecorationLayer* create();
  static eng::Scene* createScene();

  bool init() override;
  void onEnterTransitionDidFinish() override;

  Orla::MyBaseAdapter* createAdapter(const std::string& category) override;
  void reset() override;
  void touchEnd(eng::Widget* widget) override;

  eng::Sprite* getGlass() const { return glass_.get(); }
  // The continuation the advert gate runs after Next (the eating screen is pushed).
  void openEating() override;
  void select(eng::CheckBox* box, int index) override;
  // The finger that presses on the first category after a quiet spell, until one is opened.
  IdleHint* getHint() const { return hint_.get(); }

 protected:
  JuiceDecorationLayer() = default;
  eng::Node* candyParent() const override;
  void controlsIn() override;
  std::vector<std::string> decorationPictures(const std::string& category, int index) override;
  void clearCategory(const std::string& category) override;
  void placeChoice(Orla::EventSprite* item, const std::string& category,
                   const std::vector<std::string>& pictures) override;

 private:
  void flyStraw(Orla::EventSprite* item, const std::string& picture);
  // Cup sleeve or fruit slice: flies from the item to the slot and is stored there.
  void flyToSlot(Orla::EventSprite* item, const std::string& picture, const std::string& category,
                 float height);
  void landed(eng::Sprite* flyer, const std::string& category);

  eng::Ptr<eng::Sprite> glass_;
  eng::Ptr<IdleHint> hint_;
};
