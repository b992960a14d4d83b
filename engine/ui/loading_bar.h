#pragma once
// A picture shown from one side up to a percentage of its width.
#include <string>

#include "base/ptr.h"
#include "render/sprite_frame.h"
#include "ui/widget.h"

namespace eng {

class Sprite;

class LoadingBar : public Widget {
 public:
  enum class Direction { FromLeft, FromRight };

  static LoadingBar* create(const std::string& picture = "", float percent = 100);
  bool init() override;
  WidgetKind kind() const override { return WidgetKind::LoadingBar; }

  bool setPicture(const std::string& name, PictureSource source = PictureSource::Auto);
  void setPercent(float percent);  // clamped to 0..100 (NaN gives 0)
  float getPercent() const { return percent_; }
  void setDirection(Direction d);
  Direction getDirection() const { return direction_; }
  Sprite* getBarSprite() const { return bar_; }

 protected:
  LoadingBar() = default;
  template <class T, class... Args>
  friend T* createAutoreleased(Args&&... args);
  void refresh();
  Sprite* bar_ = nullptr;
  Ptr<SpriteFrame> full_;  // the whole picture; the bar shows part of it
  float percent_ = 100;
  Direction direction_ = Direction::FromLeft;
};

}  // namespace eng
