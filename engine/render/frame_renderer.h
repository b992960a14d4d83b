#pragma once
// Draws the running scene into the frame buffer at the device frame size (the design resolution
// scaled by the engine's screen metrics). The host presents or saves the picture.
//
// The hosts call renderFrame() themselves: the window after every engine frame, the headless host
// only when a script takes a shot or checks a picture.
//
// The scene's draw calls are recorded, then drawn in bands on a few threads. A frame whose calls
// and pictures equal the last drawn one's is not drawn again: the picture would be the same.
#include <vector>

#include "render/draw_list.h"
#include "render/image.h"

namespace eng {

class FrameRenderer {
 public:
  static FrameRenderer& get();

  void setFrameSize(int width, int height);  // also sets the engine's frame size
  int frameWidth() const { return frame_.width(); }
  int frameHeight() const { return frame_.height(); }
  // Clears to the background colour and draws the running scene into the frame.
  const Image& renderFrame();
  const Image& lastFrame() const { return frame_; }
  void setBackground(uint8_t r, uint8_t g, uint8_t b) { bg_[0] = r, bg_[1] = g, bg_[2] = b; }
  uint64_t framesRendered() const { return rendered_; }
  // Frames whose pixels were drawn (the others equalled the frame before them).
  uint64_t framesDrawn() const { return drawn_; }
  // Whether the last renderFrame() changed the picture (a host need not present it again).
  bool lastFrameChanged() const { return changed_; }
  // Rows the last renderFrame() drew (0 when the frame was unchanged).
  int lastRowsDrawn() const { return rowsDrawn_; }
  // The next renderFrame() draws even if nothing changed (benchmarks measure the drawing).
  void redrawNext() { drawnVersion_ = 0; }

  // Threads a frame is drawn on; 0 or less: defaultDrawThreads(). The picture is the same for any.
  void setThreads(int threads);
  int threads() const { return threads_; }
  // Clips whose marks were laid from the last frame's instead of marked again (stats, tests).
  uint64_t marksReused() const { return marks_.reused(); }
  // Upright scaled pictures drawn 1:1 from the ones kept from the last frame (stats, tests).
  uint64_t picturesReused() const { return pictures_.reused(); }

 private:
  FrameRenderer();
  Image frame_;
  uint8_t bg_[3] = {0, 0, 0};
  uint64_t rendered_ = 0, drawn_ = 0;
  DrawList lists_[2];  // this frame's calls and the last drawn frame's
  MarkCache marks_;
  PictureCache pictures_;
  std::vector<uint8_t> stencil_;
  uint64_t drawnVersion_ = 0;  // the frame's version right after it was last drawn
  bool changed_ = false;
  int rowsDrawn_ = 0;
  int threads_ = 1;
};

}  // namespace eng
