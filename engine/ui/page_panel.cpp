/*
 * Lines up pages of the view's size side by side in the scroll panel's inner container and shows
 * the one at current_ by moving that container to -current_ times the view width. pages_ holds the
 * order of the container's pages, so both change together and layoutPages follows. Drags and
 * scrollToPage end in turnTo, which glides and reports a changed index, while setCurrentPageIndex
 * jumps without a report.
 */
#include "ui/page_panel.h"

#include <algorithm>

namespace eng {

PagePanel* PagePanel::create() { return createAutoreleased<PagePanel>(); }

bool PagePanel::init() {
  if (!ScrollPanel::init()) return false;
  direction_ = ScrollDirection::Horizontal;
  bounce_ = true;
  barShown_ = false;
  refreshBar();
  return true;
}

void PagePanel::addPage(Node* page) { insertPage(page, int(pages_.size())); }

void PagePanel::insertPage(Node* page, int index) {
  if (!page || std::find(pages_.begin(), pages_.end(), page) != pages_.end()) return;
  index = std::clamp(index, 0, int(pages_.size()));
  pages_.insert(pages_.begin() + index, page);
  inner_->addChild(page);
  layoutPages();
}

void PagePanel::addChild(Node* child, int /*z*/, int tag) {
  if (child) child->setTag(tag);
  addPage(child);
}

void PagePanel::addChild(Node* child, int /*z*/, const std::string& name) {
  if (child) child->setName(name);
  addPage(child);
}

void PagePanel::removePage(Node* page) {
  auto it = std::find(pages_.begin(), pages_.end(), page);
  if (it == pages_.end()) return;
  pages_.erase(it);
  inner_->removeChild(page);
  // With three pages and current_ at 2, a removal brings current_ down to 1. The inner max keeps
  // the upper bound at 0 for an empty list, since std::clamp needs it not to be below the lower
  // one.
  current_ = std::clamp(current_, 0, std::max(0, int(pages_.size()) - 1));
  layoutPages();
}

void PagePanel::removePageAt(int index) {
  if (index >= 0 && index < int(pages_.size())) removePage(pages_[size_t(index)]);
}

void PagePanel::removeAllPages() {
  while (!pages_.empty()) removePage(pages_.back());
}

Node* PagePanel::getPage(int index) const {
  return index >= 0 && index < int(pages_.size()) ? pages_[size_t(index)] : nullptr;
}

void PagePanel::setCurrentPageIndex(int index) {
  if (pages_.empty()) return;
  stopScrolling();
  current_ = std::clamp(index, 0, int(pages_.size()) - 1);
  placeInner(Vec2(-current_ * size_.width, 0));
}

void PagePanel::scrollToPage(int index, float time) {
  if (pages_.empty()) return;
  turnTo(std::clamp(index, 0, int(pages_.size()) - 1), time);
}

void PagePanel::setCustomScrollThreshold(float points) {
  threshold_ = points;
  useThreshold_ = true;
}

void PagePanel::setContentSize(const Size& s) {
  ScrollPanel::setContentSize(s);
  layoutPages();
}

void PagePanel::layoutPages() {
  if (!inner_) return;
  float w = size_.width, h = size_.height;
  for (size_t i = 0; i < pages_.size(); ++i) {
    Node* page = pages_[i];
    page->setContentSize(size_);
    // Adding the anchor's share makes a page fill its slot whatever its anchor is: in a 400 by 300
    // view, page 1 with anchor (0.5, 0.5) goes to (600, 150).
    Vec2 a = page->isIgnoreAnchorPointForPosition() ? Vec2() : page->getAnchorPoint();
    page->setPosition(float(i) * w + a.x * w, a.y * h);
  }
  inner_->setContentSize(Size(w * float(std::max<size_t>(1, pages_.size())), h));
  placeInner(Vec2(-current_ * w, 0));
}

void PagePanel::dragEnded() {
  if (!dragTracking_) return;
  dragTracking_ = dragging_ = false;
  inertia_ = false;
  float dx = dragLast_.x - dragStart_.x;
  // In a 400 wide view without a custom threshold, a drag of -250 goes one page on, while -200 is
  // not enough and glides back to the current page.
  float threshold = useThreshold_ ? threshold_ : size_.width / 2;
  int target = current_;
  if (dx < -threshold && current_ + 1 < int(pages_.size())) target = current_ + 1;
  if (dx > threshold && current_ > 0) target = current_ - 1;
  turnTo(target, 0.3f);
}

void PagePanel::turnTo(int index, float time) {
  int old = current_;
  current_ = index;
  startAutoScroll(Vec2(-index * size_.width, 0), time, true);
  if (old != index && pageHandler_) {
    // The copy keeps the running function alive if the handler installs another one through
    // setPageTurnHandler.
    auto h = pageHandler_;
    h(this);
  }
}

}  // namespace eng
