#pragma once
// Our renderer against a peer on the same draw list, in the same run: ratio = our time / the
// peer's time (below 1: we are faster). Both pictures are compared first.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <vector>

#include "peer_pixman.h"  // pictureDifference
#include "raster/draw_list.h"
#include "render/draw_context.h"
#include "scenes.h"

namespace bench {

constexpr int kPeerW = 720, kPeerH = 1280;

// Times drawing `scene` ourselves as a frame is drawn (clear, visit recording the calls, the
// calls drawn on one thread, unchanged clips' marks kept, and with `keepPictures` the pictures
// that stay put kept sampled, as the frame keeps them; without, every picture is resampled) and
// the peer (made from the recorded list: Peer(list), draw(), readBack(Image&)) replaying the
// same calls, alternately, and reports the ratio and how far the pictures differ.
template <class Peer>
void race(benchmark::State& state, const eng::Ptr<eng::Node>& scene,
          const std::function<void(eng::DrawContext&)>& extra = {}, bool keepPictures = true) {
  const int w = kPeerW, h = kPeerH;
  eng::Image ours(w, h), theirs(w, h);
  const eng::Affine view = eng::DrawContext::bottomLeftOrigin(w, h);
  eng::DrawList list;
  std::vector<uint8_t> stencil(size_t(w) * h, 0);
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
  Peer peer(list);
  peer.draw();
  peer.readBack(theirs);
  size_t over = 0;
  int worst = pictureDifference(ours, theirs, 2, &over);
  double oursSeconds = 0, theirsSeconds = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    drawOurs();
    benchmark::DoNotOptimize(ours.data());
    auto t1 = std::chrono::steady_clock::now();
    peer.draw();
    auto t2 = std::chrono::steady_clock::now();
    oursSeconds += std::chrono::duration<double>(t1 - t0).count();
    theirsSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["ratio"] = theirsSeconds > 0 ? oursSeconds / theirsSeconds : 0;
  state.counters["ours_ms"] = oursSeconds * 1e3 / double(state.iterations());
  state.counters["peer_ms"] = theirsSeconds * 1e3 / double(state.iterations());
  state.counters["max_diff"] = worst;
  state.counters["over2_pct"] = 100.0 * double(over) / double(ours.byteSize());
}

// The peer benchmarks every peer runs: the heavy screen, an upright picture stretched over the
// frame (opaque and translucent), a turned one, each with pictures kept (kept:1, as the frame
// draws) and resampled every time (kept:0); and a full-frame translucent composite.
template <class Peer>
void registerPeerBenchmarks(const char* peer) {
  std::string prefix = std::string("render/peer_") + peer;
  benchmark::RegisterBenchmark(
      (prefix + "_heavy").c_str(),
      [](benchmark::State& s) { race<Peer>(s, heavyScene(kPeerW, kPeerH), {}, s.range(0) != 0); })
      ->Arg(1)
      ->Arg(0)
      ->ArgName("kept")
      ->Unit(benchmark::kMillisecond)
      ->MinTime(1.0);
  benchmark::RegisterBenchmark((prefix + "_upright").c_str(),
                               [](benchmark::State& s) {
                                 race<Peer>(s, uprightScene(640, 960, kPeerW, kPeerH, uint8_t(s.range(0))),
                                            {}, s.range(1) != 0);
                               })
      ->ArgsProduct({{255, 160}, {1, 0}})
      ->ArgNames({"opacity", "kept"})
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(
      (prefix + "_rotated").c_str(),
      [](benchmark::State& s) { race<Peer>(s, rotatedScene(kPeerW, kPeerH), {}, s.range(0) != 0); })
      ->Arg(1)
      ->Arg(0)
      ->ArgName("kept")
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark((prefix + "_composite").c_str(), [](benchmark::State& s) {
    eng::Image pic = translucentPicture(kPeerW, kPeerH);
    race<Peer>(s, nullptr, [&](eng::DrawContext& ctx) { ctx.composite(pic); });
  })->Unit(benchmark::kMillisecond);
}

}  // namespace bench
