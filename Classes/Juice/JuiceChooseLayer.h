#pragma once
// The juice's first screen: a strip of the twelve fruits. Tapping one makes it the flavour, the
// strip locks and slides away, and the screen the flavour needs (cutting, or tapping the berries
// into the bowl) takes over by itself.
#include <string>
#include <vector>

#include "common/framework/IdleHint.h"
#include "common/toolkit/BaseDecorationLayer.h"

namespace eng {
class Scene;
}

class JuiceChooseLayer : public BaseDecorationLayer {
  DYN_DECLARE_CLASS(JuiceChooseLayer)

  static constexpr const char* kSceneFile = "Juice/ChooseLayer.csb";
  static constexpr const char* kIconFolder = "PNG/juice/choosefruit/";
  static constexpr const char* kHighlight = "PNG/juice/choosefruit/bg_up.png";
  static constexpr const char* kChooseSound = "sound/choose.mp3";
  static constexpr const char* kFlyInSound = "sound/general/ingredients_fly_in.mp3";
  static constexpr const char* kChooseParticle = "particles/washEnd.plist";
  // The strip clips its icons to the tray's cream inside, clear of the rim at both ends where they
  // scroll out, and shows its fourth fruit only half: the cut one says there are more.
  static constexpr float kStripHeight = 99;
  static constexpr float kStripWidthInset = 70;  // the strip is this much narrower than icon_bg
  static constexpr float kStripMargin = 10;
  static constexpr float kStripSpace = 34;
  // Once the fruits are in, the strip slides a little way on and back: it moves under a finger.
  static constexpr float kNudgeDelay = 1.2f;
  static constexpr float kNudge = 40;
  static constexpr float kNudgeTime = 0.35f;
  static constexpr int kNudgeTag = 2701;
  static constexpr float kStripUp = 0.5f;    // the tray's "showIcon" rise
  static constexpr float kHideDelay = 1.0f;  // seconds after the tap
  static constexpr float kNextDelay = 2.0f;

  static JuiceChooseLayer* create();
  static eng::Scene* createScene();

  bool init() override;
  void onEnterTransitionDidFinish() override;
  // The fruit icons, whatever the category: there is only "flavor".
  std::vector<std::string> getIconPath(const std::string& category) override;
  void freeClick(Orla::EventSprite* item, unsigned index, Orla::MyScollView* list) override;
  // No button of this screen does anything (the shared ones have global handlers).
  void touchEnd(eng::Widget* widget) override;

  const std::vector<std::string>& getFruitIcons() const { return fruitIcons_; }
  // The finger that presses on the first fruit after a quiet spell, until one is chosen.
  IdleHint* getHint() const { return hint_.get(); }

 protected:
  JuiceChooseLayer() = default;

 private:
  void buildStrip();
  void nudgeStrip();
  void lockChoice(Orla::EventSprite* item, Orla::MyScollView* list);
  void celebrate(Orla::EventSprite* item);
  void openNext();
  void unlockChoice();
  void waitForChoice();

  std::vector<std::string> fruitIcons_;
  eng::Ptr<IdleHint> hint_;
};
