// Our renderer against pixman on the same draw lists, in the same run: ratio = our time /
// pixman's time (below 1: we are faster). Each benchmark first checks that both pictures agree.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <vector>

#include "peer_pixman.h"
#include "render/draw_context.h"
#include "render/draw_list.h"
#include "render/rasterizer.h"
#include "scenes.h"

namespace {

constexpr int kW = 720, kH = 1280;

// Times drawing `scene` ourselves as a frame is drawn (clear, visit recording the calls, the
// calls drawn on one thread, unchanged clips' marks kept, and with `keepPictures` the pictures
// that stay put kept sampled, as the frame keeps them; without, every picture is resampled) and pixman
// replaying the same calls, alternately, and reports the ratio and how far the pictures differ.
void race(benchmark::State& state, const eng::Ptr<eng::Node>& scene,
          const std::function<void(eng::DrawContext&)>& extra = {}, bool keepPictures = true) {
  eng::Image ours(kW, kH), theirs(kW, kH);
  const eng::Affine view = eng::DrawContext::bottomLeftOrigin(kW, kH);
  eng::DrawList list;
  std::vector<uint8_t> stencil(size_t(kW) * kH, 0);
  // As the frame keeps clips' marks (pixman's masks are made once, too) and upright scaled
  // pictures that stay put.
  eng::MarkCache marks;
  eng::PictureCache pictures;
  auto drawOurs = [&] {
    {
      eng::DrawContext rec(ours, view, list);
      rec.clear(eng::Color4B(30, 60, 90, 255));
      if (scene) scene->visit(rec, eng::Affine::identity(), true);
      if (extra) extra(rec);
    }
    list.draw(ours, stencil.data(), 1, &marks, keepPictures ? &pictures : nullptr);
  };
  drawOurs();
  bench::PixmanList peer(list);
  peer.draw();
  peer.readBack(theirs);
  size_t over = 0;
  int worst = bench::pictureDifference(ours, theirs, 2, &over);
  double oursSeconds = 0, theirsSeconds = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    drawOurs();
    benchmark::DoNotOptimize(ours.data());
    auto t1 = std::chrono::steady_clock::now();
    peer.draw();
    benchmark::DoNotOptimize(theirs.data());
    auto t2 = std::chrono::steady_clock::now();
    oursSeconds += std::chrono::duration<double>(t1 - t0).count();
    theirsSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["ratio"] = theirsSeconds > 0 ? oursSeconds / theirsSeconds : 0;
  state.counters["ours_ms"] = oursSeconds * 1e3 / double(state.iterations());
  state.counters["pixman_ms"] = theirsSeconds * 1e3 / double(state.iterations());
  state.counters["max_diff"] = worst;
  state.counters["over2_pct"] = 100.0 * double(over) / double(ours.byteSize());
}

// kept:1 draws as the frame does, keeping the pictures that stay put; kept:0 resamples them all.
void peerHeavy(benchmark::State& state) { race(state, bench::heavyScene(kW, kH), {}, state.range(0) != 0); }
BENCHMARK(peerHeavy)
    ->Name("render/peer_pixman_heavy")
    ->Arg(1)
    ->Arg(0)
    ->ArgName("kept")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

// A 640 x 960 picture stretched over the 720 x 1280 frame, opaque, then translucent.
void peerUpright(benchmark::State& state) {
  race(state, bench::uprightScene(640, 960, kW, kH, uint8_t(state.range(0))), {}, state.range(1) != 0);
}
BENCHMARK(peerUpright)
    ->Name("render/peer_pixman_upright")
    ->ArgsProduct({{255, 160}, {1, 0}})
    ->ArgNames({"opacity", "kept"})
    ->Unit(benchmark::kMillisecond);

void peerRotated(benchmark::State& state) {
  race(state, bench::rotatedScene(kW, kH), {}, state.range(0) != 0);
}
BENCHMARK(peerRotated)
    ->Name("render/peer_pixman_rotated")
    ->Arg(1)
    ->Arg(0)
    ->ArgName("kept")
    ->Unit(benchmark::kMillisecond);

// A full-frame translucent picture blended 1:1.
void peerComposite(benchmark::State& state) {
  eng::Image pic = bench::translucentPicture(kW, kH);
  race(state, nullptr, [&](eng::DrawContext& ctx) { ctx.composite(pic); });
}
BENCHMARK(peerComposite)->Name("render/peer_pixman_composite")->Unit(benchmark::kMillisecond);

}  // namespace
