/*
 * Draws a check box from five stacked pictures and flips its state when a touch ends on it. The
 * parts are, by index, background, selected background, mark, disabled background and disabled
 * mark; showState() shows one background and, when selected, one mark. Setting the state from code
 * updates the pictures only, while a tap also calls the selection handler.
 */
#include "ui/check_box.h"

#include "events/touch.h"
#include "ui/nine_slice.h"

namespace eng {

CheckBox* CheckBox::create(const std::string& background, const std::string& cross, PictureSource source) {
  CheckBox* c = createAutoreleased<CheckBox>();
  if (c && (!background.empty() || !cross.empty())) c->setPictures(background, "", cross, "", "", source);
  return c;
}

bool CheckBox::init() {
  if (!Widget::init()) return false;
  for (int i = 0; i < 5; ++i) {
    parts_[i] = NineSlice::create();
    Node::addChild(parts_[i], i == 2 || i == 4 ? 0 : -1);  // marks above the backgrounds
  }
  showState();
  return true;
}

void CheckBox::setPictures(const std::string& background, const std::string& backgroundSelected,
                           const std::string& cross, const std::string& backgroundDisabled,
                           const std::string& crossDisabled, PictureSource source) {
  const std::string* names[5] = {&background, &backgroundSelected, &cross, &backgroundDisabled,
                                 &crossDisabled};
  for (int i = 0; i < 5; ++i) parts_[i]->setPicture(*names[i], source);
  if (sizeFromPicture_) {
    // The background sets the size; a box with only a mark takes the mark's size.
    NineSlice* sizer = parts_[0]->hasPicture() ? parts_[0] : parts_[2];
    if (sizer->hasPicture()) Widget::setContentSize(sizer->getPictureSize());
  }
  // Passing the current size leaves sizeFromPicture_ alone and recentres the parts.
  setContentSize(size_);
}

// Does not call selectionHandler_, so a handler may call this without being entered again.
void CheckBox::setSelected(bool on) {
  selected_ = on;
  showState();
}

void CheckBox::setContentSize(const Size& s) {
  if (s != size_) sizeFromPicture_ = false;
  Widget::setContentSize(s);
  for (auto* p : parts_) {
    if (!p) continue;
    // Pictures keep their own size, centred (the mark is usually smaller than the box).
    p->setPosition(s.width / 2, s.height / 2);
  }
}

void CheckBox::onTouchEnded(Touch* t) {
  // Worked out before the base class handles the touch. A finger lifted outside the box, or after
  // the highlight was lost, changes nothing here.
  bool inside = pressed_ && highlighted_ && hitTest(t->getLocation());
  if (!inside) {
    Widget::onTouchEnded(t);
    return;
  }
  // Holds a reference until the end of the function, because either handler may release the last
  // other one.
  Ptr<CheckBox> keep(this);
  selected_ = !selected_;
  showState();
  Widget::onTouchEnded(t);  // the Ended handler sees the new state
  if (selectionHandler_) {
    // Called through a copy, so the handler can replace or clear selectionHandler_ while it runs.
    auto handler = selectionHandler_;
    handler(this, selected_);
  }
}

void CheckBox::onEnabledChanged() { showState(); }

void CheckBox::showState() {
  if (!parts_[0]) return;
  bool disabled = !enabled_;
  // Background and mark fall back separately. A disabled, selected box with only a disabled mark
  // shows part 4 over part 1 if that has a picture, otherwise over part 0.
  int bg = disabled && parts_[3]->hasPicture()                      ? 3
           : (selected_ || highlighted_) && parts_[1]->hasPicture() ? 1
                                                                    : 0;
  int mark = disabled && parts_[4]->hasPicture() ? 4 : 2;
  for (int i = 0; i < 5; ++i) parts_[i]->setVisible(false);
  parts_[bg]->setVisible(true);
  parts_[mark]->setVisible(selected_);
}

}  // namespace eng
