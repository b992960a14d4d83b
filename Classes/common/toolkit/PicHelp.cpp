/*
 * Scans each pixel column for its first and last solid pixel and records their heights above the
 * bottom edge; the render target form only fetches the picture and passes it on.
 */
#include "common/toolkit/PicHelp.h"

namespace PicHelp {

void caluteImage(eng::RenderTarget* target, std::vector<int>& top, std::vector<int>& bottom) {
  top.clear();
  bottom.clear();
  if (!target) return;
  eng::Image picture = target->newImage();  // a copy, freed on return
  caluteImage(picture, top, bottom);
}

void caluteImage(const eng::Image& picture, std::vector<int>& top, std::vector<int>& bottom) {
  top.clear();
  bottom.clear();
  if (picture.empty()) return;
  const int w = picture.width(), n = picture.height();
  top.reserve(size_t(w));
  bottom.reserve(size_t(w));
  for (int x = 0; x < w; ++x) {
    int first = -1, last = -1;
    for (int y = 0; y < n; ++y) {
      // Alpha is the fourth byte of a pixel. In 10 rows, a column solid from row 2 to row 6 gives
      // top 8 and bottom 4.
      if (picture.row(y)[size_t(x) * 4 + 3] <= kSolidAlpha) continue;
      if (first < 0) first = y;
      last = y;
    }
    top.push_back(first < 0 ? 0 : n - first);
    bottom.push_back(first < 0 ? 0 : n - last);
  }
}

}  // namespace PicHelp
