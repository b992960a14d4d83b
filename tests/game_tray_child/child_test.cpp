// A child eats the sandwich and the meal tray of the real game: the tour plays the meal up to each
// eating screen, then a scripted child takes over. It looks at the frame, finds where food is still
// drawn (the frame changes there when the food is left out), taps one such pixel at random, and
// goes on until the meal ends; on the tray it holds the glass once to drink it. A child finishes
// the sandwich in at most 30 taps and the tray in at most 45, on a phone and on a tablet.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "FoodData.h"
#include "Juice/JuiceFoodData.h"
#include "Sandwich/SandwichFoodData.h"
#include "common/toolkit/EatSprite.h"
#include "core/engine.h"
#include "core/node.h"
#include "core/scene.h"
#include "events/event_dispatcher.h"
#include "game_session.h"
#include "game_world.h"
#include "headless_runner.h"
#include "host_bridges.h"
#include "host_options.h"
#include "host_paths.h"
#include "node_finder.h"
#include "raster/image.h"
#include "render/draw_context.h"
#include "render/frame_renderer.h"
#include "script.h"
#include "temp_dir.h"

namespace {

struct Shape {
  const char* name;
  int width, height;
};

void eatSpritesIn(eng::Node* node, std::vector<eng::Node*>& out) {
  if (!node->isVisible()) return;
  if (auto* eat = dynamic_cast<EatSprite*>(node)) {
    if (eat->getEnable()) out.push_back(eat);
    return;
  }
  for (eng::Node* child : node->getChildren()) eatSpritesIn(child, out);
}

class ChildTest : public world::GameWorldTest, public testing::WithParamInterface<Shape> {
 protected:
  void SetUp() override {
    const char* game = std::getenv("ZORVIK_RESOURCES");
    if (!game || !*game) GTEST_SKIP() << "needs the built game (ZORVIK_RESOURCES)";
    options_.headless = true;
    options_.resources = game;
    options_.deviceWidth = GetParam().width;
    options_.deviceHeight = GetParam().height;
    options_.seed = 1;
    options_.data = data_.path();
    options_.shots = data_.path() + "shots";
    ASSERT_TRUE(loadTour(std::string(game) + "/tour"));  // a new game: the reset left no dish made
  }

  bool loadTour(const std::string& folder) {
    std::vector<std::filesystem::path> files;
    for (auto& entry : std::filesystem::directory_iterator(folder))
      if (entry.path().extension() == ".script") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (auto& file : files) {
      std::string text;
      std::vector<host::Step> parsed;
      host::ScriptError error;
      if (!host::readWholeFile(file.string(), text) || !host::parseScript(text, parsed, error)) return false;
      for (host::Step& step : parsed) step.source = file.filename().string(), tour_.push_back(step);
    }
    return !tour_.empty();
  }

  // The tour's steps of `file` from its first bite to its last bite or drink: what the child plays.
  void eatingSpan(const std::string& file, size_t& first, size_t& last) const {
    first = last = tour_.size();
    for (size_t i = 0; i < tour_.size(); ++i) {
      const host::Step& s = tour_[i];
      bool eating = s.source == file && ((s.kind == host::StepKind::Tap && s.name.rfind("bite", 0) == 0) ||
                                         (s.kind == host::StepKind::Hold && s.name == "toucNode"));
      if (!eating) continue;
      if (first == tour_.size()) first = i;
      last = i;
    }
  }

  // The frame as the player sees it, with or without `hidden`.
  eng::Image frame(const std::vector<eng::Node*>& hidden) const {
    eng::Engine& e = eng::Engine::get();
    eng::Image canvas(options_.deviceWidth, options_.deviceHeight);
    eng::Vec2 o = e.designToFrame({0, 0});
    eng::Vec2 ux = e.designToFrame({1000, 0}) - o, uy = e.designToFrame({0, 1000}) - o;
    eng::DrawContext ctx(canvas, {ux.x / 1000, ux.y / 1000, uy.x / 1000, uy.y / 1000, o.x, o.y});
    for (eng::Node* n : hidden) n->setVisible(false);
    if (eng::Scene* scene = host::sceneOnScreen()) scene->visit(ctx, eng::Affine::identity(), true);
    for (eng::Node* n : hidden) n->setVisible(true);
    return canvas;
  }

