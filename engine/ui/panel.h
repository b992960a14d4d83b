#pragma once
// A rectangle that holds widgets: no background, a solid colour or a picture; may clip its children.
#include <string>

#include "ui/widget.h"

namespace eng {

class NineSlice;

class Panel : public Widget {
 public:
  enum class Background { None, Solid, Picture };

  static Panel* create();
  bool init() override;
  WidgetKind kind() const override { return WidgetKind::Panel; }

  void setBackgroundColor(const Color3B& c);  // switches to Solid
  const Color3B& getBackgroundColor() const { return bgColor_; }
  void setBackgroundOpacity(uint8_t o);
  uint8_t getBackgroundOpacity() const { return bgOpacity_; }
  bool setBackgroundPicture(const std::string& name, PictureSource source = PictureSource::Auto);
  void setBackgroundSliced(bool on, const Rect& insets = {});
  void setBackground(Background b);
  Background getBackground() const { return background_; }
  NineSlice* getBackgroundRenderer() const { return bgPicture_; }

  // Children outside the panel's rectangle are cut off, and cannot be touched there.
  void setClipping(bool on) { clipping_ = on; }
  bool isClipping() const { return clipping_; }

  void setContentSize(const Size& s) override;
  void visit(DrawContext& ctx, const Affine& parentToWorld, bool parentDirty) override;
  void draw(DrawContext& ctx, const Affine& nodeToWorld) override;

 protected:
  Panel() = default;
  template <class T, class... Args>
  friend T* createAutoreleased(Args&&... args);
  Background background_ = Background::None;
  Color3B bgColor_{255, 255, 255};
  uint8_t bgOpacity_ = 255;
  NineSlice* bgPicture_ = nullptr;  // child at the very back while Background::Picture
  bool clipping_ = false;
};

}  // namespace eng
