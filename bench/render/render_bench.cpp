// Renderer benchmarks: composition against memcpy, the heaviest screen, the eaten-fraction pass.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "particles/particle_system.h"
#include "raster/draw_list.h"
#include "raster/image.h"
#include "raster/rasterizer.h"
#include "render/clipping_node.h"
#include "render/draw_context.h"
#include "render/render_target.h"
#include "render/sprite.h"
#include "scenes.h"
#include "text/label.h"

namespace {

// ZORVIK_VECTOR_LANES=1 (scalar), 4, 8 or 16 caps the kernels' width, to compare them.
// The "lanes" counter shows the width in use.
const int kLaneLimit = [] {
  const char* env = std::getenv("ZORVIK_VECTOR_LANES");
  int want = env && *env ? std::atoi(env) : 64, have = eng::vectorLanesAvailable();
  eng::setVectorLaneLimit(want);
  return want >= have ? have : want >= 8 ? 8 : want >= 4 ? 4 : 1;
}();

// One full-screen translucent picture blended onto the frame, and a memcpy of the same bytes.
void compositeVsMemcpy(benchmark::State& state) {
  const int w = 720, h = 1280;
  eng::Image frame(w, h), pic = bench::translucentPicture(w, h);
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
  state.counters["lanes"] = kLaneLimit;
}
BENCHMARK(compositeVsMemcpy)->Name("render/composite_vs_memcpy")->Unit(benchmark::kMillisecond);

eng::Sprite* spriteOf(eng::Image img) {
  return eng::Sprite::createWithTexture(eng::Texture::create(std::move(img)));
}

// The heaviest screen (scenes.h) at 720 x 1280, drawn at once by one thread.
void heavy720x1280(benchmark::State& state) {
  const int w = 720, h = 1280;
  eng::Ptr<eng::Node> root = bench::heavyScene(w, h);
  eng::Image frame(w, h);
  for (auto _ : state) {
    eng::DrawContext ctx(frame, eng::DrawContext::bottomLeftOrigin(w, h));
    root->visit(ctx, eng::Affine::identity(), true);
    benchmark::DoNotOptimize(frame.data());
  }
  state.counters["lanes"] = kLaneLimit;
}
BENCHMARK(heavy720x1280)->Name("render/heavy_720x1280")->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The heavy screen recorded and drawn in bands on one thread, then on four: speedup = one
// thread's time / four threads' time (the recording, serial, is in both).
void heavy720x1280Threads(benchmark::State& state) {
  const int w = 720, h = 1280;
  eng::Ptr<eng::Node> root = bench::heavyScene(w, h);
  eng::Image frame(w, h);
  eng::DrawList list;
  std::vector<uint8_t> stencil(size_t(w) * h, 0);
  double recordSeconds = 0;
  auto drawOn = [&](int threads) {
    auto t0 = std::chrono::steady_clock::now();
    {
      eng::DrawContext ctx(frame, eng::DrawContext::bottomLeftOrigin(w, h), list);
      root->visit(ctx, eng::Affine::identity(), true);
    }
    auto tr = std::chrono::steady_clock::now();
    list.draw(frame, stencil.data(), threads);
    benchmark::DoNotOptimize(frame.data());
    recordSeconds += std::chrono::duration<double>(tr - t0).count();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  };
  double one = 0, four = 0;
  for (auto _ : state) one += drawOn(1), four += drawOn(4);
  state.counters["speedup"] = four > 0 ? one / four : 0;
  state.counters["ms_1"] = one * 1e3 / double(state.iterations());
  state.counters["ms_4"] = four * 1e3 / double(state.iterations());
  state.counters["record_ms"] = recordSeconds * 1e3 / double(state.iterations()) / 2;
}
BENCHMARK(heavy720x1280Threads)
    ->Name("render/heavy_720x1280_threads")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

// A finished dish saved as PNG (done in the frame the child taps Next): a 600 x 600 picture of
// food-like discs over transparency.
void encodePng600(benchmark::State& state) {
  eng::Image dish(600, 600);
  for (int i = 0; i < 6; ++i) {
    eng::Image food = bench::foodPicture(200 + 40 * i, uint8_t(40 * i), 180, uint8_t(250 - 30 * i));
    eng::DrawContext ctx(dish, eng::DrawContext::bottomLeftOrigin(600, 600));
    eng::DrawStyle style;
    float at = float(40 + 50 * i);
    ctx.drawImage(food, eng::Rect(0, 0, float(food.width()), float(food.height())), eng::Affine::identity(),
                  eng::Rect(at, at, 260, 260), style);
  }
  std::vector<uint8_t> bytes;
  for (auto _ : state) {
    dish.encodePng(bytes);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.counters["kB"] = double(bytes.size()) / 1024;
}
BENCHMARK(encodePng600)->Name("render/encode_png_600")->Unit(benchmark::kMillisecond);

// What the thread pool costs when the bands have nothing to draw: a run of 6 bands a thread
// with empty tasks (the frame's overhead on a screen that barely changes).
void emptyBands(benchmark::State& state) {
  const int threads = int(state.range(0));
  auto nothing = [](void*, int) {};
  for (auto _ : state) eng::runBands(threads, threads * 6, nothing, nullptr);
}
BENCHMARK(emptyBands)
    ->Name("render/empty_bands")
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(4)
    ->Arg(8)
    ->Arg(15)
    ->Unit(benchmark::kMicrosecond);

// Clip masks at a large tall phone's size: big stencil pictures, upright scaled and turned (a
// bowl, a plate), marked anew every frame, their contents drawn through them. Both mask samplers
// in the same run: ms_nearest, ms_bilinear, and gain = bilinear's time / nearest's.
void clipMasks1440x3120(benchmark::State& state) {
  const int w = 1440, h = 3120;
  eng::Ptr<eng::Node> root = eng::Node::create();
  eng::Ptr<eng::Texture> shape = eng::Texture::create(bench::foodPicture(512, 255, 255, 255));
  for (int k = 0; k < 4; ++k) {
    eng::Sprite* stencil = eng::Sprite::createWithTexture(shape.get());
    stencil->setScale(2.4f + 0.3f * float(k));
    stencil->setRotation(k % 2 ? 0.f : 20.f * float(k + 1));
    eng::ClippingNode* clip = eng::ClippingNode::create(stencil);
    clip->setAlphaThreshold(0.05f);
    clip->setInverted(k == 3);
    clip->setPosition(float(w) / 2, 500.f + 700.f * float(k));
    eng::Sprite* inner = spriteOf(bench::foodPicture(256, 60, uint8_t(120 + 30 * k), 70));
    inner->setScale(4);
    clip->addChild(inner);
    root->addChild(clip);
  }
  eng::Image frame(w, h);
  auto drawWith = [&](eng::MaskSampling sampling) {
    eng::MaskSampling was = eng::setMaskSampling(sampling);
    auto t0 = std::chrono::steady_clock::now();
    eng::DrawContext ctx(frame, eng::DrawContext::bottomLeftOrigin(w, h));
    root->visit(ctx, eng::Affine::identity(), true);
    benchmark::DoNotOptimize(frame.data());
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    eng::setMaskSampling(was);
    return seconds;
  };
  double nearest = 0, bilinear = 0;
  for (auto _ : state)
    nearest += drawWith(eng::MaskSampling::Nearest), bilinear += drawWith(eng::MaskSampling::Bilinear);
  state.counters["ms_nearest"] = nearest * 1e3 / double(state.iterations());
  state.counters["ms_bilinear"] = bilinear * 1e3 / double(state.iterations());
  state.counters["gain"] = nearest > 0 ? bilinear / nearest : 0;
  state.counters["lanes"] = kLaneLimit;
}
BENCHMARK(clipMasks1440x3120)
    ->Name("render/clip_masks_1440x3120")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

// The eaten-fraction pass: food sprites with inverted-clipped bites drawn into a 600 x 600
// target, read back, coloured pixels counted.
void eatMeasure600(benchmark::State& state) {
  eng::Ptr<eng::Node> eat = eng::Node::create();
  eng::Ptr<eng::Texture> bite = eng::Texture::create(bench::foodPicture(90, 255, 255, 255));
  eng::Node* bites = eng::Node::create();
  for (int i = 0; i < 12; ++i) {
    eng::Sprite* b = eng::Sprite::createWithTexture(bite.get());
    b->setPosition(float(120 + (i * 97) % 360), float(140 + (i * 61) % 320));
    bites->addChild(b);
  }
  eng::ClippingNode* clip = eng::ClippingNode::create(bites);
  clip->setInverted(true);
  clip->setAlphaThreshold(0.05f);
  for (int i = 0; i < 3; ++i) {
    eng::Sprite* f = spriteOf(bench::foodPicture(300, uint8_t(200 + i * 20), uint8_t(80 + i * 50), 40));
    f->setPosition(200.f + 100.f * i, 300.f);
    f->setRotation(float(i * 15));
    clip->addChild(f);
  }
  eat->addChild(clip);
  eng::Ptr<eng::RenderTarget> target = eng::RenderTarget::create(600, 600);
  unsigned count = 0;
  for (auto _ : state) {
    target->beginWithClear(0, 0, 0, 0);
    target->drawNode(eat.get());
    target->end();
    eng::Image img = target->newImage();
    count = 0;
    const uint8_t* p = img.data();
    for (size_t i = 0; i < img.byteSize(); i += 4)
      count += (p[i + 3] > 10) & ((p[i] | p[i + 1] | p[i + 2]) != 0);
    benchmark::DoNotOptimize(count);
  }
  state.counters["coloured"] = count;
}
BENCHMARK(eatMeasure600)->Name("render/eat_measure_600")->Unit(benchmark::kMillisecond);

}  // namespace
