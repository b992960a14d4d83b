#pragma once
// Base of the screens where the player picks a category, then items of it from a strip of icons:
// the decoration screens and the ingredient choices. It adds the category list, the strip sliding
// in and out with the studio file's "showIcon" / "hideIcon" animations, the exchange of the strip's
// items when the category changes, a selection marker behind the chosen item, the click sound and
// the reset question.
//
// A screen fills `catagores_`, creates, sizes and adds `itemList_`, then calls creatIcon(0) and
// showCatagore(); it supplies freeClick for what a chosen item does.
//
// For the decoration screens it also keeps the category check boxes (select opens a category's
// strip, unselect closes it), brings in Next, Reset and the category bar with the categories
// popping in one after another, and offers the tap-on candies, the sprinkles, the sparkle, the
// spoken praise and the removal of a category's pieces by name.
#include <string>
#include <vector>

#include "base/ptr.h"
#include "common/framework/BaseStepLayer.h"
#include "common/toolkit/AddSprinkle.h"
#include "common/widgets/CheckBoxListView.h"
#include "common/widgets/MyBaseAdapter.h"
#include "common/widgets/MyScollView.h"

class BaseDecorationLayer : public BaseStepLayer {
 public:
  static constexpr float kSlideTime = 0.5f;     // seconds of the strip sliding into view
  static constexpr float kSlideDistance = 400;  // points the strip slides
  static constexpr float kButtonsDelay = 0.4f;  // after the entry, before Next and Reset come in
  static constexpr float kButtonsIn = 1.1f;
  static constexpr float kPopGap = 0.15f;  // between two categories popping in
  static constexpr float kPopTime = 0.3f;
  static constexpr float kCandyGrow = 0.2f;
  static constexpr int kVoiceEvery = 8;  // placed pieces per spoken praise
  static constexpr int kSparkleZOrder = 30;
  static constexpr const char* kFlyInSound = "sound/general/ingredients_fly_in.mp3";
  static constexpr const char* kSelectSound = "sound/select.mp3";
  static constexpr const char* kChooseSound = "sound/choose.mp3";
  static constexpr const char* kResetSound = "sound/7.reset.mp3";
  static constexpr const char* kTapSound = "sound/general/decoration_tap.mp3";
  static constexpr const char* kSprinkleSound = "sound/general/decoration_sprinkle.mp3";
  static constexpr const char* kTastyVoice = "sound/Voice Over/tasty.mp3";
  static constexpr const char* kYummyVoice = "sound/Voice Over/yummy.mp3";
  static const char* const kCategorySound;

  ~BaseDecorationLayer() override;

  // Plays the show animation; when it ends the strip slides into view.
  void showCatagore();
  // Plays the hide animation; hideEnd() runs when it ends.
  void hideCatagore();

  // A new adapter of getIconPath(category).
  virtual Orla::MyBaseAdapter* createAdapter(const std::string& category);
  // Shows the items of the category at `index` of the categories (out of view, ready to slide in).
  virtual void creatIcon(int index);
  // icon_category/C/C0.png ... for the pictures counted in icon_category/C.
  virtual std::vector<std::string> getIconPath(const std::string& category);
  virtual void showEnd() {}
  virtual void hideEnd() {}
  virtual void reset() {}
  // The strip's item click: the marker moves behind the item, the click sounds, then freeClick.
  virtual void catagoreClick(Orla::EventSprite* item, unsigned index, Orla::MyScollView* list);
  // What a chosen item does; decorationClick unless the screen says otherwise.
  virtual void freeClick(Orla::EventSprite* item, unsigned index, Orla::MyScollView* list);

  // A category's check box: its strip opens (with the candy and sprinkle tools put away) or closes.
  virtual void select(eng::CheckBox* box, int index);
  // The categories have popped in and the input is back: the screen waits for a first choice.
  virtual void controlsIn() {}
  virtual void unSelect(eng::CheckBox* box, int index);
  // The eating screen after Next; the gate runs it.
  virtual void openEating() {}

