// frame_compare A.png B.png MIN_SHARE: exit 0 when both pictures have the same size and at least
// MIN_SHARE of their pixels agree within a small tolerance (what a window showed against the
// headless frame of the same size); prints the sizes and the share either way.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "raster/image.h"

int main(int argc, char** argv) {
  if (argc != 4) return std::fprintf(stderr, "usage: frame_compare A.png B.png MIN_SHARE\n"), 2;
  eng::Image a, b;
  if (!a.load(argv[1]) || !b.load(argv[2])) return 2;
  std::printf("%dx%d %dx%d", a.width(), a.height(), b.width(), b.height());
  if (a.width() != b.width() || a.height() != b.height()) return std::printf(" sizes differ\n"), 1;
  long long same = 0, all = (long long)a.width() * a.height();
  for (int y = 0; y < a.height(); ++y) {
    const uint8_t *p = a.row(y), *q = b.row(y);
    for (int x = 0; x < a.width() * 4; x += 4) {
      int worst = 0;
      for (int c = 0; c < 4; ++c) worst = std::max(worst, std::abs(int(p[x + c]) - int(q[x + c])));
      same += worst <= 8;
    }
  }
  double share = double(same) / double(all);
  std::printf(" share %.4f\n", share);
  return share >= std::atof(argv[3]) ? 0 : 1;
}
