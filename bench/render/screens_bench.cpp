// Every registered screen, after its entrance, drawn at a phone's and a large tall phone's frame
// size with the default drawing threads (and at 1080 x 2340 on one thread): the slowest screen's time
// per frame, and which it is, and each screen's time ("ms:NAME", for the browser's per-screen ratios).
// The third argument picks how clip masks sample their pictures: 0 nearest (the game's), 1 bilinear.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "MainScene.h"
#include "core/engine.h"
#include "game_session.h"
#include "host_bridges.h"
#include "host_options.h"
#include "raster/rasterizer.h"
#include "render/frame_renderer.h"

namespace {

constexpr float kDt = 1.f / 60;
constexpr float kEntranceSeconds = 3;  // every screen has settled by then
constexpr int kDraws = 9;              // the median of these

// threads: the drawing threads (0: the default, as the hosts draw).
void screens(benchmark::State& state, int threads) {
  const int w = int(state.range(0)), h = int(state.range(1));
  host::HostOptions options;
  options.headless = true;
  options.deviceWidth = w, options.deviceHeight = h;
  host::BridgeSettings settings;
  host::HostBridges bridges(settings);
  host::GameSession session(options, bridges);
  std::string error;
  if (!session.start(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  const eng::MaskSampling was =
      eng::setMaskSampling(state.range(2) ? eng::MaskSampling::Bilinear : eng::MaskSampling::Nearest);
  auto& renderer = eng::FrameRenderer::get();
  renderer.setFrameSize(w, h);
  renderer.setThreads(threads);
  eng::Engine& engine = eng::Engine::get();
  std::vector<std::string> names;
  if (MainScene::sceneCreates)
    for (const auto& entry : *MainScene::sceneCreates) names.push_back(entry.first);
  double slowest = 0, total = 0;
  std::string slowestName;
  std::vector<std::pair<std::string, double>> perScreen;  // each screen's median, for the ratios
  int drawn = 0;
  for (auto _ : state) {
    for (const std::string& name : names) {
      if (!MainScene::openScreen(name, false)) continue;
      for (float t = 0; t < kEntranceSeconds; t += kDt) engine.frame(kDt);
      std::vector<double> ms;
      for (int i = 0; i < kDraws; ++i) {
        engine.frame(kDt);
        renderer.redrawNext();
        auto t0 = std::chrono::steady_clock::now();
        renderer.renderFrame();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
      }
      std::nth_element(ms.begin(), ms.begin() + kDraws / 2, ms.end());
      double median = ms[kDraws / 2];
      total += median, ++drawn;
      perScreen.emplace_back(name, median);
      if (median > slowest) slowest = median, slowestName = name;
    }
  }
  session.stop();
  eng::setMaskSampling(was);
  state.counters["slowest_ms"] = slowest;
  state.counters["mean_ms"] = drawn ? total / drawn : 0;
  state.counters["screens"] = drawn;
  for (const auto& [name, ms] : perScreen) state.counters["ms:" + name] = ms;
  state.SetLabel("slowest: " + slowestName);
}
BENCHMARK_CAPTURE(screens, default_threads, 0)
    ->Name("render/screens")
    ->Args({720, 1280, 0})
    ->Args({1440, 3120, 0})
    ->Args({1440, 3120, 1})
    ->Args({1080, 2340, 0})
    ->ArgNames({"w", "h", "bilinear_masks"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// On one thread at a large phone's frame: the browser's build is held to this one (scripts/web --bench).
BENCHMARK_CAPTURE(screens, one_thread, 1)
    ->Name("render/screens_one_thread")
    ->Args({1080, 2340, 0})
    ->ArgNames({"w", "h", "bilinear_masks"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
