#pragma once
// Base of the screens where the player picks a category, then items of it from a strip of icons:
// the decoration screens and the ingredient choices. It adds the category list, the strip sliding
// in and out with the studio file's "showIcon" / "hideIcon" animations, the exchange of the strip's
// items when the category changes, a selection marker behind the chosen item, the click sound and
// the reset question.
//
// A screen fills `catagores_`, creates, sizes and adds `itemList_`, then calls creatIcon(0) and
// showCatagore(); it supplies freeClick for what a chosen item does.
#include <string>
#include <vector>

#include "BaseStepLayer.h"
#include "MyBaseAdapter.h"
#include "MyScollView.h"
#include "base/ptr.h"

class BaseDecorationLayer : public BaseStepLayer {
 public:
  static constexpr float kSlideTime = 0.5f;     // seconds of the strip sliding into view
  static constexpr float kSlideDistance = 400;  // points the strip slides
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
  virtual void freeClick(Orla::EventSprite* item, unsigned index, Orla::MyScollView* list) = 0;

  void touchEnd(eng::Widget* widget) override;
  void stopPrompt() override;
  void onEnterTransitionDidFinish() override;

  const std::vector<std::string>& getCatagores() const { return catagores_; }
  const std::string& getCurrentCatagore() const { return currentCatagore_; }
  Orla::MyScollView* getItemList() const { return itemList_.get(); }
  void setSelectMarker(eng::Node* marker) { selectMarker_ = marker; }
  eng::Node* getSelectMarker() const { return selectMarker_.get(); }

 protected:
  BaseDecorationLayer() = default;

  std::string showActionName_ = "showIcon";
  std::string hideActionName_ = "hideIcon";
  std::string resetBtnName_ = "btn_reset";
  std::string resetQuestion_ = "Are you sure you want to reset?";
  std::vector<std::string> catagores_;
  eng::Ptr<Orla::MyScollView> itemList_;
  std::string currentCatagore_;
  eng::Ptr<eng::Node> selectMarker_;

 private:
  void slideStripIn();
  // The strip's slide direction, (0, -1) for a vertical strip, else (1, 0), times the distance.
  eng::Vec2 slideIn() const;
};
