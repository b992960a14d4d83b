#include "raster/draw_list.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>
#include <thread>

namespace eng {

// Both keep, row by row, which rows are made: a frame that draws only its changed rows makes
// only those, and a later frame the others when it reaches them.
struct MarkCache::Coverage {
  std::vector<DrawCommand> commands;  // the Write fills that made it
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  std::vector<uint8_t> bytes;  // 1 where marked, (x1 - x0) a row
  std::vector<uint8_t> made;   // a row's marks are complete
};

struct PictureCache::Entry {
  DrawCommand command;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the frame pixels it holds
  Image pixels;                        // sampled, not yet tinted or blended
  std::vector<uint8_t> made;           // a row is sampled
};

Image PictureCache::spareFor(size_t bytes) {
  // The smallest spare that holds it; resize() then reuses its memory.
  auto best = spare_.end();
  for (auto it = spare_.begin(); it != spare_.end(); ++it)
    if (it->byteSize() >= bytes && (best == spare_.end() || it->byteSize() < best->byteSize())) best = it;
  if (best == spare_.end()) return Image();
  Image out = std::move(*best);
  spare_.erase(best);
  return out;
}

bool DrawCommand::operator==(const DrawCommand& o) const {
  if (kind != o.kind || count != o.count || slot != o.slot || group != o.group || mode != o.mode ||
      ref != o.ref || writeValue != o.writeValue || threshold != o.threshold || rowStart != o.rowStart ||
      rowEnd != o.rowEnd || clipX0 != o.clipX0 || clipY0 != o.clipY0 || clipX1 != o.clipX1 ||
      clipY1 != o.clipY1 || !(paint == o.paint) || pictureVersion != o.pictureVersion ||
      pictureData != o.pictureData)
    return false;
  for (int i = 0; i < count; ++i)
    if (points[i].x != o.points[i].x || points[i].y != o.points[i].y) return false;
  return true;
}

void DrawList::reset(int width, int height) {
  commands_.clear();
  groups_.clear();
  openGroup_ = -1;
  width_ = width, height_ = height;
  usesStencil_ = false, leftMarked_ = false;
  hiddenKnown_ = false;
  for (auto& r : slotRows_) r[0] = 1 << 30, r[1] = -1;
}

namespace {

void setClip(DrawCommand& c, const Surface& s) {
  c.clipX0 = s.clipX0, c.clipY0 = s.clipY0, c.clipX1 = s.clipX1, c.clipY1 = s.clipY1;
}

void notePicture(DrawCommand& c, const Image* picture) {
  if (!picture) return;
  c.pictureVersion = picture->version();
  c.pictureData = picture->data();
}

}  // namespace

void DrawList::fill(const Surface& clip, const StencilState& stencil, uint8_t slot, const PixelPoint* points,
                    int count, const Paint& paint) {
  if (count < 3 || count > 8) return;
  hiddenKnown_ = false;
  DrawCommand& c = commands_.emplace_back();
  c.kind = DrawCommand::Kind::Fill;
  c.count = uint8_t(count);
  c.slot = slot;
  c.mode = stencil.mode;
  c.ref = stencil.ref, c.writeValue = stencil.writeValue;
  c.threshold = int16_t(stencil.alphaThreshold);
  setClip(c, clip);
  float minY = points[0].y, maxY = points[0].y, minX = points[0].x, maxX = points[0].x;
  for (int i = 0; i < count; ++i) {
    c.points[i] = points[i];
    minY = std::min(minY, points[i].y), maxY = std::max(maxY, points[i].y);
    minX = std::min(minX, points[i].x), maxX = std::max(maxX, points[i].x);
  }
  // A row is drawn when its centre is inside; one row of margin keeps rounding out of it.
  float lo = std::isfinite(minY) ? std::clamp(std::floor(minY) - 1.f, -1.f, float(height_)) : -1.f;
  float hi = std::isfinite(maxY) ? std::clamp(std::ceil(maxY) + 1.f, -1.f, float(height_)) : float(height_);
  c.rowStart = std::max(clip.clipY0, int(lo)), c.rowEnd = std::min(clip.clipY1, int(hi));
  float left = std::isfinite(minX) ? std::clamp(std::floor(minX) - 1.f, -1.f, float(width_)) : -1.f;
  float right = std::isfinite(maxX) ? std::clamp(std::ceil(maxX) + 1.f, -1.f, float(width_)) : float(width_);
  c.colStart = std::max(clip.clipX0, int(left)), c.colEnd = std::min(clip.clipX1, int(right));
  c.paint = paint;
  notePicture(c, paint.texture);
  if (stencil.mode != StencilMode::Off) usesStencil_ = true;
  if (stencil.mode == StencilMode::Write) {
    auto& r = slotRows_[slot];
    r[0] = std::min(r[0], c.rowStart), r[1] = std::max(r[1], c.rowEnd);
  }
  if (openGroup_ >= 0) {
    MarkGroup& g = groups_[size_t(openGroup_)];
    if (stencil.mode != StencilMode::Write || (g.end > g.first && commands_[g.first].slot != slot)) {
      g.cacheable = false;
      return;
    }
    if (g.end == g.first) g.first = commands_.size() - 1;
    g.end = commands_.size();
    c.group = openGroup_;
    float minX = points[0].x, maxX = minX;
    for (int i = 0; i < count; ++i) minX = std::min(minX, points[i].x), maxX = std::max(maxX, points[i].x);
    int x0 = std::isfinite(minX) ? int(std::clamp(std::floor(minX) - 1.f, -1.f, float(width_))) : 0;
    int x1 = std::isfinite(maxX) ? int(std::clamp(std::ceil(maxX) + 1.f, -1.f, float(width_))) : width_;
    g.x0 = std::min(g.x0, std::max({0, clip.clipX0, x0})),
    g.x1 = std::max(g.x1, std::min({width_, clip.clipX1, x1}));
    g.y0 = std::min(g.y0, std::max(0, c.rowStart)), g.y1 = std::max(g.y1, std::min(height_, c.rowEnd));
  }
}

void DrawList::beginMarks() {
  if (openGroup_ >= 0) groups_[size_t(openGroup_)].cacheable = false;  // a clip inside a stencil shape
  groups_.emplace_back();
  groups_.back().first = groups_.back().end = commands_.size();
  openGroup_ = int(groups_.size()) - 1;
}

void DrawList::endMarks() { openGroup_ = -1; }

void DrawList::composite(const Surface& clip, const Image& picture, uint8_t opacity) {
  if (openGroup_ >= 0) groups_[size_t(openGroup_)].cacheable = false;
  hiddenKnown_ = false;
  DrawCommand& c = commands_.emplace_back();
  c.kind = DrawCommand::Kind::Composite;
  setClip(c, clip);
  c.rowStart = std::max(0, clip.clipY0), c.rowEnd = std::min({height_, clip.clipY1, picture.height()});
  c.colStart = std::max(0, clip.clipX0), c.colEnd = std::min({width_, clip.clipX1, picture.width()});
  c.paint.texture = &picture;
  c.paint.tintA = opacity;
  notePicture(c, &picture);
}

void DrawList::clear(uint32_t color) {
  if (openGroup_ >= 0) groups_[size_t(openGroup_)].cacheable = false;
  hiddenKnown_ = false;
  DrawCommand& c = commands_.emplace_back();
  c.kind = DrawCommand::Kind::Clear;
  c.rowStart = 0, c.rowEnd = height_;
  c.colStart = 0, c.colEnd = width_;
  c.paint.tintR = uint8_t(color), c.paint.tintG = uint8_t(color >> 8);
  c.paint.tintB = uint8_t(color >> 16), c.paint.tintA = uint8_t(color >> 24);
}

void DrawList::unmark(uint8_t slot, uint8_t from, uint8_t to) {
  if (openGroup_ >= 0) groups_[size_t(openGroup_)].cacheable = false;
  openGroup_ = -1;
  DrawCommand& c = commands_.emplace_back();
  c.kind = DrawCommand::Kind::Unmark;
  c.slot = slot, c.writeValue = from, c.ref = to;
  // The rows its level's marks can be in: none outside the fills that made them.
  auto& r = slotRows_[slot];
  c.rowStart = std::max(0, r[0]), c.rowEnd = std::max(c.rowStart, r[1]);
  c.colStart = 0, c.colEnd = width_;
  r[0] = 1 << 30, r[1] = -1;
}

bool DrawList::sameAs(const DrawList& o) const {
  if (width_ != o.width_ || height_ != o.height_ || leftMarked_ != o.leftMarked_ ||
      commands_.size() != o.commands_.size())
    return false;
  for (size_t i = 0; i < commands_.size(); ++i) {
    const DrawCommand& c = commands_[i];
    if (!(c == o.commands_[i])) return false;
    // The picture must still be what it was when both were recorded.
    if (c.paint.texture &&
        (c.paint.texture->version() != c.pictureVersion || c.paint.texture->data() != c.pictureData))
      return false;
  }
  return true;
}

namespace {

// Widens each row's span in [a, b) to the columns [x0, x1).
void widen(std::vector<RowSpan>& rows, int a, int b, int x0, int x1) {
  for (int y = a; y < b; ++y) {
    RowSpan& r = rows[size_t(y)];
    if (r.empty())
      r = {x0, x1};
    else
      r.x0 = std::min(r.x0, x0), r.x1 = std::max(r.x1, x1);
  }
}

// Widens the rows [a, b) to where a convex polygon can draw in each: between the leftmost and
// rightmost column its edges cross within a row of margin above and below, and one column more
// either side (edges off the picture count where they lie, so the columns between stay in).
void widenAlongEdges(std::vector<RowSpan>& rows, const DrawCommand& c, int a, int b, int x0, int x1) {
  thread_local std::vector<float> lo, hi;
  lo.assign(size_t(b - a), std::numeric_limits<float>::max());
  hi.assign(size_t(b - a), std::numeric_limits<float>::lowest());
  for (int i = 0; i < c.count; ++i) {
    PixelPoint p = c.points[i], q = c.points[(i + 1) % c.count];
    if (p.y > q.y) std::swap(p, q);
    int r0 = std::max(a, int(std::floor(p.y)) - 1), r1 = std::min(b, int(std::ceil(q.y)) + 2);
    float slope = q.y > p.y ? (q.x - p.x) / (q.y - p.y) : 0.f;
    for (int y = r0; y < r1; ++y) {
      float ya = std::clamp(float(y - 1), p.y, q.y), yb = std::clamp(float(y + 2), p.y, q.y);
      float xa = q.y > p.y ? p.x + (ya - p.y) * slope : p.x, xb = q.y > p.y ? p.x + (yb - p.y) * slope : q.x;
      size_t k = size_t(y - a);
      lo[k] = std::min({lo[k], xa, xb}), hi[k] = std::max({hi[k], xa, xb});
    }
  }
  for (int y = a; y < b; ++y) {
    size_t k = size_t(y - a);
    if (lo[k] > hi[k]) continue;
    int from = std::max(x0, int(std::clamp(std::floor(lo[k]) - 1.f, float(x0), float(x1))));
    int to = std::min(x1, int(std::clamp(std::ceil(hi[k]) + 2.f, float(x0), float(x1))));
    if (from < to) widen(rows, y, y + 1, from, to);
  }
}

}  // namespace

int DrawList::changedRows(const DrawList& drawn, std::vector<RowSpan>& rows) const {
  rows.assign(size_t(std::max(0, height_)), RowSpan());
  if (width_ != drawn.width_ || height_ != drawn.height_ || leftMarked_ != drawn.leftMarked_ ||
      clearIsHidden() != drawn.clearIsHidden()) {
    std::fill(rows.begin(), rows.end(), RowSpan{0, width_});
    return height_;
  }
  auto touch = [&](const DrawCommand& c) {
    int a = std::max(0, c.rowStart), b = std::min(height_, c.rowEnd);
    int x0 = std::max(0, c.colStart), x1 = std::min(width_, c.colEnd);
    if (a >= b || x0 >= x1) return;
    bool finite = true;
    for (int i = 0; i < c.count; ++i)
      finite = finite && std::isfinite(c.points[i].x) && std::isfinite(c.points[i].y);
    // Tall and wide polygons (a page's fold, a turned picture): their own extent in each row.
    if (c.kind == DrawCommand::Kind::Fill && finite && b - a >= 32 && x1 - x0 >= 64)
      widenAlongEdges(rows, c, a, b, x0, x1);
    else
      widen(rows, a, b, x0, x1);
  };
  auto current = [](const DrawCommand& c) {
    return !c.paint.texture ||
           (c.paint.texture->version() == c.pictureVersion && c.paint.texture->data() == c.pictureData);
  };
  // Calls matched in order (each to the first equal one a little ahead in the drawn list):
  // a row that no unmatched call of either list reaches sees the same calls in the same order,
  // so its pixels are the ones already there.
  constexpr size_t kLookAhead = 64;
  const auto& old = drawn.commands_;
  // A clear both lists leave out draws nothing: whatever its colour, it changes no row.
  size_t from = clearIsHidden() ? 1 : 0, i = from;
  for (size_t n = from; n < commands_.size(); ++n) {
    const DrawCommand& c = commands_[n];
    size_t k = i, end = std::min(old.size(), i + kLookAhead);
    if (current(c))
      while (k < end && !(old[k] == c)) ++k;
    else
      k = end;
    if (k == end) {
      touch(c);
      continue;
    }
    for (; i < k; ++i) touch(old[i]);
    i = k + 1;
  }
  for (; i < old.size(); ++i) touch(old[i]);
  return int(std::count_if(rows.begin(), rows.end(), [](const RowSpan& r) { return !r.empty(); }));
}

void DrawList::replay(Image& target, uint8_t* stencil, int y0, int y1) const {
  replayFrom(clearIsHidden() ? 1 : 0, target, stencil, y0, y1);
}

namespace {

// Calls f(a, b) for each run [a, b) of rows in [y0, y1) not yet made (made[row - first] == 0).
template <class F>
void forRowsNotMade(const std::vector<uint8_t>& made, int first, int y0, int y1, F&& f) {
  for (int a = y0; a < y1;) {
    if (made[size_t(a - first)]) {
      ++a;
      continue;
    }
    int b = a + 1;
    while (b < y1 && !made[size_t(b - first)]) ++b;
    f(a, b);
    a = b;
  }
}

// Whether a convex polygon surely leaves the block [x0, x1) x [y0, y1) alone: one of its edges has
// the whole block (with a pixel of margin) outside it.
bool missesBlock(const DrawCommand& c, int x0, int y0, int x1, int y1) {
  float area = 0;
  for (int i = 0; i < c.count; ++i) {
    const PixelPoint &a = c.points[i], &b = c.points[(i + 1) % c.count];
    area += a.x * b.y - b.x * a.y;
  }
  if (!std::isfinite(area) || area == 0) return false;
  const float bx[2] = {float(x0) - 1, float(x1) + 1}, by[2] = {float(y0) - 1, float(y1) + 1};
  for (int i = 0; i < c.count; ++i) {
    const PixelPoint &a = c.points[i], &b = c.points[(i + 1) % c.count];
    bool allOut = true;
    for (int k = 0; k < 4 && allOut; ++k) {
      float cross = (b.x - a.x) * (by[k >> 1] - a.y) - (b.y - a.y) * (bx[k & 1] - a.x);
      allOut = area > 0 ? cross < 0 : cross > 0;
    }
    if (allOut) return true;
  }
  return false;
}

// Lays a clip's kept marks into rows [y0, y1): value where marked and the stencil is `ref`.
void layMarks(const MarkCache::Coverage& cov, uint8_t* stencil, int width, int y0, int y1, uint8_t ref,
              uint8_t value) {
  int w = cov.x1 - cov.x0;
  for (int y = std::max(y0, cov.y0); y < std::min(y1, cov.y1); ++y) {
    const uint8_t* m = cov.bytes.data() + size_t(y - cov.y0) * size_t(w);
    uint8_t* s = stencil + size_t(y) * size_t(width) + cov.x0;
    for (int x = 0; x < w; ++x) s[x] = (m[x] & (s[x] == ref)) ? value : s[x];  // branch-free: vectorizes
  }
}

}  // namespace

bool DrawList::clearIsHidden() const {
  // Worked out once a recording, while its pictures are alive: a list kept from an earlier frame
  // may point to pictures that are gone since.
  if (!hiddenKnown_) hiddenKnown_ = true, hidden_ = findClearHidden();
  return hidden_;
}

namespace {
bool paintsOpaque(const DrawCommand& c);
}  // namespace

bool DrawList::findClearHidden() const {
  if (commands_.size() < 2 || commands_[0].kind != DrawCommand::Kind::Clear) return false;
  const DrawCommand& c = commands_[1];
  const Paint& p = c.paint;
  if (c.kind != DrawCommand::Kind::Fill || c.mode != StencilMode::Off || !p.blend.isNormal() ||
      p.tintA != 255 || c.clipX0 > 0 || c.clipY0 > 0 || c.clipX1 < width_ || c.clipY1 < height_ ||
      c.count != 4)
    return false;
  // An upright rectangle over the whole frame.
  float x0 = c.points[0].x, x1 = x0, y0 = c.points[0].y, y1 = y0;
  for (int i = 0; i < 4; ++i) {
    const PixelPoint &a = c.points[i], &b = c.points[(i + 1) % 4];
    if (a.x != b.x && a.y != b.y) return false;
    x0 = std::min(x0, a.x), x1 = std::max(x1, a.x), y0 = std::min(y0, a.y), y1 = std::max(y1, a.y);
  }
  // Every pixel centre inside, as the rasterizer rounds (1/256 pixel): float residue such as
  // 0.0001 or 767.9999 at the frame's edges still covers it.
  auto sub = [](float v) { return std::llround(double(std::clamp(v, -1e6f, 1e6f)) * 256); };
  const long long half = 128;
  if (!(sub(x0) <= half && sub(y0) <= half && sub(x1) > 256LL * width_ - half &&
        sub(y1) > 256LL * height_ - half))
    return false;
  return paintsOpaque(c);
}

namespace {

// Every texel the call's sampler can reach is opaque (a colour: its alpha is 255). Pictures are
// looked at once per version: the answers of the last few are kept (main loop only).
bool paintsOpaque(const DrawCommand& c) {
  const Paint& p = c.paint;
  if (p.tintA != 255) return false;
  if (!p.texture) return true;
  const Image& t = *p.texture;
  int r[4] = {std::clamp(p.clampX0, 0, t.width()), std::clamp(p.clampY0, 0, t.height()),
              std::clamp(p.clampX1, 0, t.width()), std::clamp(p.clampY1, 0, t.height())};
  struct Answer {
    uint64_t version = 0;
    const uint8_t* data = nullptr;
    int rect[4] = {};
    bool opaque = false;
  };
  static Answer answers[8];
  static unsigned next = 0;
  for (const Answer& a : answers)
    if (a.version == c.pictureVersion && a.data == c.pictureData && std::equal(r, r + 4, a.rect))
      return a.opaque;
  bool all = r[0] < r[2] && r[1] < r[3];
  for (int y = r[1]; all && y < r[3]; ++y) {
    const uint8_t* row = t.row(y);
    uint8_t a = 255;
    for (int x = r[0]; x < r[2]; ++x) a &= row[x * 4 + 3];  // no branch: vectorizes
    all = a == 255;
  }
  Answer& a = answers[next++ % 8];
  a.version = c.pictureVersion, a.data = c.pictureData, a.opaque = all;
  std::copy(r, r + 4, a.rect);
  return all;
}

// Where a convex polygon crosses a line: along x = at (`vertical`), its y extent there, else
// along y = at its x extent. False when it does not reach the line.
bool extentAlong(const PixelPoint* pts, int n, float at, bool vertical, float& lo, float& hi) {
  auto across = [vertical](const PixelPoint& p) { return vertical ? p.x : p.y; };
  auto along = [vertical](const PixelPoint& p) { return vertical ? p.y : p.x; };
  lo = 1e30f, hi = -1e30f;
  for (int i = 0; i < n; ++i) {
    const PixelPoint &a = pts[i], &b = pts[(i + 1) % n];
    float ca = across(a), cb = across(b);
    if ((ca - at) * (cb - at) > 0) continue;  // the edge does not reach the line
    if (ca == cb) {
      lo = std::min({lo, along(a), along(b)}), hi = std::max({hi, along(a), along(b)});
      continue;
    }
    float v = along(a) + (along(b) - along(a)) * ((at - ca) / (cb - ca));
    lo = std::min(lo, v), hi = std::max(hi, v);
  }
  return lo <= hi;
}

// The rows [r0, r1) whose every pixel the convex polygon covers (each row's whole rectangle
// inside it, so every pixel centre is well inside, however the rasterizer rounds): its extent
// along the frame's left and right edges.
bool coveredRows(const PixelPoint* pts, int n, int width, int& r0, int& r1) {
  float lo0, hi0, lo1, hi1;
  if (!extentAlong(pts, n, 0.f, true, lo0, hi0) || !extentAlong(pts, n, float(width), true, lo1, hi1))
    return false;
  float lo = std::max(lo0, lo1), hi = std::min(hi0, hi1);
  if (!(hi - lo >= 1.f) || lo < -1e6f || hi > 1e6f) return false;
  r0 = int(std::ceil(lo)), r1 = int(std::floor(hi));
  return r0 < r1;
}

// The columns [c0, c1) of rows [y0, y1) that a convex polygon covers whole (a pixel of margin):
// where its edges cross the first and the last row's outer lines, since a convex shape's left
// edge lies furthest right, and its right edge furthest left, at one end of the rows.
bool coveredColumns(const PixelPoint* pts, int n, int y0, int y1, int& c0, int& c1) {
  float lo0, hi0, lo1, hi1;
  if (!extentAlong(pts, n, float(y0), false, lo0, hi0) || !extentAlong(pts, n, float(y1), false, lo1, hi1))
    return false;
  float lo = std::max(lo0, lo1), hi = std::min(hi0, hi1);
  if (!(hi - lo >= 3.f) || lo < -1e6f || hi > 1e6f) return false;
  c0 = int(std::ceil(lo)) + 1, c1 = int(std::floor(hi)) - 1;
  return c0 < c1;
}

// The clips open as a list's calls go by: step() takes the next call and says whether it draws
// outside every clip (neither marks nor unmarks a clip, none is open).
struct OpenClips {
  bool open[256] = {};
  int depth = 0;
  bool step(const DrawCommand& c) {
    if (c.kind == DrawCommand::Kind::Unmark) {
      depth -= open[c.slot], open[c.slot] = false;
      return false;
    }
    if (c.kind == DrawCommand::Kind::Fill && c.mode == StencilMode::Write) {
      depth += !open[c.slot], open[c.slot] = true;
      return false;
    }
    return depth == 0;
  }
};

}  // namespace

void DrawList::splitUnderOpaque(size_t first, std::vector<int>& runs) const {
  // Opaque calls outside every clip: where one covers part of a block, that part starts at it
  // (as whole rows do, see firstCalls), so what lies beneath the folded page is not drawn.
  // Whether a picture is opaque is worked out on the main loop: larger ones would cost more there
  // than they save (the turning page's own picture is the frame's size).
  constexpr int kMaxLookedAt = 1 << 20;
  std::vector<uint32_t> opaque;
  OpenClips clips;
  for (size_t i = first; i < commands_.size(); ++i) {
    const DrawCommand& c = commands_[i];
    if (clips.step(c) && c.kind == DrawCommand::Kind::Fill && c.mode == StencilMode::Off &&
        c.paint.blend.isNormal() && c.paint.tintA == 255 &&
        (!c.paint.texture || c.paint.texture->width() * c.paint.texture->height() <= kMaxLookedAt)) {
      opaque.push_back(uint32_t(i));
    }
  }
  if (opaque.empty()) return;
  constexpr int kMinColumns = 64;  // narrower parts gain less than a block costs
  std::vector<int> out;
  out.reserve(runs.size());
  for (size_t r = 0; r < runs.size(); r += 5) {
    int y0 = runs[r], y1 = runs[r + 1], start = runs[r + 2], x0 = runs[r + 3], x1 = runs[r + 4];
    int c0 = 0, c1 = 0, at = -1;
    for (size_t k = opaque.size(); k-- > 0 && int(opaque[k]) > start;) {
      const DrawCommand& c = commands_[opaque[k]];
      if (c.rowStart > y0 || c.rowEnd < y1 || c.colEnd <= x0 || c.colStart >= x1) continue;
      if (!coveredColumns(c.points, c.count, y0, y1, c0, c1)) continue;
      c0 = std::max({c0, x0, c.clipX0}), c1 = std::min({c1, x1, c.clipX1});
      if (c.clipY0 > y0 || c.clipY1 < y1 || c1 - c0 < kMinColumns || !paintsOpaque(c)) continue;
      at = int(opaque[k]);
      break;
    }
    if (at < 0) {
      out.insert(out.end(), runs.begin() + ptrdiff_t(r), runs.begin() + ptrdiff_t(r + 5));
      continue;
    }
    if (x0 < c0) out.insert(out.end(), {y0, y1, start, x0, c0});
    out.insert(out.end(), {y0, y1, at, c0, c1});
    if (c1 < x1) out.insert(out.end(), {y0, y1, start, c1, x1});
  }
  runs = std::move(out);
}

bool DrawList::firstCalls(size_t first, std::vector<uint32_t>& out) const {
  out.clear();
  OpenClips clips;
  for (size_t i = first; i < commands_.size(); ++i) {
    const DrawCommand& c = commands_[i];
    // An opaque call over whole rows outside every clip: what was drawn there before is hidden
    // (over() of an opaque source is the source), so those rows start at it.
    if (!clips.step(c) || c.kind != DrawCommand::Kind::Fill || c.mode != StencilMode::Off ||
        !c.paint.blend.isNormal() || c.clipX0 > 0 || c.clipX1 < width_ || c.paint.tintA != 255)
      continue;
    int r0, r1;
    if (!coveredRows(c.points, c.count, width_, r0, r1)) continue;
    r0 = std::max({r0, c.clipY0, 0}), r1 = std::min({r1, c.clipY1, height_});
    if (r0 >= r1 || !paintsOpaque(c)) continue;
    if (out.empty()) out.assign(size_t(height_), uint32_t(first));
    std::fill(out.begin() + r0, out.begin() + r1, uint32_t(i));
  }
  return !out.empty();
}

void DrawList::replayFrom(size_t first, Image& target, uint8_t* stencil, int y0, int y1,
                          MarkCache::Coverage* const* marks, PictureCache::Entry* const* pictures, int x0,
                          int x1) const {
  y0 = std::max(0, y0), y1 = std::min(y1, target.height());
  x0 = std::max(0, x0), x1 = x1 < 0 ? width_ : std::min(x1, width_);
  if (y0 >= y1 || x0 >= x1 || target.width() != width_ || target.height() != height_) return;
  const bool narrow = x1 - x0 < width_;
  // The marks each clip level made in these rows, to be undone by its Unmark.
  struct Dirty {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  };
  Dirty dirty[256];
  for (size_t i = first; i < commands_.size(); ++i) {
    const DrawCommand& c = commands_[i];
    const bool throughMarks = c.group >= 0 && marks && marks[c.group] && stencil;
    if (!throughMarks && (c.rowEnd <= y0 || c.rowStart >= y1 || c.colEnd <= x0 || c.colStart >= x1)) continue;
    // A block of a few changed columns: long slanted polygons (a page's strips) cross its rows'
    // extent but often miss the block itself.
    if (!throughMarks && c.kind == DrawCommand::Kind::Fill && narrow && missesBlock(c, x0, y0, x1, y1))
      continue;
    Surface s{&target,
              stencil,
              std::max(c.clipX0, x0),
              std::max(c.clipY0, y0),
              std::min(c.clipX1, x1),
              std::min(c.clipY1, y1)};
    switch (c.kind) {
      case DrawCommand::Kind::Fill: {
        if (throughMarks) {
          // A clip marked through its coverage: kept from an earlier frame (laid at its first
          // fill), or made now in these rows (laid after its last).
          MarkCache::Coverage& cov = *marks[c.group];
          const MarkGroup& g = groups_[size_t(c.group)];
          int r0 = std::max(y0, cov.y0), r1 = std::min(y1, cov.y1);
          if (c.rowEnd > y0 && c.rowStart < y1)
            forRowsNotMade(cov.made, cov.y0, std::max(r0, s.clipY0), std::min(r1, s.clipY1),
                           [&](int a, int b) {
                             // The coverage's rows are made whole, whatever columns are drawn.
                             Surface m{&target,
                                       cov.bytes.data(),
                                       std::max(c.clipX0, cov.x0),
                                       a,
                                       std::min(c.clipX1, cov.x1),
                                       b,
                                       cov.x0,
                                       cov.y0,
                                       cov.x1 - cov.x0};
                             StencilState st;
                             st.mode = StencilMode::Write, st.ref = 0, st.writeValue = 1,
                             st.alphaThreshold = c.threshold;
                             fillConvex(m, st, c.points, c.count, c.paint);
                           });
          // Laid after the clip's last fill (nothing else lies between its fills).
          if (i + 1 == g.end && r0 < r1) {
            layMarks(cov, stencil, width_, y0, y1, c.ref, c.writeValue);
            std::fill(cov.made.begin() + (r0 - cov.y0), cov.made.begin() + (r1 - cov.y0), 1);
            Dirty& d = dirty[c.slot];
            d = {std::min(d.x0, cov.x0), std::min(d.y0, r0), std::max(d.x1, cov.x1), std::max(d.y1, r1)};
          }
          break;
        }
        StencilState st;
        st.mode = c.mode, st.ref = c.ref, st.writeValue = c.writeValue, st.alphaThreshold = c.threshold;
        Dirty& d = dirty[c.slot];
        if (c.mode == StencilMode::Write)
          st.dirtyX0 = d.x0, st.dirtyY0 = d.y0, st.dirtyX1 = d.x1, st.dirtyY1 = d.y1;
        if (PictureCache::Entry* e = pictures ? pictures[i] : nullptr) {
          // A kept picture (sampled now in these rows if new), drawn 1:1 with the call's tint,
          // blend and stencil: the same pixels as scaling it.
          forRowsNotMade(e->made, e->y0, std::max(y0, e->y0), std::min(y1, e->y1), [&](int r0, int r1) {
            if (!sampleUpright(c.paint, c.points, c.count, e->x0, r0, e->x1, r1, e->pixels, e->y0)) {
              // Turned or skewed: the samples are what the call draws untinted over nothing
              // (the normal blend over transparent black is the source itself).
              uint8_t* rowsFrom = e->pixels.row(r0 - e->y0);
              std::fill(rowsFrom, rowsFrom + size_t(r1 - r0) * size_t(e->x1 - e->x0) * 4, uint8_t(0));
              Paint plain = c.paint;
              plain.tintR = plain.tintG = plain.tintB = plain.tintA = 255;
              plain.blend = BlendFunc::normal();
              Surface into{&e->pixels, nullptr, std::max(c.clipX0, e->x0), r0, std::min(c.clipX1, e->x1), r1};
              into.colorX0 = e->x0, into.colorY0 = e->y0;
              StencilState off;
              fillConvex(into, off, c.points, c.count, plain);
            }
            std::fill(e->made.begin() + (r0 - e->y0), e->made.begin() + (r1 - e->y0), 1);
          });
          Paint p = c.paint;
          p.texture = &e->pixels;
          p.ua = 1, p.ub = 0, p.uc = -e->x0, p.va = 0, p.vb = 1, p.vc = -e->y0;
          p.clampX0 = 0, p.clampY0 = 0, p.clampX1 = e->pixels.width(), p.clampY1 = e->pixels.height();
          fillConvex(s, st, c.points, c.count, p);
          break;
        }
        fillConvex(s, st, c.points, c.count, c.paint);
        if (c.mode == StencilMode::Write) d = {st.dirtyX0, st.dirtyY0, st.dirtyX1, st.dirtyY1};
        break;
      }
      case DrawCommand::Kind::Composite:
        compositeImage(s, *c.paint.texture, 0, 0, c.paint.tintA);
        break;
      case DrawCommand::Kind::Clear: {
        uint32_t p = c.paint.tintR | c.paint.tintG << 8 | c.paint.tintB << 16 | uint32_t(c.paint.tintA) << 24;
        uint32_t* row = reinterpret_cast<uint32_t*>(target.data()) + size_t(y0) * size_t(width_);
        if (x0 == 0 && x1 == width_)
          std::fill(row, row + size_t(y1 - y0) * size_t(width_), p);
        else
          for (int y = y0; y < y1; ++y, row += width_) std::fill(row + x0, row + x1, p);
        break;
      }
      case DrawCommand::Kind::Unmark: {
        Dirty& d = dirty[c.slot];
        if (d.x1 > d.x0) replaceStencil(s, d.x0, d.y0, d.x1, d.y1, c.writeValue, c.ref);
        d = Dirty();
        break;
      }
    }
  }
  if (leftMarked_ && stencil)
    std::fill(stencil + size_t(y0) * size_t(width_), stencil + size_t(y1) * size_t(width_), 0);
}

int RecordedPicture::draw(int threads) {
  DrawList& list = lists_[0];
  int h = list.height();
  // Drawn over its last drawing, only the rows that changed need drawing.
  bool over = drawnVersion_ != 0 && image_.version() == drawnVersion_ && !redrawAll_;
  int rows = over ? list.changedRows(lists_[1], rows_) : h;
  if (rows > 0) {
    uint8_t* stencil = nullptr;
    if (list.usesStencil()) {
      stencil_.resize(size_t(list.width()) * size_t(h));
      stencil = stencil_.data();
    }
    bool whole = std::all_of(rows_.begin(), rows_.end(),
                             [&](const RowSpan& r) { return r.x0 <= 0 && r.x1 >= list.width(); });
    list.draw(image_, stencil, threads, &marks_, &pictures_, over && !whole ? &rows_ : nullptr);
    drawnVersion_ = image_.version();
  }
  std::swap(lists_[0], lists_[1]);
  return rows;
}

void RecordedPicture::trade(RecordedPicture& other) {
  auto drawnAsIs = [](RecordedPicture& p) {
    return p.drawnVersion_ != 0 && p.image_.version() == p.drawnVersion_;
  };
  bool mine = drawnAsIs(*this), theirs = drawnAsIs(other);
  std::swap(image_, other.image_);  // moved pictures take new versions
  std::swap(lists_[1], other.lists_[1]);
  drawnVersion_ = theirs ? image_.version() : 0;
  other.drawnVersion_ = mine ? other.image_.version() : 0;
}

struct DrawList::BandJob {
  const DrawList* list;
  Image* target;
  uint8_t* stencil;
  // Band i is rows [b[0], b[1]), columns [b[3], b[4]), from call b[2] on (b = bands + 5 i).
  const int* bands;
  MarkCache::Coverage* const* marks;
  PictureCache::Entry* const* pictures;

