/*
 * Shows one of three stacked nine-slice pictures (normal, pressed, disabled) under an optional
 * title label. Changes of picture or size go through layoutChildren(), which fits the pictures to
 * the button, centres the title and ends in showState(); highlight and enabled changes call
 * showState() directly. The button takes the size of its normal picture while sizeFromPicture_
 * holds. init() must have made the three pictures before the picture setters run.
 */
#include "ui/button.h"

#include "text/label.h"
#include "text/translation.h"
#include "ui/nine_slice.h"

namespace eng {

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       PictureSource source) {
  return createAutoreleased<Button>(normal, pressed, disabled, source);
}

bool Button::init() { return init("", "", "", PictureSource::Auto); }

bool Button::init(const std::string& normal, const std::string& pressed, const std::string& disabled,
                  PictureSource source) {
  if (!Widget::init()) return false;
  for (int i = 0; i < 3; ++i) {
    states_[i] = NineSlice::create();
    Node::addChild(states_[i], -1);
  }
  setPictures(normal, pressed, disabled, source);
  return true;
}

void Button::setPictures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                         PictureSource source) {
  setNormalPicture(normal, source);
  setPressedPicture(pressed, source);
  setDisabledPicture(disabled, source);
}

void Button::setNormalPicture(const std::string& name, PictureSource source) {
  names_[0] = name;
  states_[0]->setPicture(name, source);
  if (sizeFromPicture_ && states_[0]->hasPicture()) {
    // Calls the base version, because Button::setContentSize() would clear sizeFromPicture_ and
    // the next picture would no longer set the size.
    Widget::setContentSize(states_[0]->getPictureSize());
  }
  layoutChildren();
}

void Button::setPressedPicture(const std::string& name, PictureSource source) {
  names_[1] = name;
  states_[1]->setPicture(name, source);
  layoutChildren();
}

void Button::setDisabledPicture(const std::string& name, PictureSource source) {
  names_[2] = name;
  states_[2]->setPicture(name, source);
  layoutChildren();
}

void Button::setSliced(bool on) {
  for (auto* s : states_) s->setSliced(on);
  // Switching slicing off again does not bring the picture's size back into use.
  if (on) sizeFromPicture_ = false;
}

void Button::setCapInsets(const Rect& insets) {
  for (auto* s : states_) s->setCapInsets(insets);
}

void Button::ensureTitle() {
  if (title_) return;
  // The label is made on first use from the stored font, size and colour, so those setters also
  // work before there is a title.
  title_ = Label::create(tr(titleText_), titleFont_, titleSize_);
  title_->setAnchorPoint(Vec2(0.5f, 0.5f));
  title_->setColor(titleColor_);
  Node::addChild(title_, 1);
  layoutChildren();
}

void Button::setTitleText(const std::string& text) {
  // Stored untranslated, and before ensureTitle(), which reads it. getTitleText() therefore
  // returns the source text, not what is shown.
  titleText_ = text;
  ensureTitle();
  title_->setString(tr(text));
}

std::string Button::getTitleText() const { return titleText_; }

void Button::setTitleFontSize(float size) {
  titleSize_ = size;
  if (title_) title_->setFontSize(size);
}

void Button::setTitleColor(const Color3B& c) {
  titleColor_ = c;
  if (title_) title_->setColor(c);
}

void Button::setTitleFont(const std::string& fontFile) {
  titleFont_ = fontFile;
  if (title_) title_->setFontFile(fontFile);
}

void Button::setContentSize(const Size& s) {
  // Setting the size it already has keeps the button following its picture.
  if (s != size_) sizeFromPicture_ = false;
  Widget::setContentSize(s);
  layoutChildren();
}

void Button::layoutChildren() {
  for (auto* st : states_) {
    if (!st) continue;
    st->setContentSize(size_);
    st->setPosition(size_.width / 2, size_.height / 2);
  }
  if (title_) title_->setPosition(size_.width / 2, size_.height / 2);
  showState();
}

void Button::showState() {
  if (!states_[0] || !states_[1] || !states_[2]) return;  // not initialised
  int shown = 0;
  // A disabled button without a picture of its own falls through to the pressed test, then to the
  // normal picture.
  if (!enabled_ && states_[2]->hasPicture()) {
    shown = 2;
  } else if (highlighted_ && states_[1]->hasPicture()) {
    shown = 1;
  }
  for (int i = 0; i < 3; ++i) states_[i]->setVisible(i == shown);
}

void Button::onHighlightChanged() {
  showState();
  if (!zoomOnPress_) return;
  // The whole button grows while pressed and returns to the scale it had.
  if (highlighted_) {
    // Saved at the press and restored at the release: 2.0 grows to 2.2 and returns to 2.0. Presses
    // and releases must alternate, since a second press in a row would save 2.2 as the base. A
    // scale set while pressed is lost at the release.
    baseScaleX_ = scaleX_, baseScaleY_ = scaleY_;
    setScale(baseScaleX_ * 1.1f, baseScaleY_ * 1.1f);
  } else {
    setScale(baseScaleX_, baseScaleY_);
  }
}

void Button::onEnabledChanged() { showState(); }

}  // namespace eng
