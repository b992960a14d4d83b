#pragma once
// The salad's first screen: a shelf of the fourteen ingredients pops in row by row, a basket flies
// in, and the player drags ingredients into the basket. Three or more bring the Next button; all
// fourteen leave by themselves. The choice is stored on leaving, and the cutting screen follows,
// or the bowl-drop screen when nothing picked needs cutting.
#include <string>
#include <vector>

#include "base/math.h"
#include "common/framework/IdleHint.h"
#include "common/toolkit/BaseDecorationLayer.h"
#include "common/toolkit/MoveSprite.h"
#include "common/widgets/MyBaseAdapter.h"

namespace eng {
class Scene;
class Sprite;
}  // namespace eng

namespace Orla {
class MyGridView;
}

// The shelf's items: draggable pictures that glide back unless released inside the drop rect.
class SaladAdapter : public Orla::MyBaseAdapter {
 public:
  static SaladAdapter* create(const std::vector<std::string>& paths);

  Orla::EventSprite* getItem(unsigned index) override;

  void setCurrentcategory(const std::string& category) { category_ = category; }
  const std::string& getCurrentcategory() const { return category_; }
  void setRect(const eng::Rect& rect) { rect_ = rect; }
  const eng::Rect& getRect() const { return rect_; }

 protected:
  template <class T, class... Args>
  friend T* eng::createAutoreleased(Args&&... args);
  SaladAdapter() = default;

 private:
  std::string category_;
  eng::Rect rect_;  // world space
};

class SaladChooseLayer : public BaseDecorationLayer {
  DYN_DECLARE_CLASS(SaladChooseLayer)

  static constexpr const char* kSceneFile = "Salad/ChooseLayer.csb";
  static constexpr const char* kIconFolder = "PNG/salad/1/";
  static constexpr const char* kBasketMask = "PNG/salad/1/basket_mask.png";
  static constexpr const char* kFlyInSound = "sound/general/ingredients_fly_in.mp3";
  static constexpr const char* kBoxSound = "sound/box.mp3";
  static constexpr const char* kAddSound = "sound/add.mp3";
  static constexpr const char* kNextButton = "btn_next";
  static constexpr float kShelfWidth = 574, kShelfHeight = 574;
  static constexpr float kItemWidth = 178, kItemHeight = 137;
  static constexpr unsigned kColumns = 3;
  static constexpr float kItemSpace = 10;
  static constexpr float kShelfRaise = 79;  // the grid sits this far above the shelf's centre
  static constexpr float kShelfIn = 0.9f;
  static constexpr float kRowDelay = 0.3f;
  static constexpr float kPopTime = 0.7f;
  static constexpr float kPopJump = 50;
  static constexpr float kBasketDelay = 2.5f;  // after entry
  static constexpr float kBasketIn = 1.25f;
  static constexpr float kHintTime = 1.3f;
  static constexpr float kReturnTime = 0.2f;  // the floating copy back to the shelf
  static constexpr size_t kNextAt = 3;        // picked ingredients that bring the Next button
  static constexpr float kNextIn = 1.1f;
  static constexpr float kMaskThreshold = 0.01f;
  static constexpr float kMaskScale = 0.98f;
  static constexpr float kBgWidth = 573, kBgHeight = 406;
  static constexpr float kBgX = -120, kBgY = 103.87f;  // in the basket's space
  static constexpr float kDropStartY = 245.02f;
  // The picks heap up in the basket in rows of four and three (staggered), each row a little
  // higher and behind the one before, the first half behind the front rim: every pick stays at
  // least half seen. Measured in the basket's space; the front's top edge follows basket_up's cut.
  static constexpr float kLipTop = 150;
  static constexpr float kInBasketScale = 0.6f;
  static constexpr float kRowRise = 36;
  static constexpr float kAboveLip = 6;  // the first row's centre above the rim's top edge
  static constexpr float kJitter = 6;    // a random nudge each way, so no two heaps look alike
  static constexpr float kDropTime = 0.6f;
  static constexpr float kAllInDelay = 0.6f;
  static constexpr float kLeaveGrow = 1.25f;
  static constexpr float kLeaveTime = 1.0f;
  static constexpr float kLeaveJump = 200;
  static constexpr float kCelebrateTime = 1.8f;

  static SaladChooseLayer* create();
  static eng::Scene* createScene();
  ~SaladChooseLayer() override;

  bool init() override;
  void onEnterTransitionDidFinish() override;
  Orla::MyBaseAdapter* createAdapter(const std::string& category) override;
  void creatIcon(int index) override;
  void freeClick(Orla::EventSprite* icon, unsigned index, Orla::MyScollView* list) override;
  void touchEnd(eng::Widget* widget) override;
  void gotoNext();

  const std::vector<std::string>& getPicked() const { return picked_; }
  // Where pick `index` (0 for the first) lands in a basket `basketWidth` wide, in the basket's
  // space, for a picture `item` (scaled by kInBasketScale) with anchor (0, 0.3); and its row.
  static eng::Vec2 basketSpot(size_t index, float basketWidth, eng::Size item);
  static int basketRow(size_t index);
  bool isLeaving() const { return leaving_; }
  eng::Node* getBasketClip() const { return basketClip_.get(); }
  Orla::MyGridView* getShelfList() const;
  IdleHint* getIdleHint() const { return hint_.get(); }

 protected:
  SaladChooseLayer() = default;

 private:
  void buildShelf();
  void popItemsIn();
  void bringBasket();
  void basketArrived();
  void hintNextPick();
  void dragMoved(Orla::EventSprite* icon, eng::Touch* touch);
  void dragOutside(Orla::EventSprite* icon);
  void resetIcon(Orla::EventSprite* icon);
  eng::Node* basketClip();
  void changeScene();

  eng::Ptr<eng::Sprite> tempSprite_;
  std::vector<std::string> picked_;
  eng::Ptr<eng::Node> basketClip_;
  bool leaving_ = false;
  eng::Ptr<IdleHint> hint_;
};
