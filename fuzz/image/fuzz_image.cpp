// Feeds arbitrary bytes to the picture decoder (PNG and JPEG, told apart by their signatures), the
// way a swapped saved picture in the writable folder reaches it, and reads every decoded pixel.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "base/log.h"
#include "raster/image.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  eng::setLogSink([](eng::LogLevel, const std::string&) {});  // refusals log a line each
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  eng::Image image;
  if (!image.decode(data, size)) {
    if (!image.empty()) std::abort();  // a failed decode leaves the picture empty
    return 0;
  }
  if (image.byteSize() != size_t(image.width()) * size_t(image.height()) * 4) std::abort();
  uint32_t sum = 0;
  for (int y = 0; y < image.height(); ++y) {
    const uint8_t* row = image.row(y);
    for (int x = 0; x < image.width() * 4; ++x) sum += row[x];
  }
  // Stored premultiplied: no colour above its alpha.
  for (size_t i = 0; i + 3 < image.byteSize(); i += 4) {
    const uint8_t* p = image.data() + i;
    if (p[0] > p[3] || p[1] > p[3] || p[2] > p[3]) std::abort();
  }
  return int(sum & 0);
}
