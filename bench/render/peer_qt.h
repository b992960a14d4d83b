#pragma once
// The same draw list drawn by Qt's raster engine (QPainter on a premultiplied ARGB QImage, smooth
// picture transforms), to measure our rasterizer against the strongest CPU compositor we have.
// A recorded eng::DrawList is turned into painter operations once; replaying them is what the
// benchmarks time.
#include <memory>
#include <vector>

#include "raster/draw_list.h"
#include "raster/image.h"

namespace bench {

class QtList {
 public:
  // Pictures are copied into Qt's layout once, coloured tints applied to them once, and clip
  // masks made into regions once, so the timed replay does not pay for them (Qt has no
  // thresholded stencil and no per-channel tint).
  explicit QtList(const eng::DrawList& list);
  ~QtList();
  void draw();
  void readBack(eng::Image& out) const;
  size_t size() const;

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace bench
