#pragma once
// Shared helpers: made-up pictures, rendering a node into a picture, golden comparison.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/node.h"
#include "raster/image.h"
#include "render/texture.h"

namespace rt {

// An opaque picture: red rises to the right, green downwards, blue fixed.
eng::Image gradient(int w, int h, uint8_t blue = 96);
// A disc of a straight colour on transparency, with a one-pixel soft edge.
eng::Image disc(int size, eng::Color4B color);
// 4x4-texel checker of two opaque colours.
eng::Image checker(int w, int h, int cell = 4);
eng::Texture* texture(eng::Image img);

// Draws the node (its own transform relative to its parent) into a w x h picture over `background`.
eng::Image render(eng::Node* node, int w, int h, const eng::Image* background = nullptr);

// Compares with tests/engine_render/golden/NAME.png byte for byte (premultiplied pixels).
// With ZORVIK_UPDATE_GOLDEN=1 in the environment the golden is written instead.
::testing::AssertionResult matchesGolden(const eng::Image& img, const std::string& name);

// Pixels with alpha above `minAlpha`.
int countOpaque(const eng::Image& img, int minAlpha = 0);

}  // namespace rt
