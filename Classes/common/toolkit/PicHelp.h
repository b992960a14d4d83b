#pragma once
// Outline measuring for pictures drawn off-screen: for every pixel column, how high its highest and
// its lowest solid pixel sit. The sprinkle tool uses it to land sprinkles on the food, not beside it.
#include <vector>

#include "raster/image.h"
#include "render/render_target.h"

namespace PicHelp {

// Alpha above this counts as food; softer edges and shadows do not.
constexpr int kSolidAlpha = 150;

// Empties both lists, then appends one value per column of the target's picture: the height from
// the bottom (rows - first solid row from the top) of its highest and of its lowest solid pixel;
// 0 for both when the column has none. A null target leaves the lists empty.
void caluteImage(eng::RenderTarget* target, std::vector<int>& top, std::vector<int>& bottom);
// The same for a picture already in memory (first row = top row).
void caluteImage(const eng::Image& picture, std::vector<int>& top, std::vector<int>& bottom);

}  // namespace PicHelp
