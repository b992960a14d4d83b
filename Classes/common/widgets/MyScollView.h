#pragma once
// The scrolling strip of item pictures: lays the adapter's items out in a row or a column, tells a
// scroll from a tap by the direction of the finger, and lets draggable items (MoveSprite) be pulled
// out of it into a drag layer drawn above the clipped content.
#include <vector>

#include "base/ptr.h"
#include "common/widgets/EventSprite.h"
#include "common/widgets/MyBaseAdapter.h"
#include "core/scene.h"
#include "ui/scroll_area.h"

namespace Orla {

class MyScollView : public eng::ScrollArea {
 public:
  static constexpr float kMoveDistance = 10;   // travel along the strip that makes a touch a scroll
  static constexpr float kDecideDistance = 8;  // travel before the direction of a gesture is judged
  static constexpr int kDragLayerZOrder = 20;

  static MyScollView* create(float width, float height);
  bool init(float width, float height);
  ~MyScollView() override;

  // Lays out the adapter's items; a null adapter only releases the old one.
  virtual void setAdapter(MyBaseAdapter* adapter);
  // Drops every item and the scroll position, then lays out `adapter`.
  void changeAdapter(MyBaseAdapter* adapter);
  void updateButton() { changeAdapter(adapter_.get()); }
  MyBaseAdapter* getAdapter() const { return adapter_.get(); }

  void setSpace(float space) { space_ = space; }
  void setMarginLeft(float m) { marginLeft_ = m; }
  void setMarginRight(float m) { marginRight_ = m; }
  void setMarginTop(float m) { marginTop_ = m; }
  void setMarginBottom(float m) { marginBottom_ = m; }
  float getSpace() const { return space_; }

  bool isVertical() const { return getDirection() == Direction::Vertical; }
  const std::vector<eng::Ptr<EventSprite>>& getItems() const { return items_; }
  EventSprite* getHeldItem() const { return held_; }
  eng::Node* getDragLayer() const { return dragLayer_.get(); }
  bool isMoved() const { return moved_; }

  bool onTouchBegan(eng::Touch* t) override;
  void onTouchMoved(eng::Touch* t) override;
  void onTouchEnded(eng::Touch* t) override;
  void onTouchCancelled(eng::Touch* t) override;

 protected:
  template <class T, class... Args>
  friend T* eng::createAutoreleased(Args&&... args);
  MyScollView() = default;
  // Keeps `adapter`, drops the old one and the old items; false for a null adapter.
  bool takeAdapter(MyBaseAdapter* adapter);
  // Binds the item's began / ended callbacks to this strip and keeps it.
  void adopt(EventSprite* item);
  // Whether the finger's travel from its start makes the touch a scroll.
  virtual bool travelIsScroll(eng::Vec2 travel) const;
  unsigned indexOf(EventSprite* item) const;
  bool dragging() const { return !dragLayer_->getChildren().empty(); }

  std::vector<eng::Ptr<EventSprite>> items_;
  bool moved_ = false;
  float space_ = 0;
  float marginLeft_ = 0, marginRight_ = 0, marginTop_ = 0, marginBottom_ = 0;
  eng::Ptr<MyBaseAdapter> adapter_;
  EventSprite* held_ = nullptr;     // one of items_
  eng::Ptr<eng::Touch> heldTouch_;  // the finger that went down on held_
  eng::Ptr<eng::Layer> dragLayer_;

 private:
  bool itemDown(EventSprite* item, eng::Touch* t);
  void itemUp(EventSprite* item, eng::Touch* t);
  void pullOut(EventSprite* item);
  void putBack(EventSprite* item);
  void letGoOrRelease(eng::Vec2 travel);
};

}  // namespace Orla
