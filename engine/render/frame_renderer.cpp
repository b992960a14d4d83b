#include "render/frame_renderer.h"

#include <cmath>

#include "core/engine.h"
#include "core/scene.h"
#include "render/draw_context.h"
#include "render/transition_drawing.h"

namespace eng {

FrameRenderer& FrameRenderer::get() {
  static FrameRenderer* r = new FrameRenderer();  // lives as long as the process
  return *r;
}

FrameRenderer::FrameRenderer() : threads_(defaultDrawThreads()) {}

void FrameRenderer::setThreads(int threads) { threads_ = threads > 0 ? threads : defaultDrawThreads(); }

void FrameRenderer::setFrameSize(int width, int height) {
  Engine::get().setFrameSize(Size(float(width), float(height)));
  frame_.image().resize(width, height);
}

const Image& FrameRenderer::renderFrame() {
  Engine& e = Engine::get();
  Size fs = e.getFrameSize();
  int w = int(std::lround(fs.width)), h = int(std::lround(fs.height));
  Image& frame = frame_.image();
  if (frame.width() != w || frame.height() != h) frame.resize(w, h);
  // Design points to frame pixels, as the engine's screen metrics place them.
  Vec2 o = e.designToFrame(Vec2(0, 0));
  Vec2 ux = e.designToFrame(Vec2(1000, 0)) - o, uy = e.designToFrame(Vec2(0, 1000)) - o;
  Affine view{ux.x / 1000, ux.y / 1000, uy.x / 1000, uy.y / 1000, o.x, o.y};
  turnedPage_ = false;
  {
    DrawContext ctx(frame, view, frame_.recording());
    ctx.clear(Color4B(bg_[0], bg_[1], bg_[2], 255));
    // Every world transform is recomputed: render targets and
    // transform queries between frames may have left cached ones stale.
    drawScene(e.getRunningScene(), ctx);
  }
  ++rendered_;
  rowsDrawn_ = frame_.draw(threads_);
  changed_ = rowsDrawn_ > 0;
  if (changed_) ++drawn_;
  return frame;
}

}  // namespace eng
