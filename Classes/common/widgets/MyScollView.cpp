#include "common/widgets/MyScollView.h"

#include <algorithm>
#include <cmath>

#include "base/math.h"
#include "events/touch.h"

namespace Orla {

MyScollView* MyScollView::create(float width, float height) {
  return eng::createAutoreleased<MyScollView>(width, height);
}

bool MyScollView::init(float width, float height) {
  if (!eng::ScrollArea::init(eng::Size(width, height), eng::Layer::create())) return false;
  setIgnoreAnchorPointForPosition(false);
  dragLayer_ = eng::Layer::create();
  addOwnChild(dragLayer_.get(), kDragLayerZOrder);
  return true;
}

MyScollView::~MyScollView() {
  // Items may outlive the strip (a screen can hold one); their callbacks point at it.
  for (auto& item : items_) {
    item->beganCallback = nullptr;
    item->endedCallback = nullptr;
    item->backCallback = nullptr;
  }
}

bool MyScollView::takeAdapter(MyBaseAdapter* adapter) {
  eng::Ptr<MyBaseAdapter> keep(adapter);  // the new one may be the old one
  adapter_ = adapter;
  if (!adapter) return false;
  adapter->setMyScollView(this);
  held_ = nullptr;
  heldTouch_.reset();
  items_.clear();
  return true;
}

void MyScollView::adopt(EventSprite* item) {
  items_.emplace_back(item);
  item->beganCallback = [this](EventSprite* s, int, eng::Touch* t) { return itemDown(s, t); };
  item->endedCallback = [this](EventSprite* s, int, eng::Touch* t) { itemUp(s, t); };
}

void MyScollView::setAdapter(MyBaseAdapter* adapter) {
  if (!takeAdapter(adapter)) return;
  float widest = 0, tallest = 0;
  for (unsigned i = 0, n = adapter->getCount(); i < n; ++i) {
    EventSprite* item = adapter->getItem(i);
    if (!item) continue;  // a picture that could not be loaded has no item
    adopt(item);
    widest = std::max(widest, item->getContentSize().width);
    tallest = std::max(tallest, item->getContentSize().height);
  }
  eng::Size view = getViewSize();
  eng::Size content;
  if (isVertical()) {
    // From the last item to the first, bottom to top, so that the first ends up on top.
    float x = marginLeft_ + std::max(view.width, widest) / 2;
    float y = marginBottom_;
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
      float h = (*it)->getContentSize().height;
      y += h / 2;
      (*it)->setPosition(x, y);
      y += space_ + h / 2;
    }
    content = eng::Size(x + widest / 2 + marginRight_, y + marginTop_ - space_);
  } else {
    // Twice the space between neighbours: once after each item and once before the next.
    float y = marginBottom_ + std::max(view.height, tallest) / 2;
    float x = marginLeft_;
    for (auto& item : items_) {
      float w = item->getContentSize().width;
      x += w / 2;
      item->setPosition(x, y);
      x += space_ + w / 2 + space_;
    }
    content = eng::Size(x + marginRight_ - space_, y + tallest / 2 + marginTop_);
  }
  setContentAreaSize(content);
  setContentOffset(isVertical() ? eng::Vec2(0, view.height - content.height) : eng::Vec2(0, 0), false);
  for (auto& item : items_) {
    addChild(item.get());
    item->savePosition();
  }
}

void MyScollView::changeAdapter(MyBaseAdapter* adapter) {
  eng::Ptr<MyBaseAdapter> keep(adapter);
  // Only the glide is stopped, not the strip's frame update: that update also runs the animated
  // offsets the screens use afterwards.
  stopDeceleration();
  eng::Node* container = getContainer();
  container->removeAllChildren();
  container->stopAllActions();
  container->setPosition(0, 0);
  dragLayer_->removeAllChildren();
  dragLayer_->setPosition(0, 0);
  setAdapter(adapter);
}

unsigned MyScollView::indexOf(EventSprite* item) const {
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].get() == item) return static_cast<unsigned>(i);
  }
  return MyBaseAdapter::kNotInList;
}

