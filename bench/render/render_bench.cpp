// Renderer benchmarks: composition against memcpy, the heaviest screen, the eaten-fraction pass.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

#include <chrono>
#include <cmath>

#include "particles/particle_system.h"
#include "render/clipping_node.h"
#include "render/draw_context.h"
#include "render/image.h"
#include "render/rasterizer.h"
#include "render/render_target.h"
#include "render/sprite.h"
#include "text/label.h"

namespace {

// ZORVIK_VECTOR_LANES=1 (scalar), 8 or 16 caps the kernels' width, to compare them.
// The "lanes" counter shows the width in use.
const int kLaneLimit = [] {
  const char* env = std::getenv("ZORVIK_VECTOR_LANES");
  int want = env && *env ? std::atoi(env) : 64, have = eng::vectorLanesAvailable();
  eng::setVectorLaneLimit(want);
  return want >= have ? have : want >= 8 ? 8 : 1;
}();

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
  state.counters["lanes"] = kLaneLimit;
}
BENCHMARK(compositeVsMemcpy)->Name("render/composite_vs_memcpy")->Unit(benchmark::kMillisecond);

// A round, food-like picture: opaque disc with a soft rim, transparent corners.
eng::Image foodPicture(int n, uint8_t r, uint8_t g, uint8_t b) {
  eng::Image img(n, n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      float d = std::hypot(x + 0.5f - n / 2.f, y + 0.5f - n / 2.f) / (n / 2.f);
      float a = std::clamp((1.f - d) * 8.f, 0.f, 1.f);
      img.setPixel(x, y, eng::premultiply(uint8_t(r - (x & 15)), g, uint8_t(b + (y & 15)), uint8_t(a * 255)));
    }
  return img;
}

eng::Sprite* spriteOf(eng::Image img) { return eng::Sprite::createWithTexture(eng::Texture::create(std::move(img))); }

// The heaviest screen: background, 60 translucent rotated and scaled 256 x 256 sprites, two
// clipping nodes, 300 particles and a 40-glyph label, at 720 x 1280 (one unit = one pixel).
void heavy720x1280(benchmark::State& state) {
  const int w = 720, h = 1280;
  eng::Ptr<eng::Node> root = eng::Node::create();
  eng::Sprite* bg = spriteOf(translucentPicture(w, h));
  bg->getTexture()->mutableImage().clear(250, 230, 200, 255);
  bg->setAnchorPoint(eng::Vec2(0, 0));
  root->addChild(bg);
  eng::Ptr<eng::Texture> food = eng::Texture::create(foodPicture(256, 230, 120, 40));
  std::srand(7);
  for (int i = 0; i < 60; ++i) {
    eng::Sprite* s = eng::Sprite::createWithTexture(food);
    s->setPosition(float(std::rand() % w), float(std::rand() % h));
    s->setRotation(float(std::rand() % 360));
    s->setScale(0.45f + float(std::rand() % 40) / 100.f);
    s->setOpacity(uint8_t(150 + std::rand() % 100));
    root->addChild(s);
  }
  for (int k = 0; k < 2; ++k) {
    eng::Sprite* stencil = eng::Sprite::createWithTexture(food);
    eng::ClippingNode* clip = eng::ClippingNode::create(stencil);
    clip->setAlphaThreshold(0.05f);
    clip->setInverted(k == 1);
    clip->setPosition(200.f + 300.f * k, 400.f + 300.f * k);
    eng::Sprite* inner = spriteOf(foodPicture(256, 60, 180, 70));
    inner->setPosition(40, 30);
    clip->addChild(inner);
    root->addChild(clip);
  }
  eng::ParticleSystem* ps = eng::ParticleSystem::createWithCapacity(300);
  ps->config().emissionRate = 600;
  ps->config().life = {2, 0.2f};
  ps->config().startSize = {24, 8};
  ps->config().speed = {160, 60};
  ps->config().angle = {90, 180};
  ps->setPosition(360, 640);
  for (int i = 0; i < 120 && ps->getParticleCount() < 300; ++i) ps->update(1.f / 60);
  root->addChild(ps);
  eng::Label* label = eng::Label::create("Tap the food to take a bite, then more!", ZORVIK_BENCH_FONT, 36);
  if (label) {
    label->setPosition(360, 1180);
    root->addChild(label);
  }
  eng::Image frame(w, h);
  for (auto _ : state) {
    eng::DrawContext ctx(frame, eng::DrawContext::bottomLeftOrigin(w, h));
    root->visit(ctx, eng::Affine::identity(), true);
    benchmark::DoNotOptimize(frame.data());
  }
  state.counters["particles"] = double(ps->getParticleCount());
}
BENCHMARK(heavy720x1280)->Name("render/heavy_720x1280")->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The eaten-fraction pass: food sprites with inverted-clipped bites drawn into a 600 x 600
// target, read back, coloured pixels counted.
void eatMeasure600(benchmark::State& state) {
  eng::Ptr<eng::Node> eat = eng::Node::create();
  eng::Ptr<eng::Texture> bite = eng::Texture::create(foodPicture(90, 255, 255, 255));
  eng::Node* bites = eng::Node::create();
  for (int i = 0; i < 12; ++i) {
    eng::Sprite* b = eng::Sprite::createWithTexture(bite);
    b->setPosition(float(120 + (i * 97) % 360), float(140 + (i * 61) % 320));
    bites->addChild(b);
  }
  eng::ClippingNode* clip = eng::ClippingNode::create(bites);
  clip->setInverted(true);
  clip->setAlphaThreshold(0.05f);
  for (int i = 0; i < 3; ++i) {
    eng::Sprite* f = spriteOf(foodPicture(300, uint8_t(200 + i * 20), uint8_t(80 + i * 50), 40));
    f->setPosition(200.f + 100.f * i, 300.f);
    f->setRotation(float(i * 15));
    clip->addChild(f);
  }
  eat->addChild(clip);
  eng::Ptr<eng::RenderTarget> target = eng::RenderTarget::create(600, 600);
  unsigned count = 0;
  for (auto _ : state) {
    target->beginWithClear(0, 0, 0, 0);
    target->drawNode(eat);
    target->end();
    eng::Image img = target->newImage();
    count = 0;
    const uint8_t* p = img.data();
    for (size_t i = 0; i < img.byteSize(); i += 4) count += (p[i + 3] > 10) & ((p[i] | p[i + 1] | p[i + 2]) != 0);
    benchmark::DoNotOptimize(count);
  }
  state.counters["coloured"] = count;
}
BENCHMARK(eatMeasure600)->Name("render/eat_measure_600")->Unit(benchmark::kMillisecond);

}  // namespace
