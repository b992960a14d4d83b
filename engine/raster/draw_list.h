#pragma once
// A frame's draw calls kept as a list instead of drawn at once: the frame is then drawn in
// horizontal bands on several threads (each band replays every call that reaches it, so the
// pixels are the very bytes one thread draws), and a list equal to the last frame's, over
// pictures that have not changed, need not be drawn again.
#include <cstdint>
#include <memory>
#include <vector>

#include "raster/image.h"
#include "raster/rasterizer.h"

namespace eng {

struct DrawCommand {
  enum class Kind : uint8_t { Fill, Composite, Clear, Unmark };
  Kind kind = Kind::Fill;
  uint8_t count = 0;  // polygon points
  uint8_t slot = 0;   // clip level whose marks a Write fill grows and an Unmark undoes
  int group = -1;     // Write fills: the clip's marking (DrawList::MarkGroup)
  StencilMode mode = StencilMode::Off;
  uint8_t ref = 0, writeValue = 0;  // Unmark: marks `writeValue` go back to `ref`
  int16_t threshold = 0;
  int rowStart = 0, rowEnd = 0;  // rows the command may touch
  int colStart = 0, colEnd = 0;  // columns it may touch (follow from its points and clip)
  int clipX0 = 0, clipY0 = 0, clipX1 = 0, clipY1 = 0;
  PixelPoint points[8] = {};
  Paint paint;  // Composite: the picture in `texture`, opacity in `tintA`; Clear: the colour
  // What the picture looked like when the call was made (see Image::version()).
  uint64_t pictureVersion = 0;
  const uint8_t* pictureData = nullptr;

  bool operator==(const DrawCommand& o) const;
};

// Columns [x0, x1) of one row to draw (none when x0 >= x1).
struct RowSpan {
  int x0 = 0, x1 = 0;
  bool empty() const { return x0 >= x1; }
};

// What a clip's stencil shape marked, kept from one frame to the next: a clip whose shape and
// pictures have not changed is not marked again, its marks are laid from here.
class MarkCache {
 public:
  struct Coverage;
  size_t size() const { return entries_.size(); }
  uint64_t reused() const { return reused_; }

 private:
  friend class DrawList;
  std::vector<std::shared_ptr<Coverage>> entries_;  // the last drawn frame's
  uint64_t reused_ = 0;
};

// Upright scaled pictures (backgrounds) kept sampled from one frame to the next: one drawn as in
// the frame before, over the same picture, is drawn 1:1 from here instead of scaled again. A
// picture is kept once it has been drawn alike in two frames running.
class PictureCache {
 public:
  struct Entry;
  size_t size() const { return entries_.size(); }
  uint64_t reused() const { return reused_; }

 private:
  friend class DrawList;
  std::vector<std::shared_ptr<Entry>> entries_;  // kept pictures the last frame drew
  std::vector<DrawCommand> seen_;                // calls the last frame drew without one
  std::vector<Image> spare_;                     // pixels of pictures no longer kept
  Image spareFor(size_t bytes);
  uint64_t reused_ = 0;
};

class DrawList {
 public:
  void reset(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return commands_.empty(); }
  size_t size() const { return commands_.size(); }
  const std::vector<DrawCommand>& commands() const { return commands_; }

  // Recording (DrawContext does this when it records).
  void fill(const Surface& clip, const StencilState& stencil, uint8_t slot, const PixelPoint* points,
            int count, const Paint& paint);
  void composite(const Surface& clip, const Image& picture, uint8_t opacity);
  void clear(uint32_t premultipliedColor);
  void unmark(uint8_t slot, uint8_t from, uint8_t to);
  // A clip was left open: its marks are wiped after drawing instead.
  void leaveMarked() { leftMarked_ = true; }
  // The calls between these two mark one clip's stencil.
  void beginMarks();
  void endMarks();

  // Same calls over the same pictures, unchanged since: drawing it gives the same pixels.
  bool sameAs(const DrawList& o) const;
  // For each row, the columns whose pixels may differ from what drawing `drawn` gave: those a
  // call that is new, moved or gone reaches there (a polygon's own extent in each row, so a
  // moving slanted edge changes a narrow run of each row, not whole rows). Returns how many rows
  // changed; all, whole, when the frame must be drawn anew (another size, another hidden clear).
  int changedRows(const DrawList& drawn, std::vector<RowSpan>& rows) const;

