/*
 * Places an adapter's pictures in equal cells and sizes the scroll content around them. Old items
 * are dropped first, then the new ones are collected, positioned and added to the view. Columns,
 * rows, cell size, space and margins are read during that pass, so they must be set before the
 * adapter.
 */
#include "common/widgets/MyGridView.h"

#include <algorithm>

namespace Orla {

MyGridView* MyGridView::create(float width, float height) {
  return eng::createAutoreleased<MyGridView>(width, height);
}

void MyGridView::setAdapter(MyBaseAdapter* adapter) {
  if (!takeAdapter(adapter)) return;
  for (unsigned i = 0, n = adapter->getCount(); i < n; ++i) {
    if (EventSprite* item = adapter->getItem(i)) {
      // The tag is the adapter's index; once a picture has failed to load, it runs ahead of the
      // item's place in items_.
      item->setTag(static_cast<int>(i));
      adopt(item);
    }
  }
  // A grid of zero columns or rows would divide by zero; it has at least one of each.
  const float w = itemSize_.width, h = itemSize_.height, s = space_;
  const unsigned cols = std::max(1u, col_), rows = std::max(1u, row_);
  const unsigned count = static_cast<unsigned>(items_.size());
  eng::Size view = getViewSize();
  if (isVertical()) {
    // Rounds up: 7 items in 3 columns give (7 + 2) / 3 = 3 rows.
    unsigned r = (count + cols - 1) / cols;
    // At r = 0 the unsigned r - 1 would wrap to a huge number.
    float top = marginBottom_ + r * h + (r > 0 ? (r - 1) * s : 0);
    for (unsigned i = 0; i < count; ++i) {
      unsigned q = i / cols, p = i - q * cols;
      items_[i]->setPosition(marginLeft_ + p * (w + s) + w / 2, top - q * (h + s) - h / 2);
    }
    eng::Size content(marginLeft_ + cols * w + (cols - 1) * s + marginRight_, top + marginTop_);
    setContentAreaSize(content);
    // Shows the top row first: a view of 400 over content of 1000 starts at -600.
    setContentOffset(eng::Vec2(0, view.height - content.height), false);
  } else {
    for (unsigned i = 0; i < count; ++i) {
      unsigned q = i / rows, p = i - q * rows;
      items_[i]->setPosition(marginLeft_ + q * (w + s) + w / 2,
                             marginBottom_ + (rows - p) * (h + s) - s - h / 2);
    }
    unsigned c = (count + rows - 1) / rows;
    eng::Size content(marginLeft_ + c * (w + s) - s + marginRight_,
                      marginTop_ + marginBottom_ + rows * (h + s) - s);
    setContentAreaSize(content);
    setContentOffset(eng::Vec2(0, 0), false);
  }
  for (auto& item : items_) {
    addChild(item.get());
    item->savePosition();  // a draggable item needs its place in the grid to glide back to
  }
}

}  // namespace Orla