  bool mealEnded() const {
    eng::Scene* scene = host::sceneOnScreen();
    eng::Node* next = scene ? host::findVisibleNode(scene, "btn_next") : nullptr;
    return next != nullptr;
  }

  // Taps where food is still drawn until the meal ends; the number of taps (holding the glass is one).
  int childEats(host::HeadlessRunner& runner, bool drink) {
    std::mt19937 dice(7);
    eng::Engine& e = eng::Engine::get();
    int taps = 0;
    if (drink) {
      host::Step hold;
      hold.kind = host::StepKind::Hold;
      hold.name = "toucNode";
      hold.seconds = 8;
      EXPECT_EQ(runner.run({hold}, "child"), 0);
      ++taps;
    }
    while (!mealEnded() && taps < 100) {
      std::vector<eng::Node*> food;
      if (eng::Scene* scene = host::sceneOnScreen()) eatSpritesIn(scene, food);
      eng::Image with = frame({}), without = frame(food);
      const uint32_t* a = reinterpret_cast<const uint32_t*>(with.data());
      const uint32_t* b = reinterpret_cast<const uint32_t*>(without.data());
      std::vector<size_t> drawn;
      for (size_t i = 0; i < size_t(with.width()) * size_t(with.height()); ++i)
        if (a[i] != b[i]) drawn.push_back(i);
      if (drawn.empty()) break;
      size_t at = drawn[std::uniform_int_distribution<size_t>(0, drawn.size() - 1)(dice)];
      eng::Vec2 point =
          e.frameToDesign({float(at % size_t(with.width())) + 0.5f, float(at / size_t(with.width())) + 0.5f});
      e.eventDispatcher().touchBegan(0, point);
      runner.advance();
      e.eventDispatcher().touchEnded(0, point);
      runner.advanceSeconds(0.3);  // a child's pace; the meal is measured every half second
      ++taps;
    }
    runner.advanceSeconds(1.0);
    return mealEnded() ? taps : -1;
  }

  host::HostOptions options_;
  std::vector<host::Step> tour_;
  TempDir data_;
};

TEST_P(ChildTest, TheSandwichAndTheTrayAreEatenInAFewDozenTapsOnFood) {
  host::BridgeSettings settings;
  host::HostBridges bridges(settings);
  host::HeadlessRunner runner(options_, bridges, nullptr);
  runner.attach();
  eng::FrameRenderer::get().setFrameSize(options_.deviceWidth, options_.deviceHeight);
  host::GameSession session(options_, bridges);
  std::string error;
  ASSERT_TRUE(session.start(error)) << error;
  runner.beforeFrame = [&session] { session.beforeFrame(); };

  size_t from = 0;
  const struct {
    const char* file;
    bool drink;
    int most;
  } meals[] = {{"20-sandwich.script", false, 30}, {"40-tray.script", true, 45}};
  for (auto meal : meals) {
    size_t first, last;
    eatingSpan(meal.file, first, last);
    ASSERT_LT(first, tour_.size()) << meal.file;
    ASSERT_EQ(runner.run(std::vector<host::Step>(tour_.begin() + from, tour_.begin() + first), "tour"), 0);
    int taps = childEats(runner, meal.drink);
    EXPECT_GT(taps, 0) << meal.file << ": the meal did not end";
    EXPECT_LE(taps, meal.most) << meal.file;
    RecordProperty(std::string(meal.file) + "_taps", taps);
    from = last + 1;  // what the tour checks between its own bites is skipped with them
  }
  session.stop();
  runner.detach();
}

INSTANTIATE_TEST_SUITE_P(Shapes, ChildTest,
                         testing::Values(Shape{"phone", 720, 1280}, Shape{"tablet", 768, 1024}),
                         [](const testing::TestParamInfo<Shape>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
