#pragma once
// The saved dish pictures the tray shows ("Salad.png", "Sandwich.png", "fileImage.png"): read from
// the writable folder as they are now, and drawn down to fit their holder when they are larger, so
// a full-size dish sits on the tray at the holder's size.
#include <string>

#include "base/math.h"

namespace eng {
class Sprite;
}

// Null (one log line) when the picture is not there. A `box` of zero size keeps the picture's size.
eng::Sprite* loadDishPicture(const std::string& file, const eng::Size& box = eng::Size());
