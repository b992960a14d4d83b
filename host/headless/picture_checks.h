#pragma once
// What the picture steps of a script measure: which pixels a node draws, whether the frame is
// covered, whether a node is inside another or seen at all, how opaque a saved picture is.
//
// A node's "drawn pixels" are where its subtree alone, drawn at its world transform, has alpha of
// one half or more. They are measured on a canvas that reaches half a frame beyond each edge, so
// the part of a node that lies off screen counts (and is not inside the screen).
#include <cstdint>
#include <string>
#include <vector>

#include "raster/image.h"

namespace eng {
class Node;
class Scene;
}  // namespace eng

namespace host {

using NodeList = std::vector<eng::Node*>;
// A mask over the measuring canvas: 1 where drawn.
using Mask = std::vector<uint8_t>;

// Drawn pixels of a mask as a box of frame pixels (origin top left; x1, y1 one past the last drawn
// column and row); it may reach beyond the frame.
struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
};

class PictureChecks {
 public:
  // The frame size in pixels; the canvas is twice that on each axis.
  PictureChecks(int frameWidth, int frameHeight);

  // Every frame pixel drawn by some node; otherwise `why` names the gap ("rows 0-99 undrawn").
  bool covered(eng::Scene* scene, std::string& why);
  // The nodes' drawn pixels; `without` (nodes inside their subtrees, such as pieces in a bowl) are
  // left out of them.
  Mask drawnBy(const NodeList& nodes, const NodeList& without = {});
  Mask screen() const;
  // The share of `of`'s drawn pixels that are also in `in`; -1 when `of` draws nothing.
  static double shareInside(const Mask& of, const Mask& in);
  // The share of the nodes' drawn pixels that change the frame when they are left out.
  double shareSeen(eng::Scene* scene, const NodeList& nodes);

  // The share of pixels with alpha of one half or more in a picture file; -1 if it cannot be read.
  static double opaqueShare(const std::string& path);

  PixelBox boxOf(const Mask& mask) const;
  // The highest drawn frame row of `mask` within columns [x0, x1); false when it draws none there.
  bool topRowIn(const Mask& mask, int x0, int x1, int& row) const;

 private:
  // The scene, or only `nodes` at their world transforms, on a transparent canvas: the frame
  // itself, or with the margin.
  const eng::Image& render(eng::Scene* scene, const NodeList* nodes, bool margin);
  Mask maskOf(const eng::Image& image) const;
  int frameW_, frameH_;
  eng::Image canvas_;
};

// "rows 0-99 undrawn", "columns 700-719 undrawn" or "1234 pixels undrawn in x 0-99, y 5-20", from
// a frame-sized mask of undrawn pixels; empty when there are none.
std::string describeGap(const std::vector<uint8_t>& undrawn, int width, int height);

}  // namespace host
