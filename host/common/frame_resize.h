#pragma once
// The game follows the window: a new frame size (a window resized, a phone turned) takes effect at
// once. The renderer draws at the new size, the game fits its design area to it again, and every
// screen the engine holds is laid out again where it stands.
#include "base/math.h"

namespace eng {
class Node;
}

// Fits the game's design area to the engine's new frame again (Classes/MainScene.cpp); referenced
// weakly, so a host without the game still resizes.
void zorvikFrameResized() __attribute__((weak));

namespace host {

// Draws at width x height pixels from the next frame on and lays every held screen out again.
// False, with nothing changed, for the size already drawn or a size that is not positive.
bool resizeFrame(int width, int height);

// Lays the tree under root out again for a visible area that went from `from` to `to`: a node that
// covers the old area (a scene, a layer, a scene file's root) covers the new one; its other
// children keep their place relative to where their layout rules put them, and a node without a
// rule on an axis keeps its place relative to the area's centre (the centred design area), so
// what the child made and moved stays where it was.
void layOutAgain(eng::Node* root, eng::Size from, eng::Size to);

}  // namespace host