  // The hand and the pulsing "down" mark where the player taps or scatters.
  void showTouchPrompt();
  // Every kVoiceEvery-th call says "tasty" or "yummy".
  void playVoice();
  // A sparkle with its sound at a point in world space.
  void addParicle(eng::Vec2 position);

  void touchEnd(eng::Widget* widget) override;
  void stopPrompt() override;
  void onEnterTransitionDidFinish() override;

  bool isFirstEntry() const { return firstEntry_; }
  int getVoiceCount() const { return voiceCount_; }
  CheckBoxListView& getCategoryList() { return boxes_; }
  AddSprinkle* getSprinkleTool() const { return sprinkle_.get(); }

  const std::vector<std::string>& getCatagores() const { return catagores_; }
  const std::string& getCurrentCatagore() const { return currentCatagore_; }
  Orla::MyScollView* getItemList() const { return itemList_.get(); }
  // The ring around the chosen strip item; named "select_marker" so scripts can check it.
  void setSelectMarker(eng::Node* marker) {
    if (marker) marker->setName("select_marker");
    selectMarker_ = marker;
  }
  eng::Node* getSelectMarker() const { return selectMarker_.get(); }

 protected:
  BaseDecorationLayer() = default;

  // The scene's hand becomes the prompt, and a strip of `height` in "icon_bg" the item list.
  void setUpStripAndPrompt(float height, float widthInset = 25);
  // A horizontal strip of `height`, centred in `bg` and added to it.
  Orla::MyScollView* makeStrip(eng::Node* bg, float height, float widthInset = 25);
  // On entry: true on the first one, with the input held and the fly-in sound playing; on a return
  // (the eating screen closed) only Next shows again.
  bool firstArrival();
  // The check boxes of "ScrollView" open and close the categories (wired on entry).
  void useCategoryBoxes();
  // The categories are the children of "ScrollView", each shrunk to nothing until it pops in.
  void collectCategories();
  // After kButtonsDelay Next and Reset slide in, then the category bar, then the categories pop in
  // and the held input is given back.
  void bringInControls();
  void popCategories();
  // Removes every node of that name below "eatContainer".
  void removeNamed(const std::string& name);
  // Pushes the registered screen `className` above this one.
  void pushEatScreen(const char* className, float fadeSeconds);

  // The tap-on candies and the sprinkles land on candyParent(); null means there is nothing to
  // decorate. Tapping is caught on "eatContainer".
  virtual eng::Node* candyParent() const;
  void armCandy(const std::string& picture);
  void placeCandy(const std::string& picture, eng::Vec2 world);
  void chooseSprinkle(const std::vector<std::string>& pictures);
  // Takes the candy tap off "eatContainer".
  void disarmCandy();
  // An item of the strip on a screen with candies and sprinkles: item 0 takes the category's pieces
  // away (clearCategory, then every "<category>dec"); the others arm the candy tap, the sprinkles,
  // or placeChoice with the item's pictures.
  void decorationClick(Orla::EventSprite* item, unsigned index);
  virtual std::vector<std::string> decorationPictures(const std::string& /*category*/, int /*index*/) {
    return {};
  }
  virtual void clearCategory(const std::string& /*category*/) {}
  virtual void placeChoice(Orla::EventSprite* /*item*/, const std::string& /*category*/,
                           const std::vector<std::string>& /*pictures*/) {}

  std::string showActionName_ = "showIcon";
  std::string hideActionName_ = "hideIcon";
  std::string resetBtnName_ = "btn_reset";
  std::string resetQuestion_ = "Are you sure you want to reset?";
  std::vector<std::string> catagores_;
  eng::Ptr<Orla::MyScollView> itemList_;
  std::string currentCatagore_;
  eng::Ptr<eng::Node> selectMarker_;
  CheckBoxListView boxes_;
  bool firstEntry_ = true;
  int voiceCount_ = 0;
  // The screen has tap-on candies and sprinkles: choosing another category puts them away.
  bool candyTools_ = false;
  bool categoryBoxes_ = false;
  eng::Ptr<AddSprinkle> sprinkle_;

 private:
  void slideStripIn();
  // The strip's slide direction, (0, -1) for a vertical strip, else (1, 0), times the distance.
  eng::Vec2 slideIn() const;
};
