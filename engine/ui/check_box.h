#pragma once
// A check box: toggles itself on a release inside, then reports the new state.
#include <functional>
#include <string>

#include "ui/widget.h"

namespace eng {

class NineSlice;

class CheckBox : public Widget {
 public:
  // Called after the box toggled on a release: selected = the new state.
  using SelectionHandler = std::function<void(CheckBox* box, bool selected)>;

  static CheckBox* create(const std::string& background = "", const std::string& cross = "",
                          PictureSource source = PictureSource::Auto);
  bool init() override;
  WidgetKind kind() const override { return WidgetKind::CheckBox; }

  void setPictures(const std::string& background, const std::string& backgroundSelected,
                   const std::string& cross, const std::string& backgroundDisabled,
                   const std::string& crossDisabled, PictureSource source = PictureSource::Auto);

  // Changes the state without any event.
  void setSelected(bool on);
  bool isSelected() const { return selected_; }
  void setSelectionHandler(SelectionHandler h) { selectionHandler_ = std::move(h); }

  NineSlice* getBackgroundRenderer() const { return parts_[0]; }
  NineSlice* getCrossRenderer() const { return parts_[2]; }
  void setContentSize(const Size& s) override;

 protected:
  CheckBox() = default;
  template <class T, class... Args>
  friend T* createAutoreleased(Args&&... args);
  // Order on a release inside: toggle, the touch handler's Ended, then the selection handler.
  void onTouchEnded(Touch* t) override;
  void onEnabledChanged() override;
  void showState();

  // background, background selected, cross, background disabled, cross disabled
  NineSlice* parts_[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
  bool selected_ = false, sizeFromPicture_ = true;
  SelectionHandler selectionHandler_;
};

}  // namespace eng
