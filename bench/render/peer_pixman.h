#pragma once
// The same draw list drawn by pixman, to measure our rasterizer against it and to check that
// the two pictures agree. A recorded eng::DrawList is turned into pixman operations once;
// replaying them is what the benchmarks time.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "raster/draw_list.h"
#include "raster/image.h"

namespace bench {

class PixmanList {
 public:
  // The operations draw into a frame of the list's size held here, in pixman's own preferred
  // layout (a8r8g8b8, so its fast paths apply); the pictures are copied into that layout once.
  // Clip masks are worked out here, once, too, so the timed replay does not pay for them
  // (pixman has no thresholded stencil).
  explicit PixmanList(const eng::DrawList& list);
  ~PixmanList();
  void draw() const;
  // The frame in our layout (premultiplied r, g, b, a bytes).
  void readBack(eng::Image& out) const;
  size_t size() const { return ops_.size(); }

 private:
  struct Op;
  std::vector<std::unique_ptr<Op>> ops_;
  std::vector<std::vector<uint8_t>> masks_;
  std::vector<std::unique_ptr<std::vector<uint32_t>>> pictures_;
  std::vector<uint32_t> frame_;
  int width_ = 0, height_ = 0;
  void* dst_ = nullptr;
};

// Calls `call` for every call of the list that draws (not those that only mark or unmark the
// stencil), with the stencil as our renderer has it at that call and a number that changes
// whenever the stencil does (peers turn clipped calls into masks made once per stencil).
void forEachDrawnCall(
    const eng::DrawList& list,
    const std::function<void(const eng::DrawCommand&, const std::vector<uint8_t>&, int)>& call);

// Calls `run(x, y, length)` for every horizontal run of pixels in [x0, x1) × [y0, y1) whose stencil
// (`width` bytes a row) is `ref`: the peers build their clip shapes from these runs.
template <class Run>
void forEachStencilRun(const std::vector<uint8_t>& stencil, int width, int x0, int y0, int x1, int y1,
                       uint8_t ref, Run&& run) {
  for (int y = y0; y < y1; ++y) {
    const uint8_t* s = stencil.data() + size_t(y) * size_t(width);
    for (int x = x0; x < x1;) {
      if (s[x] != ref) {
        ++x;
        continue;
      }
      int e = x + 1;
      while (e < x1 && s[e] == ref) ++e;
      run(x, y, e - x);
      x = e;
    }
  }
}

// Our pixels are r, g, b, a bytes; the peers' premultiplied 32-bit pixels hold b, g, r, a on this
// machine. Swapping red and blue on the way in and out changes no result.
inline uint32_t swapRB(uint32_t p) { return (p & 0xff00ff00u) | (p >> 16 & 0xff) | (p & 0xff) << 16; }

// One of our pixels in a peer's layout, with a coloured tint laid on it (peers without one).
inline uint32_t peerPixel(uint32_t p, const eng::Paint* tint) {
  if (tint) {
    auto mul = [](uint32_t c, uint8_t t) { return (c * t + 127) / 255; };
    p = mul(p & 0xff, tint->tintR) | mul(p >> 8 & 0xff, tint->tintG) << 8 |
        mul(p >> 16 & 0xff, tint->tintB) << 16 | mul(p >> 24, tint->tintA) << 24;
  }
  return swapRB(p);
}

// Largest per-channel difference between two pictures of the same size (256 if sizes differ),
// and how many channels differ by more than `tolerance`.
int pictureDifference(const eng::Image& a, const eng::Image& b, int tolerance, size_t* over);

}  // namespace bench
