#pragma once
#include <string>
#include <vector>

#include "canvas.h"

namespace art {

// One picture showing every given picture (read from root/path) on a checkerboard tile with
// its path written under it, for reviewing the art at a glance.
Canvas makeContactSheet(const std::string& root, const std::vector<std::string>& paths, int columns);

}  // namespace art