bool MyScollView::travelIsScroll(eng::Vec2 travel) const {
  return isVertical() ? std::fabs(travel.y) > kMoveDistance : std::fabs(travel.x) > kMoveDistance;
}

bool MyScollView::onTouchBegan(eng::Touch* t) {
  // An item taken by an earlier finger that the strip never saw end (a pulled-out item picked up
  // again) is not this finger's.
  if (heldTouch_.get() != t) held_ = nullptr;
  if (dragging()) return false;
  moved_ = false;
  bool taken = eng::ScrollArea::onTouchBegan(t);
  if (held_) held_->setMoveLock(taken);
  return taken && isVisible();
}

bool MyScollView::itemDown(EventSprite* item, eng::Touch* t) {
  if (dragging()) {
    if (item->getParent() != dragLayer_.get()) return false;
    held_ = item;  // the pulled-out item lies outside the view: no clipping test for it
    heldTouch_ = t;
    return true;
  }
  if (!isVisible()) return false;
  if (isClippingToBounds()) {
    eng::Vec2 local = convertToNodeSpace(t->getLocation());
    if (!eng::Rect(eng::Vec2(), getViewSize()).containsPoint(local)) return false;
  }
  held_ = item;
  heldTouch_ = t;
  return true;
}

void MyScollView::onTouchMoved(eng::Touch* t) {
  eng::Node* container = getContainer();
  dragLayer_->setPosition(container->getPosition());
  if (held_ && held_->isRequsetMove()) {
    stopDeceleration();
    container->stopAllActions();
    return;  // the item follows the finger; the strip keeps still
  }
  eng::ScrollArea::onTouchMoved(t);
  eng::Vec2 travel = t->getLocation() - t->getStartLocation();
  if (travelIsScroll(travel)) moved_ = true;
  if (travel.length() > kDecideDistance && held_) letGoOrRelease(travel);
}

void MyScollView::letGoOrRelease(eng::Vec2 travel) {
  float a = std::fabs(eng::radToDeg(travel.angle()));
  bool scroll = isVertical() ? (a >= 60 && a <= 150) : (a <= 30 || a >= 150);
  if (scroll) {
    held_ = nullptr;  // the gesture scrolls the strip
    return;
  }
  held_->setMoveLock(false);
  if (held_->isRequsetMove()) pullOut(held_);
}

void MyScollView::pullOut(EventSprite* item) {
  eng::Ptr<EventSprite> keep(item);
  dragLayer_->removeAllChildren();
  dragLayer_->setPosition(getContainer()->getPosition());
  item->moveToParent(dragLayer_.get(), item->getLocalZOrder());
  item->backCallback = [this](EventSprite* s) { putBack(s); };
}

void MyScollView::putBack(EventSprite* item) {
  if (item->getParent() != dragLayer_.get()) return;
  item->moveToParent(getContainer(), item->getLocalZOrder());
}

void MyScollView::itemUp(EventSprite* item, eng::Touch* t) {
  eng::Ptr<MyScollView> self(this);  // the click may take the strip off the screen
  eng::Ptr<EventSprite> keep(item);
  // A pulled-out item counts as a click wherever the finger went; the sprite has already lifted its
  // move lock when it calls us, so that lock cannot tell.
  bool pulledOut = item->getParent() == dragLayer_.get();
  if (!moved_ || pulledOut) {
    if (adapter_ && adapter_->getItemClick()) {
      MyBaseAdapter::ItemClick click = adapter_->getItemClick();
      click(item, indexOf(item), this);
    }
  } else {
    item->onTouchCancle(t);
  }
  if (held_) held_->setMoveLock(false);
  held_ = nullptr;
}

void MyScollView::onTouchEnded(eng::Touch* t) {
  if (held_) held_->setMoveLock(false);
  held_ = nullptr;
  eng::ScrollArea::onTouchEnded(t);
}

void MyScollView::onTouchCancelled(eng::Touch* t) {
  if (held_) held_->setMoveLock(false);
  held_ = nullptr;
  eng::ScrollArea::onTouchCancelled(t);
}

}  // namespace Orla
