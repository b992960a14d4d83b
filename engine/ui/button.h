/*
 * Declares a widget that draws itself through child nodes: a nine-slice picture for each state,
 * made in init(), and a label made by the first setTitleText(). The button holds the settings, so
 * they can be given before the label exists. Changes of highlight or enabled state arrive through
 * the two overridden hooks and lead to showState().
 */
#pragma once
// A push button: normal, pressed and disabled pictures, an optional title.
#include <string>

#include "ui/widget.h"

namespace eng {

class Label;
class NineSlice;

class Button : public Widget {
 public:
  // Empty names leave that state without a picture (pressed and disabled fall back to normal).
  static Button* create(const std::string& normal = "", const std::string& pressed = "",
                        const std::string& disabled = "", PictureSource source = PictureSource::Auto);
  // Same as the longer init() with three empty names, giving a button that has no pictures yet.
  bool init() override;
  bool init(const std::string& normal, const std::string& pressed, const std::string& disabled,
            PictureSource source);
  WidgetKind kind() const override { return WidgetKind::Button; }

  void setPictures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                   PictureSource source = PictureSource::Auto);
  void setNormalPicture(const std::string& name, PictureSource source = PictureSource::Auto);
  void setPressedPicture(const std::string& name, PictureSource source = PictureSource::Auto);
  void setDisabledPicture(const std::string& name, PictureSource source = PictureSource::Auto);
  const std::string& getNormalPictureName() const { return names_[0]; }
  // The nine-slice renderers of the three states.
  NineSlice* getNormalRenderer() const { return states_[0]; }
  NineSlice* getPressedRenderer() const { return states_[1]; }
  NineSlice* getDisabledRenderer() const { return states_[2]; }

  // Applies to all three pictures; turning it on also stops the normal picture from setting the
  // button's size.
  void setSliced(bool on);
  void setCapInsets(const Rect& insets);
  // Grows by 10 % while pressed when on (default off).
  void setZoomOnPress(bool on) { zoomOnPress_ = on; }

  void setTitleText(const std::string& text);
  std::string getTitleText() const;
  // Does not create the title by itself; the value waits for the first setTitleText(). The same
  // holds for the colour and the font.
  void setTitleFontSize(float size);
  float getTitleFontSize() const { return titleSize_; }
  void setTitleColor(const Color3B& c);
  Color3B getTitleColor() const { return titleColor_; }
  void setTitleFont(const std::string& fontFile);
  // Null until setTitleText() has been called, even with an empty string.
  Label* getTitleLabel() const { return title_; }

  // A size different from the current one ends automatic sizing from the normal picture for good.
  void setContentSize(const Size& s) override;

 protected:
  // Protected so that instances come from create() or from createAutoreleased(), which needs the
  // friend declaration below to reach it.
  Button() = default;
  template <class T, class... Args>
  friend T* createAutoreleased(Args&&... args);
  void onHighlightChanged() override;
  void onEnabledChanged() override;
  void showState();
  void ensureTitle();
  void layoutChildren();

  NineSlice* states_[3] = {nullptr, nullptr, nullptr};  // normal, pressed, disabled (children)
  std::string names_[3];
  // sizeFromPicture_ stays true while the normal picture decides the content size.
  bool zoomOnPress_ = false, sizeFromPicture_ = true;
  // Scale recorded at the press and restored at the release; used only with zoomOnPress_.
  float baseScaleX_ = 1, baseScaleY_ = 1;
  Label* title_ = nullptr;
  std::string titleText_, titleFont_;
  float titleSize_ = 24;
  Color3B titleColor_;
};

}  // namespace eng
