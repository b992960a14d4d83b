// Every registered screen, played with taps and drags through its entrance: each frame, drawn
// only where it changed and from the first call each row shows, is byte for byte the scene
// drawn at once, call by call.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "MainScene.h"
#include "built_game_files.h"
#include "core/engine.h"
#include "core/scene.h"
#include "events/event_dispatcher.h"
#include "game_session.h"
#include "headless_runner.h"
#include "host_bridges.h"
#include "host_options.h"
#include "render/draw_context.h"
#include "render/frame_renderer.h"

namespace {

// The running scene drawn straight into a picture, each call at once, as the frame places it.
eng::Image drawnAtOnce(int w, int h) {
  eng::Engine& e = eng::Engine::get();
  eng::Vec2 o = e.designToFrame(eng::Vec2(0, 0));
  eng::Vec2 ux = e.designToFrame(eng::Vec2(1000, 0)) - o, uy = e.designToFrame(eng::Vec2(0, 1000)) - o;
  eng::Image img(w, h);
  eng::DrawContext ctx(img, eng::Affine{ux.x / 1000, ux.y / 1000, uy.x / 1000, uy.y / 1000, o.x, o.y});
  ctx.clear(eng::Color4B(0, 0, 0, 255));
  if (eng::Scene* scene = e.getRunningScene()) scene->visit(ctx, eng::Affine::identity(), true);
  return img;
}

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
  renderer.setBackground(0, 0, 0);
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
      const eng::Image& frame = renderer.renderFrame();
      int rows = renderer.lastRowsDrawn();
      partial += rows > 0 && rows < options.deviceHeight;
      const eng::Image whole = drawnAtOnce(frame.width(), frame.height());
      if (std::memcmp(frame.data(), whole.data(), whole.byteSize()) != 0 && ++mismatches <= 5)
        ADD_FAILURE() << name << ", frame " << f << ": drawn where it changed (" << rows
                      << " rows) differs from drawn at once";
    }
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_GT(partial, 1000) << "frames drawn only where they changed";
  session.stop();
}

}  // namespace
