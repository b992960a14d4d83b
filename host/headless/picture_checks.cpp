/*
 * Judges a picture by drawing a scene, or chosen nodes alone, into one shared canvas and reducing
 * it to masks of ones and zeros by alpha. The measurements are then sums, overlaps and bounds over
 * those masks. Masks made with the margin index a canvas wider and taller than the frame, so boxes
 * and rows are shifted back to frame pixels before they are returned. Every render overwrites the
 * canvas, so a picture needed after the next render must be copied first.
 */
#include "picture_checks.h"

#include <algorithm>
#include <cmath>

#include "core/engine.h"
#include "core/node.h"
#include "core/scene.h"
#include "render/draw_context.h"

namespace host {

namespace {
constexpr uint8_t kHalfAlpha = 128;
inline uint8_t alphaAt(const eng::Image& image, size_t i) { return image.data()[i * 4 + 3]; }

void setAll(const NodeList& nodes, bool visible) {
  for (eng::Node* n : nodes) n->setVisible(visible);
}

// Runs of indices where `full` holds, as "a-b, c-d".
std::string ranges(const std::vector<bool>& full) {
  // For the flags 1, 1, 0, 1 this gives "0-1, 3-3": a run of one index still prints both ends.
  std::string out;
  for (size_t i = 0; i < full.size();) {
    if (!full[i]) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j + 1 < full.size() && full[j + 1]) ++j;
    out += (out.empty() ? "" : ", ") + std::to_string(i) + "-" + std::to_string(j);
    i = j + 1;
  }
  return out;
}
}  // namespace

PictureChecks::PictureChecks(int frameWidth, int frameHeight) : frameW_(frameWidth), frameH_(frameHeight) {}

// With nodes given, the scene is not used. The returned reference is to the shared canvas and
// holds this picture only until the next call.
const eng::Image& PictureChecks::render(eng::Scene* scene, const NodeList* nodes, bool margin) {
  eng::Engine& e = eng::Engine::get();
  int mx = margin ? frameW_ / 2 : 0, my = margin ? frameH_ / 2 : 0;
  canvas_.resize(frameW_ + 2 * mx, frameH_ + 2 * my);  // transparent
  // Design points to canvas pixels: the frame's own view, moved by the margin.
  eng::Vec2 o = e.designToFrame(eng::Vec2(0, 0));
  // The axes are measured over 1000 design points and divided back to one. If the origin maps to x
  // 10 and point 1000 to x 510, the scale is 500 / 1000 = 0.5; subtracting the origin keeps the
  // offset out of the scale.
  eng::Vec2 ux = e.designToFrame(eng::Vec2(1000, 0)) - o, uy = e.designToFrame(eng::Vec2(0, 1000)) - o;
  eng::Affine view{ux.x / 1000, ux.y / 1000, uy.x / 1000, uy.y / 1000, o.x + float(mx), o.y + float(my)};
  eng::DrawContext ctx(canvas_, view);
  if (!nodes) {
    if (scene) scene->visit(ctx, eng::Affine::identity(), true);
  } else {
    for (eng::Node* n : *nodes) {
      eng::Node* parent = n->getParent();
      // The parent's transform is passed, not the node's own, and a node without a parent starts
      // from identity.
      n->visit(ctx, parent ? parent->getNodeToWorldTransform() : eng::Affine::identity(), true);
    }
  }
  return canvas_;
}

Mask PictureChecks::maskOf(const eng::Image& image) const {
  size_t count = size_t(image.width()) * size_t(image.height());
  Mask mask(count);
  // The comparison stores exactly 0 or 1, which lets shareInside add and AND mask entries
  // directly.
  for (size_t i = 0; i < count; ++i) mask[i] = alphaAt(image, i) >= kHalfAlpha;
  return mask;
}

bool PictureChecks::covered(eng::Scene* scene, std::string& why) {
  const eng::Image& frame = render(scene, nullptr, false);
  std::vector<uint8_t> undrawn(size_t(frameW_) * size_t(frameH_));
  for (size_t i = 0; i < undrawn.size(); ++i) undrawn[i] = alphaAt(frame, i) < kHalfAlpha;
  why = describeGap(undrawn, frameW_, frameH_);
  return why.empty();
}

Mask PictureChecks::drawnBy(const NodeList& nodes, const NodeList& without) {
  setAll(without, false);
  Mask mask = maskOf(render(nullptr, &nodes, true));
  setAll(without, true);
  return mask;
}

// The frame's rectangle within the margin canvas, so it lines up index by index with masks from
// drawnBy.
Mask PictureChecks::screen() const {
  int w = frameW_ * 2, h = frameH_ * 2;
  Mask mask(size_t(w) * size_t(h));
  for (int y = frameH_ / 2; y < frameH_ / 2 + frameH_; ++y)
    std::fill_n(mask.begin() + size_t(y) * w + frameW_ / 2, frameW_, 1);
  return mask;
}

