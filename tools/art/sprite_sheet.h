#pragma once
#include <string>
#include <vector>

#include "canvas.h"

namespace art {

struct SheetFrame {
  std::string name;  // the frame's name in the plist: the picture's path
  const Canvas* picture;
};

struct SheetResult {
  Canvas picture;
  std::string plist;  // property-list XML as docs/sprite-sheets.md describes
};

// Packs the pictures into rows of one sheet (2 px apart, kept in the given order so the
// result never depends on timing) and writes the plist naming `pictureName` (its file name) as
// its texture.
SheetResult packSheet(const std::vector<SheetFrame>& frames, const std::string& pictureName);

}  // namespace art
