/*
 * Shows text through one Label child, as a widget that can wrap or as one sized to its text.
 * Setters store the value, pass it to the label and, where it can change the measured size, finish
 * in refresh(), which settles size and position. text_ keeps the string as given, while the label
 * shows what tr() makes of it. init() creates the label, so it must run before any setter that
 * uses it.
 */
#include "ui/text_widget.h"

#include "text/translation.h"

namespace eng {

namespace {

Label* makeLabel(const std::string& text, const std::string& font, float size) {
  Label* l = Label::create(tr(text), font, size);
  l->setAnchorPoint(Vec2(0.5f, 0.5f));
  return l;
}

}  // namespace

// --- TextWidget ------------------------------------------------------------------------------

TextWidget* TextWidget::create(const std::string& text, const std::string& fontFile, float size) {
  TextWidget* w = createAutoreleased<TextWidget>();
  if (!w) return nullptr;
  // init() built the label from the default fields, so the real values are handed over here;
  // refresh() then measures once instead of once per setter.
  w->text_ = text, w->font_ = fontFile, w->fontSize_ = size;
  w->label_->setFontFile(fontFile);
  w->label_->setFontSize(size);
  w->label_->setString(tr(text));
  w->refresh();
  return w;
}

bool TextWidget::init() {
  if (!Widget::init()) return false;
  touchEnabled_ = false;
  label_ = makeLabel(text_, font_, fontSize_);
  Node::addChild(label_);
  return true;
}

void TextWidget::setText(const std::string& text) {
  text_ = text;
  label_->setString(tr(text));
  refresh();
}

void TextWidget::setFontFile(const std::string& fontFile) {
  font_ = fontFile;
  label_->setFontFile(fontFile);
  refresh();
}

void TextWidget::setFontSize(float size) {
  fontSize_ = size;
  label_->setFontSize(size);
  refresh();
}

void TextWidget::setTextColor(const Color3B& c) {
  textColor_ = c;
  label_->setColor(c);
}

void TextWidget::setAlignment(TextAlign h, TextVAlign v) {
  align_ = h, valign_ = v;
  label_->setAlignment(h, v);
}

// The wrap box is whatever size the widget has now. Switched on after a text measured 120x30, the
// box is 120x30 until setContentSize() gives another.
void TextWidget::setWrapping(bool on) {
  wrap_ = on;
  refresh();
}

void TextWidget::setContentSize(const Size& s) {
  Widget::setContentSize(s);
  // A size set before init() has made the label is stored by the base alone.
  if (!label_) return;
  if (wrap_) label_->setDimensions(s.width, s.height);
  // With wrapping off the given size lasts only until the next refresh(), which returns to the
  // text's own size.
  label_->setPosition(s.width / 2, s.height / 2);
}

void TextWidget::refresh() {
  if (wrap_) {
    label_->setDimensions(size_.width, size_.height);
  } else {
    label_->setDimensions(0, 0);
    // Zero dimensions lift the box first, so this reads the text's natural size.
    Widget::setContentSize(label_->getContentSize());
  }
  label_->setPosition(getContentSize().width / 2, getContentSize().height / 2);
}

// --- BitmapText --------------------------------------------------------------------------------

BitmapText* BitmapText::create(const std::string& text, const std::string& fontFile, float size) {
  BitmapText* w = createAutoreleased<BitmapText>();
  if (!w) return nullptr;
  w->text_ = text, w->font_ = fontFile, w->fontSize_ = size;
  w->label_->setFontFile(fontFile);
  w->label_->setFontSize(size);
  w->label_->setString(tr(text));
  w->refresh();
  return w;
}

bool BitmapText::init() {
  if (!Widget::init()) return false;
  touchEnabled_ = false;
  label_ = makeLabel(text_, font_, fontSize_);
  Node::addChild(label_);
  return true;
}

void BitmapText::setText(const std::string& text) {
  text_ = text;
  label_->setString(tr(text));
  refresh();
}

void BitmapText::setFontFile(const std::string& fontFile) {
  font_ = fontFile;
  label_->setFontFile(fontFile);
  refresh();
}

void BitmapText::setFontSize(float size) {
  fontSize_ = size;
  label_->setFontSize(size);
  refresh();
}

void BitmapText::setTextColor(const Color3B& c) {
  textColor_ = c;
  label_->setColor(c);
}

void BitmapText::refresh() {
  // There is no wrap mode here, so every text or font change resizes the widget.
  Widget::setContentSize(label_->getContentSize());
  label_->setPosition(getContentSize().width / 2, getContentSize().height / 2);
}

}  // namespace eng