  static void run(void* context, int band) {
    auto& j = *static_cast<BandJob*>(context);
    const int* b = j.bands + 5 * band;
    j.list->replayFrom(size_t(b[2]), *j.target, j.stencil, b[0], b[1], j.marks, j.pictures, b[3], b[4]);
  }
};

void DrawList::draw(Image& target, uint8_t* stencil, int threads, MarkCache* cache,
                    PictureCache* pictureCache, const std::vector<RowSpan>* rows) const {
  int h = target.height();
  size_t first = clearIsHidden() ? 1 : 0;
  // Upright scaled pictures: kept ones, new ones drawn alike last frame too, the others seen.
  std::vector<std::shared_ptr<PictureCache::Entry>> keptPictures;
  std::vector<PictureCache::Entry*> pictureOf;
  if (pictureCache) {
    std::vector<DrawCommand> seen;
    size_t budget = size_t(width_) * size_t(height_) * 2;  // pixels kept at most: two frames
    for (size_t i = first; i < commands_.size(); ++i) {
      const DrawCommand& c = commands_[i];
      if (c.kind != DrawCommand::Kind::Fill || c.mode == StencilMode::Write || !resamples(c.paint)) continue;
      float lo = c.points[0].x, hi = lo;
      for (int k = 1; k < c.count; ++k) lo = std::min(lo, c.points[k].x), hi = std::max(hi, c.points[k].x);
      int x0 = std::max({0, c.clipX0, int(std::floor(lo)) - 1}),
          x1 = std::min({width_, c.clipX1, int(std::ceil(hi)) + 1});
      int y0 = std::max(0, c.rowStart), y1 = std::min(height_, c.rowEnd);
      size_t area = x0 < x1 && y0 < y1 ? size_t(x1 - x0) * size_t(y1 - y0) : 0;
      if (area < 64 * 64 || area > budget) continue;  // small ones gain nothing
      std::shared_ptr<PictureCache::Entry> e;
      for (const auto& k : pictureCache->entries_)
        if (k->command == c && k->x0 == x0 && k->y0 == y0 && k->x1 == x1 && k->y1 == y1) {
          e = k, ++pictureCache->reused_;
          break;
        }
      if (!e &&
          std::find(pictureCache->seen_.begin(), pictureCache->seen_.end(), c) != pictureCache->seen_.end()) {
        e = std::make_shared<PictureCache::Entry>();
        e->command = c, e->x0 = x0, e->y0 = y0, e->x1 = x1, e->y1 = y1;
        // Rows are written before they are read (sampled, or cleared to be drawn into).
        e->pixels = pictureCache->spareFor(size_t(x1 - x0) * size_t(y1 - y0) * 4);
        e->pixels.allocate(x1 - x0, y1 - y0);
        e->made.assign(size_t(y1 - y0), 0);
      }
      if (!e) {
        seen.push_back(c);
        continue;
      }
      budget -= area;
      if (pictureOf.empty()) pictureOf.assign(commands_.size(), nullptr);
      pictureOf[i] = e.get();
      keptPictures.push_back(std::move(e));
    }
    pictureCache->seen_ = std::move(seen);
  }
  PictureCache::Entry* const* pictureTable = pictureOf.empty() ? nullptr : pictureOf.data();
  // Each clip's coverage: the one kept for the same fills over the same pictures, else a new one.
  std::vector<std::shared_ptr<MarkCache::Coverage>> kept;
  std::vector<MarkCache::Coverage*> marks;
  if (cache && stencil && !groups_.empty()) {
    marks.assign(groups_.size(), nullptr);
    for (size_t gi = 0; gi < groups_.size(); ++gi) {
      const MarkGroup& g = groups_[gi];
      if (!g.cacheable || g.end <= g.first || g.x0 >= g.x1 || g.y0 >= g.y1) continue;
      std::shared_ptr<MarkCache::Coverage> cov;
      for (const auto& e : cache->entries_)
        if (e->x0 == g.x0 && e->y0 == g.y0 && e->x1 == g.x1 && e->y1 == g.y1 &&
            e->commands.size() == g.end - g.first &&
            std::equal(e->commands.begin(), e->commands.end(), commands_.begin() + ptrdiff_t(g.first))) {
          cov = e;
          ++cache->reused_;
          break;
        }
      if (!cov) {
        cov = std::make_shared<MarkCache::Coverage>();
        cov->commands.assign(commands_.begin() + ptrdiff_t(g.first), commands_.begin() + ptrdiff_t(g.end));
        cov->x0 = g.x0, cov->y0 = g.y0, cov->x1 = g.x1, cov->y1 = g.y1;
        cov->bytes.assign(size_t(g.x1 - g.x0) * size_t(g.y1 - g.y0), 0);
        cov->made.assign(size_t(g.y1 - g.y0), 0);
      }
      marks[gi] = cov.get();
      kept.push_back(std::move(cov));
    }
  }
  MarkCache::Coverage* const* markTable = marks.empty() ? nullptr : marks.data();
  // The runs of rows to draw (all, or the changed ones), each from the first call it shows. Runs
  // of changed rows are cut into blocks of a few rows, each drawn over the columns its rows changed.
  std::vector<uint32_t> from;
  bool hides = firstCalls(first, from);
  const bool spans = rows && int(rows->size()) == h;
  constexpr int kBlockRows = 16;
  std::vector<int> runs;  // (y0, y1, first call, x0, x1) each
  int64_t area = 0;       // pixels to draw
  for (int y = 0; y < h;) {
    if (spans && (*rows)[size_t(y)].empty()) {
      ++y;
      continue;
    }
    int b = y + 1, x0 = 0, x1 = width_;
    uint32_t start = hides ? from[size_t(y)] : uint32_t(first);
    if (spans) x0 = (*rows)[size_t(y)].x0, x1 = (*rows)[size_t(y)].x1;
    while (b < h && (!spans || (b - y < kBlockRows && !(*rows)[size_t(b)].empty())) &&
           (hides ? from[size_t(b)] : uint32_t(first)) == start) {
      if (spans) x0 = std::min(x0, (*rows)[size_t(b)].x0), x1 = std::max(x1, (*rows)[size_t(b)].x1);
      ++b;
    }
    runs.insert(runs.end(), {y, b, int(start), x0, x1});
    area += int64_t(b - y) * (x1 - x0);
    y = b;
  }
  if (spans) splitUnderOpaque(first, runs);
  if (threads <= 1 || area < int64_t(64) * width_) {
    for (size_t r = 0; r < runs.size(); r += 5)
      replayFrom(size_t(runs[r + 2]), target, stencil, runs[r], runs[r + 1], markTable, pictureTable,
                 runs[r + 3], runs[r + 4]);
  } else {
    // Several bands a thread, taken in turn, so a thread that drew a light band takes another.
    // Blocks of changed rows are bands of their own.
    std::vector<int> bands;
    if (spans) {
      bands = std::move(runs);
    } else {
      int total = int(area / std::max(1, width_));
      int count = std::min(total / 16, threads * 6), size = (total + count - 1) / count;
      for (size_t r = 0; r < runs.size(); r += 5)
        for (int y = runs[r]; y < runs[r + 1]; y += size)
          bands.insert(bands.end(), {y, std::min(y + size, runs[r + 1]), runs[r + 2], 0, width_});
    }
    BandJob job{this, &target, stencil, bands.data(), markTable, pictureTable};
    target.data();  // counted as changed once, here, rather than from every thread
    runBands(threads, int(bands.size() / 5), BandJob::run, &job);
  }
  if (cache) cache->entries_ = std::move(kept);
  if (pictureCache) {
    // The pixels of pictures no longer kept serve the next ones (no fresh pages to fault in).
    // At most two frames' worth, as for the kept ones.
    size_t room = size_t(width_) * size_t(height_) * 8;
    for (const Image& spare : pictureCache->spare_) room -= std::min(room, spare.byteSize());
    for (auto& old : pictureCache->entries_)
      if (old.use_count() == 1 && old->pixels.byteSize() <= room)
        room -= old->pixels.byteSize(), pictureCache->spare_.push_back(std::move(old->pixels));
    pictureCache->entries_ = std::move(keptPictures);
  }
}

namespace {

// Each helper sleeps on its own word, so a run wakes only the helpers it can use, and in a
// chain: the caller wakes the first and starts on the indices at once, each helper that finds
// work left wakes the next. The caller waits for the indices, then closes the run and waits only
// for helpers that got inside it; one that wakes late finds it closed and sleeps again.
class BandPool {
 public:
  static BandPool& get() {
    static BandPool* pool = new BandPool();  // helpers live as long as the process
    return *pool;
  }
  BandPool() { helpers_.reserve(64); }  // never moved while a helper may look at it

