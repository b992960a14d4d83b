#pragma once
// A picture as a widget; its nine-slice renderer is reachable for picture changes.
#include <string>

#include "ui/widget.h"

namespace eng {

class NineSlice;

class ImageWidget : public Widget {
 public:
  static ImageWidget* create(const std::string& picture = "", PictureSource source = PictureSource::Auto);
  bool init() override;
  WidgetKind kind() const override { return WidgetKind::Image; }

  // Takes the picture's size unless a size was given (or slicing is on).
  bool setPicture(const std::string& name, PictureSource source = PictureSource::Auto);
  NineSlice* getRenderer() const { return renderer_; }
  void setSliced(bool on);
  void setCapInsets(const Rect& insets);
  void setFlipped(bool x, bool y);
  void setContentSize(const Size& s) override;

 protected:
  ImageWidget() = default;
  template <class T, class... Args>
  friend T* createAutoreleased(Args&&... args);
  NineSlice* renderer_ = nullptr;
  bool sizeFromPicture_ = true;
};

}  // namespace eng
