#pragma once
// The same items as a strip, laid out as a grid in reading order: a vertical grid scrolls through
// rows of `col` items, a horizontal one through columns of `row` items.
#include "common/widgets/MyScollView.h"

namespace Orla {

class MyGridView : public MyScollView {
 public:
  static MyGridView* create(float width, float height);

  void setAdapter(MyBaseAdapter* adapter) override;
  void setCol(unsigned col) { col_ = col; }
  void setRow(unsigned row) { row_ = row; }
  void setItemSize(eng::Size size) { itemSize_ = size; }
  void setSize(float width, float height) { setViewSize(eng::Size(width, height)); }
  unsigned getCol() const { return col_; }
  unsigned getRow() const { return row_; }
  eng::Size getItemSize() const { return itemSize_; }

 protected:
  template <class T, class... Args>
  friend T* eng::createAutoreleased(Args&&... args);
  MyGridView() = default;
  // A grid counts any travel of more than 10 points, in any direction, as a scroll.
  bool travelIsScroll(eng::Vec2 travel) const override { return travel.length() > kMoveDistance; }

 private:
  unsigned col_ = 1;
  unsigned row_ = 1;
  eng::Size itemSize_{115, 115};
};

}  // namespace Orla