  // Draws rows [y0, y1) of the list into `target` (the list's size). `stencil` is width *
  // height bytes, all zero, or null when the list has no clips; it is all zero again after.
  void replay(Image& target, uint8_t* stencil, int y0, int y1) const;
  // Draws the whole list on `threads` threads (1: the calling thread alone). With a cache, clips
  // marked as in the frame the cache last served are not marked again. With `rows` (a span a
  // row), only those columns of those rows are drawn: the other pixels keep theirs.
  void draw(Image& target, uint8_t* stencil, int threads, MarkCache* marks = nullptr,
            PictureCache* pictures = nullptr, const std::vector<RowSpan>* rows = nullptr) const;
  bool usesStencil() const { return usesStencil_; }
  // For each row, the call its drawing starts at (from `first` on): calls before the last
  // opaque one over the whole row, outside every clip, are hidden there. False (and `out`
  // empty) when none hides any.
  bool firstCalls(size_t first, std::vector<uint32_t>& out) const;
  // Whether the first call's clear is left out: an opaque picture drawn next covers the frame.
  bool clearIsHidden() const;

 private:
  struct BandJob;
  struct MarkGroup {
    size_t first = 0, end = 0;                         // its Write fills
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;  // every pixel they can mark
    bool cacheable = true;                             // only Write fills of one level
  };
  // Rows [y0, y1), columns [x0, x1) (a negative x1: the whole width).
  // Cuts each block (y0, y1, first call, x0, x1) where an opaque call covers part of it.
  void splitUnderOpaque(size_t first, std::vector<int>& runs) const;
  void replayFrom(size_t first, Image& target, uint8_t* stencil, int y0, int y1,
                  MarkCache::Coverage* const* marks = nullptr, PictureCache::Entry* const* pictures = nullptr,
                  int x0 = 0, int x1 = -1) const;

  std::vector<DrawCommand> commands_;
  std::vector<MarkGroup> groups_;
  int openGroup_ = -1;
  int width_ = 0, height_ = 0;
  bool usesStencil_ = false, leftMarked_ = false;
  int slotRows_[256][2] = {};  // rows of each clip level's Write fills since its last Unmark
  bool findClearHidden() const;
  mutable bool hiddenKnown_ = false;  // hidden_ holds this recording's answer
  mutable bool hidden_ = false;
};

// A picture drawn from recorded calls again and again (the frame, the turning page): each time
// only the rows that changed since it was last drawn are drawn, none when nothing did. The same
// bytes as drawing it whole.
class RecordedPicture {
 public:
  Image& image() { return image_; }
  const Image& image() const { return image_; }
  // Record into this (a DrawContext over image()), then draw().
  DrawList& recording() { return lists_[0]; }
  // Draws what was recorded over what the picture shows; the rows drawn (0: it was the same).
  int draw(int threads);
  // The next draw() draws every row; with `always`, every draw() that changes anything does.
  void redrawNext() { drawnVersion_ = 0; }
  void setRedrawAll(bool always) { redrawAll_ = always; }
  // Trades pictures with `other` (of the same size), each with the calls it was last drawn from:
  // the one about to draw what the other last showed then draws only where they differ. What
  // each kept (clips' marks, sampled pictures) stays: traded too, later frames drew slower.
  void trade(RecordedPicture& other);
  const MarkCache& marks() const { return marks_; }
  const PictureCache& pictures() const { return pictures_; }

 private:
  Image image_;
  DrawList lists_[2];  // the calls being drawn and the last drawn ones
  MarkCache marks_;
  PictureCache pictures_;
  std::vector<uint8_t> stencil_;  // all zero between draws
  std::vector<RowSpan> rows_;     // where a draw changes each row
  uint64_t drawnVersion_ = 0;     // the picture's version right after it was last drawn
  bool redrawAll_ = false;
};

// The threads bands are drawn on: `threads - 1` helpers and the caller. Runs task(i) for every
// i in [0, count), each once, and returns when all are done.
void runBands(int threads, int count, void (*task)(void*, int), void* context);

// The default number of drawing threads: the cores there are, at most 4.
int defaultDrawThreads();

}  // namespace eng
