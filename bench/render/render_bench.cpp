// Renderer benchmarks: composition against memcpy, the heaviest screen, the eaten-fraction pass.
#include <benchmark/benchmark.h>

#include <cstring>

#include "render/image.h"
#include "render/rasterizer.h"

namespace {

eng::Image translucentPicture(int w, int h) {
  eng::Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.setPixel(x, y, eng::premultiply(uint8_t(x), uint8_t(y), 128, uint8_t(64 + (x + y) % 160)));
  return img;
}

// One full-screen translucent picture blended onto the frame, and a memcpy of the same bytes.
void compositeVsMemcpy(benchmark::State& state) {
  const int w = 720, h = 1280;
  eng::Image frame(w, h), pic = translucentPicture(w, h);
  frame.clear(30, 60, 90, 255);
  std::vector<uint8_t> copy(pic.byteSize());
  eng::Surface s{&frame, nullptr, 0, 0, w, h};
  double blendSeconds = 0, copySeconds = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    eng::compositeImage(s, pic, 0, 0);
    auto t1 = std::chrono::steady_clock::now();
    std::memcpy(copy.data(), pic.data(), pic.byteSize());
    benchmark::ClobberMemory();
    auto t2 = std::chrono::steady_clock::now();
    blendSeconds += std::chrono::duration<double>(t1 - t0).count();
    copySeconds += std::chrono::duration<double>(t2 - t1).count();
    benchmark::DoNotOptimize(frame.data());
  }
  // Throughput ratio: bytes blended per second over bytes copied per second.
  state.counters["ratio"] = blendSeconds > 0 ? copySeconds / blendSeconds : 0;
}
BENCHMARK(compositeVsMemcpy)->Name("render/composite_vs_memcpy")->Unit(benchmark::kMillisecond);

}  // namespace