  void run(int threads, int count, void (*task)(void*, int), void* context) {
    std::lock_guard<std::mutex> once(runMutex_);
    int helpers = std::min(threads - 1, count - 1);
    grow(helpers);
    task_ = task, context_ = context, count_ = count, wanted_ = helpers;
    next_.store(0, std::memory_order_relaxed);
    state_.store(kOpen, std::memory_order_release);
    wakeHelper(0);
    work();
    // Every index is taken: close the run and wait for the helpers still inside it (drawing).
    uint32_t s = state_.fetch_and(~kOpen, std::memory_order_acq_rel) & ~kOpen;
    while (s != 0) {
      state_.wait(s, std::memory_order_acquire);
      s = state_.load(std::memory_order_acquire);
    }
  }

 private:
  static constexpr uint32_t kOpen = 1u << 31;
  struct Helper {
    std::atomic<uint32_t> wake{0};
  };

  void grow(int n) {
    while (int(helpers_.size()) < n) {
      helpers_.push_back(std::make_unique<Helper>());
      Helper* h = helpers_.back().get();
      int index = int(helpers_.size()) - 1;
      std::thread([this, h, index] { loop(*h, index); }).detach();
    }
  }

  void wakeHelper(int index) {
    if (index >= wanted_) return;
    Helper& h = *helpers_[size_t(index)];
    h.wake.fetch_add(1, std::memory_order_release);
    h.wake.notify_one();
  }

