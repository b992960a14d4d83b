/*
 * Keeps an ordered list of items inside a scroll panel and stacks them along its direction. items_
 * holds the order and inner_ holds the same nodes as children, so items are added and removed
 * through the methods here, which change both and then call refreshLayout(). That call measures
 * the items, positions them, resizes inner_ and moves it to the start of the list.
 */
#include "ui/list_panel.h"

#include <algorithm>
#include <cmath>

namespace eng {

ListPanel* ListPanel::create() { return createAutoreleased<ListPanel>(); }

bool ListPanel::init() {
  if (!ScrollPanel::init()) return false;
  direction_ = ScrollDirection::Vertical;
  return true;
}

void ListPanel::pushBackItem(Node* item) { insertItem(item, int(items_.size())); }

void ListPanel::insertItem(Node* item, int index) {
  // Null and an item already in the list are ignored, so a node never has two places.
  if (!item || std::find(items_.begin(), items_.end(), item) != items_.end()) return;
  // An index out of range goes to the nearest end: -5 inserts first, 99 last.
  index = std::clamp(index, 0, int(items_.size()));
  items_.insert(items_.begin() + index, item);
  inner_->addChild(item);
  refreshLayout();
}

// The z order is dropped, since the place in the list is the order of adding.
void ListPanel::addChild(Node* child, int /*z*/, int tag) {
  if (child) child->setTag(tag);
  pushBackItem(child);
}

void ListPanel::addChild(Node* child, int /*z*/, const std::string& name) {
  if (child) child->setName(name);
  pushBackItem(child);
}

void ListPanel::removeItem(int index) {
  if (index < 0 || index >= int(items_.size())) return;
  Node* item = items_[size_t(index)];
  items_.erase(items_.begin() + index);
  inner_->removeChild(item);
  refreshLayout();
}

void ListPanel::removeAllItems() {
  // Removes only the listed items; other children of inner_ stay.
  for (Node* item : items_) inner_->removeChild(item);
  items_.clear();
  refreshLayout();
}

Node* ListPanel::getItem(int index) const {
  return index >= 0 && index < int(items_.size()) ? items_[size_t(index)] : nullptr;
}

int ListPanel::getIndex(const Node* item) const {
  auto it = std::find(items_.begin(), items_.end(), item);
  return it == items_.end() ? -1 : int(it - items_.begin());
}

void ListPanel::setItemsMargin(float m) {
  margin_ = m;
  refreshLayout();
}

void ListPanel::setGravity(Gravity g) {
  gravity_ = g;
  refreshLayout();
}

void ListPanel::setContentSize(const Size& s) {
  ScrollPanel::setContentSize(s);
  refreshLayout();
}

void ListPanel::refreshLayout() {
  // A size can be set before inner_ exists; there is nothing to lay out then.
  if (!inner_) return;
  bool vertical = direction_ != ScrollDirection::Horizontal;
  float total = 0;
  for (Node* item : items_) {
    Size s = item->getContentSize();
    total += vertical ? s.height * std::fabs(item->getScaleY()) : s.width * std::fabs(item->getScaleX());
  }
  // The margin counts only between items: three of height 20 with margin 5 need 70.
  if (items_.size() > 1) total += margin_ * float(items_.size() - 1);
  // Gives the anchor's coordinate across the list. An item 40 wide with anchor 0 in a room of 100
  // lands at 0 for Start, 60 for End and 30 otherwise.
  auto across = [&](float extent, float anchor, float room) {
    switch (gravity_) {
      case Gravity::Start:
        return anchor * extent;
      case Gravity::End:
        return room - (1 - anchor) * extent;
      default:
        return room / 2 + (anchor - 0.5f) * extent;
    }
  };
  if (vertical) {
    // The inner node is never smaller than the panel, so a short list still starts at the top.
    float height = std::max(size_.height, total);
    float top = height;  // items from the top down
    for (Node* item : items_) {
      Vec2 a = item->isIgnoreAnchorPointForPosition() ? Vec2() : item->getAnchorPoint();
      float w = item->getContentSize().width * std::fabs(item->getScaleX());
      float h = item->getContentSize().height * std::fabs(item->getScaleY());
      // With top at 100, a height of 20 and anchor 0.5, the item sits at 90; a margin of 5 puts
      // the next top at 75.
      item->setPosition(across(w, a.x, size_.width), top - (1 - a.y) * h);
      top -= h + margin_;
    }
    inner_->setContentSize(Size(size_.width, height));
    // Lines up the top edges: a panel 100 high with 250 of content puts inner_ at -150.
    placeInner(Vec2(0, size_.height - height));
  } else {
    float width = std::max(size_.width, total);
    float left = 0;
    for (Node* item : items_) {
      Vec2 a = item->isIgnoreAnchorPointForPosition() ? Vec2() : item->getAnchorPoint();
      float w = item->getContentSize().width * std::fabs(item->getScaleX());
      float h = item->getContentSize().height * std::fabs(item->getScaleY());
      item->setPosition(left + a.x * w, across(h, a.y, size_.height));
      left += w + margin_;
    }
    inner_->setContentSize(Size(width, size_.height));
    placeInner(Vec2(0, 0));
  }
  // Comes last, once inner_ has its new size and place.
  refreshBar();
}

}  // namespace eng
