#pragma once
#include <string>

#include "canvas.h"

namespace art {

// Renders SVG text into a w x h canvas, fitted inside it keeping its aspect and centred.
// Throws std::runtime_error naming `what` if the SVG does not parse or render.
Canvas renderSvg(const std::string& svgText, int w, int h, const std::string& what);

// The intrinsic size of an SVG (its width/height or viewBox), for "draw at natural size".
void svgSize(const std::string& svgText, const std::string& what, double& w, double& h);

}  // namespace art
