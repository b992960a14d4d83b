/*
 * Tracks one chosen box in a row of check boxes and scrolls that row box by box. setContainer has
 * to come first: it routes the taps to tapped and measures step_, without which the arrows do
 * nothing. A tap is compared with selected_ and can end in selectCallback or unselectCallback,
 * while chooseIndex and resetState change the same state without calling back. The arrows round
 * the scrolled distance to a box and scroll to its neighbour as a percentage of the range.
 */
#include "common/widgets/CheckBoxListView.h"

#include <algorithm>
#include <cmath>

#include "actions/actions.h"
#include "ui/check_box.h"
#include "ui/scroll_panel.h"

const eng::Color3B CheckBoxListView::kGrey(166, 166, 166);

namespace {
const eng::Color3B kWhite(255, 255, 255);

eng::FiniteAction* squash() {
  // The swings get smaller and the last step ends at scale 1, so the box is left at full size
  // after 0.58 seconds.
  return eng::sequence({eng::scaleTo(0.13f, 1.0f, 0.8f), eng::scaleTo(0.11f, 0.82f, 1.0f),
                        eng::scaleTo(0.1f, 1.0f, 0.86f), eng::scaleTo(0.09f, 0.88f, 1.0f),
                        eng::scaleTo(0.08f, 1.0f, 0.89f), eng::scaleTo(0.07f, 1.0f, 1.0f)});
}
}  // namespace

eng::ScrollPanel* CheckBoxListView::getListView() const {
  return dynamic_cast<eng::ScrollPanel*>(container_);
}

const std::vector<eng::Node*>* CheckBoxListView::boxes() const {
  if (!container_) return nullptr;
  if (eng::ScrollPanel* list = getListView()) return &list->getInner()->getChildren();
  return &container_->getChildren();
}

int CheckBoxListView::indexOf(eng::Node* box) const {
  const std::vector<eng::Node*>* all = boxes();
  if (!all) return -1;
  // The index counts every sibling, not just check boxes, and a box nested deeper than the row
  // gives -1.
  auto it = std::find(all->begin(), all->end(), box);
  return it == all->end() ? -1 : static_cast<int>(it - all->begin());
}

void CheckBoxListView::setContainer(eng::Node* node) {
  container_ = node;
  if (!node) return;
  wire(node);
  const std::vector<eng::Node*>* all = boxes();
  // Boxes at x 0 and 120 give a step of 120; a column at y 300 and 200 gives 100. Once measured,
  // the step is kept for later containers.
  if (step_ == -1 && all->size() >= 2) {
    // A column of boxes has no x gap: its step is the y gap.
    eng::Vec2 gap = (*all)[1]->getPosition() - (*all)[0]->getPosition();
    step_ = static_cast<int>(gap.x != 0 ? gap.x : std::abs(gap.y));
  }
}

void CheckBoxListView::wire(eng::Node* node) {
  if (auto* box = dynamic_cast<eng::CheckBox*>(node)) {
    box->setSelectionHandler([this](eng::CheckBox* b, bool) { tapped(b); });
  }
  for (eng::Node* child : node->getChildren()) wire(child);
}

void CheckBoxListView::tapped(eng::CheckBox* box) {
  if (!enabled_) {
    box->setSelected(!box->isSelected());  // undo the box's own toggle
    return;
  }
  box->setColor(kWhite);
  box->runAction(squash());
  if (box == selected_) {
    // With no unselectCallback the chosen box cannot be switched off: its own toggle is undone,
    // and the grey that was just cleared is put back.
    if (!unselectCallback) {
      box->setSelected(true);
      if (greySelected_) box->setColor(kGrey);
      return;
    }
    // Cleared before the call, so the callback already sees nothing selected. The callback is
    // copied so that it survives being replaced while it runs.
    selected_ = nullptr;
    Callback unselected = unselectCallback;
    unselected(box, indexOf(box));
    box->setColor(kWhite);
    return;
  }
  if (selected_) unselect(selected_);
  // A box shown selected by the editor toggles off on its first tap; the chosen tab must show on.
  box->setSelected(true);
  selected_ = box;
  if (greySelected_) box->setColor(kGrey);
  if (selectCallback) {
    Callback selected = selectCallback;
    selected(box, indexOf(box));
  }
}

void CheckBoxListView::select(eng::CheckBox* box) {
  box->setSelected(true);
  selected_ = box;
  if (greySelected_) box->setColor(kGrey);
}

void CheckBoxListView::unselect(eng::CheckBox* box) {
  box->setSelected(false);
  box->setColor(kWhite);
}

void CheckBoxListView::chooseIndex(int index) {
  const std::vector<eng::Node*>* all = boxes();
  if (!all || index < 0 || index >= static_cast<int>(all->size())) return;
  eng::Node* child = (*all)[index];
  if (child == selected_) return;
  if (selected_) unselect(selected_);
  // Stays null when the child is not a check box, so such an index just clears the choice.
  selected_ = nullptr;
  if (auto* box = dynamic_cast<eng::CheckBox*>(child)) select(box);
}

void CheckBoxListView::resetState() {
  if (selected_) unselect(selected_);
  selected_ = nullptr;
}

bool CheckBoxListView::vertical() const {
  eng::ScrollPanel* list = getListView();
  return list && list->getDirection() == eng::ScrollDirection::Vertical;
}

void CheckBoxListView::scrollTo(float percent) {
  if (vertical())
    getListView()->scrollToPercentVertical(percent, kScrollTime, true);
  else
    getListView()->scrollToPercentHorizontal(percent, kScrollTime, true);
}

// How far the row has scrolled from its start (the left, or the top of a column), and how far it can.
bool CheckBoxListView::scrolled(float& done, float& range) const {
  eng::ScrollPanel* list = getListView();
  if (!list || !enabled_ || step_ <= 0) return false;
  const eng::Vec2 inner = list->getInner()->getPosition();
  const eng::Size& in = list->getInnerSize();
  const eng::Size& view = list->getContentSize();
  if (vertical()) {
    // With a view of 400 and content of 1000 the range is 600: inner y runs from -600 at the top
    // (done 0) to 0 at the bottom (done 600).
    range = in.height - view.height;
    done = inner.y + range;  // the inner container sits at -range when the top is in view
  } else {
    range = in.width - view.width;
    done = -inner.x;
  }
  return range > 0;  // otherwise the whole row is in view
}

void CheckBoxListView::preScolll() {
  float done = 0, range = 0;
  if (!scrolled(done, range)) return;
  // Half a step is added to round to the nearest box. With step 100, range 600 and done 260, k is
  // 3, so the row goes to 200, or 33.3 percent; the floor of 0 holds at the first box.
  int k = (static_cast<int>(done) + step_ / 2) / step_;
  scrollTo(std::max(0.f, 100.f * step_ * (k - 1) / range));
}

void CheckBoxListView::nextScoll() {
  float done = 0, range = 0;
  if (!scrolled(done, range)) return;
  // The same rounding as in preScolll, one box the other way: k = 3 leads to 400 of 600, or 66.7
  // percent, and the cap of 100 stops at the end of the row.
  int k = (static_cast<int>(done) + step_ / 2) / step_;
  scrollTo(std::min(100.f, 100.f * (step_ + k * step_) / range));
}
