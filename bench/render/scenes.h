#pragma once
// The pictures the renderer benchmarks draw, shared with the tests that check them.
#include "base/ref.h"
#include "core/node.h"
#include "raster/image.h"

namespace bench {

// A picture of translucent gradients.
eng::Image translucentPicture(int w, int h);
// A round, food-like picture: opaque disc with a soft rim, transparent corners.
eng::Image foodPicture(int n, uint8_t r, uint8_t g, uint8_t b);
// An opaque picture with detail in both directions (a background).
eng::Image backgroundPicture(int w, int h);

// The heaviest screen: background, 60 translucent rotated and scaled 256 x 256 sprites, two
// clipping nodes, 300 particles and a 40-glyph label (one unit = one pixel, origin bottom-left).
eng::Ptr<eng::Node> heavyScene(int w, int h);
// A w0 x h0 background stretched over the whole w x h frame, at `opacity`.
eng::Ptr<eng::Node> uprightScene(int w0, int h0, int w, int h, uint8_t opacity);
// One 512 x 512 food picture turned and scaled, translucent.
eng::Ptr<eng::Node> rotatedScene(int w, int h);

}  // namespace bench
