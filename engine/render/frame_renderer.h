#pragma once
// Draws the running scene into the frame buffer at the device frame size (the design resolution
// scaled by the engine's screen metrics). The host presents or saves the picture.
//
// `install()` points Engine::drawHook at renderFrame(), so every frame the engine draws also
// renders. A headless host that only needs some frames leaves drawing off (Engine::setDrawEnabled)
// and calls renderFrame() itself when it takes a screenshot.
#include "render/image.h"

namespace eng {

class FrameRenderer {
 public:
  static FrameRenderer& get();

  void install();
  void setFrameSize(int width, int height);  // also sets the engine's frame size
  int frameWidth() const { return frame_.width(); }
  int frameHeight() const { return frame_.height(); }
  // Clears to `clearColor` and draws Engine::get().drawScene into the frame.
  const Image& renderFrame();
  const Image& lastFrame() const { return frame_; }
  void setBackground(uint8_t r, uint8_t g, uint8_t b) { bg_[0] = r, bg_[1] = g, bg_[2] = b; }
  uint64_t framesRendered() const { return rendered_; }

 private:
  FrameRenderer();
  Image frame_;
  uint8_t bg_[3] = {0, 0, 0};
  uint64_t rendered_ = 0;
};

}  // namespace eng
