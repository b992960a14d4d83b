// Every registered screen, played with taps and drags through its entrance: each frame, drawn
// only where it changed, is byte for byte the frame drawn whole.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "MainScene.h"
#include "built_game_files.h"
#include "core/engine.h"
#include "events/event_dispatcher.h"
#include "game_session.h"
#include "headless_runner.h"
#include "host_bridges.h"
#include "host_options.h"
#include "render/frame_renderer.h"

namespace {

TEST(ChangedRows, EveryScreenDrawnWhereItChangedIsTheFrameDrawnWhole) {
  if (BuiltGameFiles::gameFolder().empty()) GTEST_SKIP() << "needs the built game ($ZORVIK_RESOURCES)";
  host::HostOptions options;
  options.headless = true;
  options.deviceWidth = 768, options.deviceHeight = 1024;  // the tablet: wall around the design area
  host::BridgeSettings settings;
  host::HostBridges bridges(settings);
  host::GameSession session(options, bridges);
  std::string error;
  ASSERT_TRUE(session.start(error)) << error;
  host::HeadlessRunner runner(options, bridges, nullptr);
  auto& renderer = eng::FrameRenderer::get();
  renderer.setFrameSize(options.deviceWidth, options.deviceHeight);
  renderer.setThreads(3);
  std::vector<std::string> names;
  for (const auto& entry : *MainScene::sceneCreates) names.push_back(entry.first);
  ASSERT_FALSE(names.empty());
  std::mt19937 dice(7);
  auto& events = eng::Engine::get().eventDispatcher();
  int partial = 0, mismatches = 0;
  for (const std::string& name : names) {
    if (!MainScene::openScreen(name, false)) continue;
    for (int f = 0; f < 150 && runner.advance(); ++f) {
      // A finger down every half second, dragged, lifted a few frames later.
      eng::Vec2 at(float(dice() % 640), float(dice() % 960));
      if (f % 30 == 10) events.touchBegan(0, at);
      if (f % 30 == 12) events.touchMoved(0, at);
      if (f % 30 == 16) events.touchEnded(0, at);
      renderer.setRedrawAll(false);
      eng::Image rowwise = renderer.renderFrame();
      int rows = renderer.lastRowsDrawn();
      partial += rows > 0 && rows < options.deviceHeight;
      renderer.setRedrawAll(true);
      renderer.redrawNext();
      const eng::Image& whole = renderer.renderFrame();
      if (std::memcmp(rowwise.data(), whole.data(), whole.byteSize()) != 0 && ++mismatches <= 5)
        ADD_FAILURE() << name << ", frame " << f << ": drawn where it changed (" << rows
                      << " rows) differs from drawn whole";
    }
  }
  renderer.setRedrawAll(false);
  EXPECT_EQ(mismatches, 0);
  EXPECT_GT(partial, 1000) << "frames drawn only where they changed";
  session.stop();
}

}  // namespace
