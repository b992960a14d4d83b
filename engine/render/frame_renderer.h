#pragma once
// Draws the running scene into the frame buffer at the device frame size (the design resolution
// scaled by the engine's screen metrics). The host presents or saves the picture.
//
// The hosts call renderFrame() themselves: the window after every engine frame, the headless host
// only when a script takes a shot or checks a picture.
//
// The scene's draw calls are recorded, then drawn in bands on a few threads. Only the rows that
// calls new, moved or gone since the last drawn frame reach are drawn again; a frame whose
// calls and pictures equal the last drawn one's is not drawn at all.
#include <vector>

#include "raster/draw_list.h"
#include "raster/image.h"

namespace eng {

class FrameRenderer {
 public:
  static FrameRenderer& get();

  void setFrameSize(int width, int height);  // also sets the engine's frame size
  int frameWidth() const { return frame_.image().width(); }
  int frameHeight() const { return frame_.image().height(); }
  // Clears to the background colour and draws the running scene into the frame.
  const Image& renderFrame();
  const Image& lastFrame() const { return frame_.image(); }
  void setBackground(uint8_t r, uint8_t g, uint8_t b) { bg_[0] = r, bg_[1] = g, bg_[2] = b; }
  uint64_t framesRendered() const { return rendered_; }
  // Frames whose pixels were drawn (the others equalled the frame before them).
  uint64_t framesDrawn() const { return drawn_; }
  // Whether the last renderFrame() changed the picture (a host need not present it again).
  bool lastFrameChanged() const { return changed_; }
  // Rows the last renderFrame() drew (0 when the frame was unchanged).
  int lastRowsDrawn() const { return rowsDrawn_; }
  // Whether the last renderFrame() drew a page turn (the page turn's drawing says so).
  bool lastFrameTurnedPage() const { return turnedPage_; }
  void notePageTurn() { turnedPage_ = true; }
  // The next renderFrame() draws even if nothing changed (benchmarks measure the drawing).
  void redrawNext() { frame_.redrawNext(); }
  // Every changed frame drawn whole instead of its changed rows alone (tests, benchmarks).
  void setRedrawAll(bool all) { frame_.setRedrawAll(all); }
  // The frame's picture with the calls it was drawn from (a page turn starts from it).
  RecordedPicture& recordedFrame() { return frame_; }

  // Threads a frame is drawn on; 0 or less: defaultDrawThreads(). The picture is the same for any.
  void setThreads(int threads);
  int threads() const { return threads_; }
  // Clips whose marks were laid from the last frame's instead of marked again (stats, tests).
  uint64_t marksReused() const { return frame_.marks().reused(); }
  // Upright scaled pictures drawn 1:1 from the ones kept from the last frame (stats, tests).
  uint64_t picturesReused() const { return frame_.pictures().reused(); }

 private:
  FrameRenderer();
  RecordedPicture frame_;
  uint8_t bg_[3] = {0, 0, 0};
  uint64_t rendered_ = 0, drawn_ = 0;
  bool changed_ = false, turnedPage_ = false;
  int rowsDrawn_ = 0;
  int threads_ = 1;
};

}  // namespace eng
