#pragma once
// Small pieces the step screens share.
#include "base/math.h"
#include "base/ptr.h"

namespace eng {
class Node;
}

namespace StepEffects {

constexpr const char* kSparkle = "particles/decorateParticle.plist";
constexpr const char* kSparkleSound = "sound/general/draw_success.mp3";

// A sparkle with its sound on `layer` at a point in world space; it removes itself when done.
void addSparkle(eng::Node* layer, eng::Vec2 world, int zOrder);

// The scene's own hand `finger` (if any) becomes the screen's prompt in place of the one the step
// base made as a child of `screen`.
void takeFingerAsPrompt(eng::Node* screen, eng::Ptr<eng::Node>& prompt, eng::Node* finger);

}  // namespace StepEffects