  void work() {
    for (int i; (i = next_.fetch_add(1, std::memory_order_relaxed)) < count_;) task_(context_, i);
  }

  // Enters the open run, if there is one.
  bool enter() {
    uint32_t s = state_.load(std::memory_order_relaxed);
    while (s & kOpen)
      if (state_.compare_exchange_weak(s, s + 1, std::memory_order_acquire, std::memory_order_relaxed))
        return true;
    return false;
  }

  void leave() {
    if (state_.fetch_sub(1, std::memory_order_acq_rel) == 1) state_.notify_one();  // closed, last out
  }

  void loop(Helper& h, int index) {
    uint32_t seen = 0;
    for (;;) {
      h.wake.wait(seen, std::memory_order_acquire);
      seen = h.wake.load(std::memory_order_acquire);
      if (!enter()) continue;
      if (next_.load(std::memory_order_relaxed) < count_) {
        wakeHelper(index + 1);
        work();
      }
      leave();
    }
  }

  std::mutex runMutex_;
  std::vector<std::unique_ptr<Helper>> helpers_;  // at most 63: --threads stops at 64
  // Written by the caller before the run opens, read by helpers once inside it.
  void (*task_)(void*, int) = nullptr;
  void* context_ = nullptr;
  int count_ = 0, wanted_ = 0;
  std::atomic<int> next_{0};
  std::atomic<uint32_t> state_{0};  // kOpen while the run takes helpers, plus the helpers inside
};

}  // namespace

// A WebAssembly build without threads draws on the calling thread alone.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kThreadsAvailable = false;
#else
constexpr bool kThreadsAvailable = true;
#endif

void runBands(int threads, int count, void (*task)(void*, int), void* context) {
  if (count <= 0) return;
  if (!kThreadsAvailable || threads <= 1 || count == 1) {
    for (int i = 0; i < count; ++i) task(context, i);
    return;
  }
  BandPool::get().run(threads, count, task, context);
}

int defaultDrawThreads() {
  if (!kThreadsAvailable) return 1;
  unsigned n = std::thread::hardware_concurrency();
  return int(std::clamp(n, 1u, 4u));
}

}  // namespace eng
