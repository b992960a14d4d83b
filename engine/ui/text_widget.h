#pragma once
// A line (or box) of TrueType text as a widget; not touchable unless switched on.
#include <string>

#include "text/label.h"
#include "ui/widget.h"

namespace eng {

class TextWidget : public Widget {
 public:
  static TextWidget* create(const std::string& text = "", const std::string& fontFile = "", float size = 24);
  bool init() override;
  WidgetKind kind() const override { return WidgetKind::Text; }

  void setText(const std::string& text);
  const std::string& getText() const { return text_; }
  void setFontFile(const std::string& fontFile);
  const std::string& getFontFile() const { return font_; }
  void setFontSize(float size);
  float getFontSize() const { return fontSize_; }
  void setTextColor(const Color3B& c);
  void setAlignment(TextAlign h, TextVAlign v = TextVAlign::Center);
  // On: the text wraps inside the widget's size; off: the size follows the text.
  void setWrapping(bool on);
  Label* getLabel() const { return label_; }
  void setContentSize(const Size& s) override;

 protected:
  TextWidget() = default;
  template <class T, class... Args>
  friend T* createAutoreleased(Args&&... args);
  void refresh();
  Label* label_ = nullptr;
  std::string text_, font_;
  float fontSize_ = 24;
  Color3B textColor_;
  TextAlign align_ = TextAlign::Center;
  TextVAlign valign_ = TextVAlign::Center;
  bool wrap_ = false;
};

// Text drawn from a font file at a fixed size; its inner label is reachable for centring.
class BitmapText : public Widget {
 public:
  static BitmapText* create(const std::string& text = "", const std::string& fontFile = "", float size = 24);
  bool init() override;
  WidgetKind kind() const override { return WidgetKind::BitmapText; }

  void setText(const std::string& text);
  const std::string& getText() const { return text_; }
  void setFontFile(const std::string& fontFile);
  void setFontSize(float size);
  void setTextColor(const Color3B& c);
  Label* getLabel() const { return label_; }

 protected:
  BitmapText() = default;
  template <class T, class... Args>
  friend T* createAutoreleased(Args&&... args);
  void refresh();
  Label* label_ = nullptr;
  std::string text_, font_;
  float fontSize_ = 24;
  Color3B textColor_;
};

}  // namespace eng
