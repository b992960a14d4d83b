#pragma once
// The same draw list drawn by cairo's image backend (premultiplied ARGB32 surfaces, bilinear
// picture filtering, no antialiasing, as our pixel-centre rule draws), beside pixman and Qt.
// A recorded eng::DrawList is turned into cairo operations once; replaying them is what the
// benchmarks time.
#include <memory>

#include "raster/draw_list.h"
#include "raster/image.h"

namespace bench {

class CairoList {
 public:
  // Pictures are copied into cairo's layout once (coloured tints laid on them then: cairo has no
  // per-channel tint), and clipped calls' stencil turned into clip paths once (cairo has no
  // thresholded stencil), so the timed replay does not pay for them.
  explicit CairoList(const eng::DrawList& list);
  ~CairoList();
  void draw();
  void readBack(eng::Image& out) const;
  size_t size() const;

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace bench