double PictureChecks::shareInside(const Mask& of, const Mask& in) {
  size_t total = 0, inside = 0;
  for (size_t i = 0; i < of.size() && i < in.size(); ++i) {
    total += of[i];
    inside += of[i] & in[i];
  }
  return total ? double(inside) / double(total) : -1;
}

double PictureChecks::shareSeen(eng::Scene* scene, const NodeList& nodes) {
  Mask drawn = drawnBy(nodes);
  // A copy, because the second render below reuses the canvas that render returns.
  eng::Image with = render(scene, nullptr, true);
  setAll(nodes, false);
  const eng::Image& without = render(scene, nullptr, true);
  setAll(nodes, true);
  Mask onScreen = screen();
  // Reading each four-byte pixel as one word makes a difference in any channel count as a change.
  const uint32_t* a = reinterpret_cast<const uint32_t*>(with.data());
  const uint32_t* b = reinterpret_cast<const uint32_t*>(without.data());
  size_t total = 0, seen = 0;
  for (size_t i = 0; i < drawn.size(); ++i) {
    total += drawn[i];
    // A pixel hidden behind something opaque is the same in both pictures and is not seen; one off
    // screen counts in the total only.
    seen += drawn[i] && onScreen[i] && a[i] != b[i];
  }
  return total ? double(seen) / double(total) : -1;
}

double PictureChecks::opaqueShare(const std::string& path) {
  eng::Image picture;
  if (!picture.load(path) || picture.empty()) return -1;
  size_t count = size_t(picture.width()) * size_t(picture.height()), opaque = 0;
  for (size_t i = 0; i < count; ++i) opaque += alphaAt(picture, i) >= kHalfAlpha;
  return double(opaque) / double(count);
}

PixelBox PictureChecks::boxOf(const Mask& mask) const {
  int w = frameW_ * 2, h = frameH_ * 2, mx = frameW_ / 2, my = frameH_ / 2;
  // Starts inside out so the first drawn pixel sets every edge; an x1 still at -1 means nothing
  // was drawn.
  PixelBox box{w, h, -1, -1};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (mask[size_t(y) * w + x]) {
        box.x0 = std::min(box.x0, x), box.x1 = std::max(box.x1, x + 1);
        box.y0 = std::min(box.y0, y), box.y1 = std::max(box.y1, y + 1);
      }
  if (box.x1 < 0) return {};
  return {box.x0 - mx, box.y0 - my, box.x1 - mx, box.y1 - my};
}

bool PictureChecks::topRowIn(const Mask& mask, int x0, int x1, int& row) const {
  int w = frameW_ * 2, h = frameH_ * 2, mx = frameW_ / 2, my = frameH_ / 2;
  // Frame columns become canvas columns, clamped to the canvas, so a negative x0 can reach into
  // the left margin.
  int from = std::max(0, x0 + mx), to = std::min(w, x1 + mx);
  // Scanning from the top makes the first hit the highest row; without a hit, the caller's row is
  // left unchanged.
  for (int y = 0; y < h; ++y)
    for (int x = from; x < to; ++x)
      if (mask[size_t(y) * w + x]) return row = y - my, true;
  return false;
}

std::string describeGap(const std::vector<uint8_t>& undrawn, int width, int height) {
  size_t total = 0;
  int x0 = width, x1 = -1, y0 = height, y1 = -1;
  std::vector<int> perRow(height, 0), perColumn(width, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (undrawn[size_t(y) * width + x]) {
        ++total, ++perRow[y], ++perColumn[x];
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  if (!total) return {};
  std::vector<bool> fullRows(height), fullColumns(width);
  size_t inRows = 0, inColumns = 0;
  for (int y = 0; y < height; ++y)
    if ((fullRows[y] = perRow[y] == width)) inRows += width;
  for (int x = 0; x < width; ++x)
    if ((fullColumns[x] = perColumn[x] == height)) inColumns += height;
  // Whole rows are named only if they account for every undrawn pixel. In a 10 by 4 frame with
  // rows 0 and 1 undrawn, both counts are 20; one more stray pixel makes the total 21 and the
  // bounding box is reported instead. A wholly undrawn frame reads as rows, since they are tested
  // first.
  if (inRows == total) return "rows " + ranges(fullRows) + " undrawn";
  if (inColumns == total) return "columns " + ranges(fullColumns) + " undrawn";
  return std::to_string(total) + " pixels undrawn in x " + std::to_string(x0) + "-" + std::to_string(x1) +
         ", y " + std::to_string(y0) + "-" + std::to_string(y1);
}

}  // namespace host
