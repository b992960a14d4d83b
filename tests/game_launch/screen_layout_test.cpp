// Every registered screen on every device shape: each prop stands where it stands on a 640 x 960
// frame, moved by the design offset, and each node docked to an edge keeps its distance from that
// edge. Positions are compared as the screen is made, before its entrance moves anything.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "CMVisibleRect.h"
#include "MainScene.h"
#include "built_game_files.h"
#include "common/framework/BaseStepLayer.h"
#include "common/framework/StudioLayer.h"
#include "core/engine.h"
#include "core/scene.h"
#include "frame_resize.h"
#include "game_world.h"
#include "platform/storage.h"
#include "render/frame_renderer.h"
#include "scenefile/scene_layout.h"
#include "scenefile/scene_reader.h"

namespace {

struct Shape {
  const char* name;
  float width, height;
};
const Shape kShapes[] = {{"phone", 720, 1280},       {"tall-phone", 720, 1560},    {"tablet", 768, 1024},
                         {"phone-20x9", 1080, 2400}, {"tablet-16x10", 1200, 1920}, {"tablet-pro", 1668, 2388},
                         {"landscape", 1024, 768},   {"square", 1080, 1080}};

// How a top-level node of a screen's scene follows the frame, per axis.
enum class Follows { Design, LowEdge, HighEdge, Frame };

struct Placed {
  std::string name;
  eng::Vec2 world;
  Follows x, y;
};

Follows axis(const eng::LayoutRule* r, bool horizontal) {
  if (!r) return Follows::Design;
  float low = horizontal ? r->left : r->bottom, high = horizontal ? r->right : r->top;
  float size = horizontal ? r->percentWidth : r->percentHeight;
  if ((low >= 0 && high >= 0) || size >= 0) return Follows::Frame;  // stretched with the frame
  if (low >= 0) return Follows::LowEdge;
  if (high >= 0) return Follows::HighEdge;
  return Follows::Design;  // no rule on this axis, or a place in percent: a prop of the design area
}

// Nodes deeper down that a rule docks to an edge of their parent: buttons in a strip or a layer
// of buttons follow the screen's edges when their parent does.
void collectDocked(eng::Node* parent, std::vector<Placed>& out) {
  for (eng::Node* node : parent->getChildren()) {
    const eng::LayoutRule* rules = eng::SceneLayout::rulesOf(node);
    Follows x = axis(rules, true), y = axis(rules, false);
    if (x == Follows::LowEdge || x == Follows::HighEdge || y == Follows::LowEdge || y == Follows::HighEdge)
      out.push_back(
          {parent->getName() + "/" + node->getName(), node->convertToWorldSpaceAR(eng::Vec2()), x, y});
    collectDocked(node, out);
  }
}

void collect(eng::Node* parent, bool inDesignArea, std::vector<Placed>& out) {
  for (eng::Node* node : parent->getChildren()) {
    if (node->getName() == eng::SceneReader::kDesignAreaName) {
      collect(node, true, out);
      continue;
    }
    const eng::LayoutRule* rules = inDesignArea ? nullptr : eng::SceneLayout::rulesOf(node);
    out.push_back(
        {node->getName(), node->convertToWorldSpaceAR(eng::Vec2()), axis(rules, true), axis(rules, false)});
    collectDocked(node, out);
  }
}

class ScreenLayoutTest : public world::GameWorldTest {
 protected:
  void SetUp() override {
    if (BuiltGameFiles::gameFolder().empty())
      GTEST_SKIP() << "needs the built game resources (ZORVIK_RESOURCES)";
    files_ = std::make_unique<BuiltGameFiles>();
  }
  // The screen's scene nodes as made on a frame of this size.
  static std::vector<Placed> made(const MainScene::SceneCreate& create, float width, float height) {
    eng::Engine& engine = eng::Engine::get();
    engine.reset();
    engine.setFrameSize(eng::Size(width, height));
    CMVisibleRect::setupVisibleRect(640, 960);
    std::srand(1);
    std::vector<Placed> out;
    eng::Ptr<eng::Layer> screen = create();
    auto* step = dynamic_cast<BaseStepLayer*>(screen.get());
    if (step && step->getStudioLayer() && step->getStudioLayer()->getRoot())
      collect(step->getStudioLayer()->getRoot(), false, out);
    return out;
  }

  // Every node of the tree with its place on the frame and its scale (the background's follows the
  // frame), depth first.
  static void placesOf(eng::Node* node, const std::string& path, std::vector<Placed>& out,
                       std::vector<float>& scales) {
    for (eng::Node* child : node->getChildren()) {
      std::string name = path + "/" + child->getName();
      out.push_back({name, child->convertToWorldSpaceAR(eng::Vec2()), Follows::Design, Follows::Design});
      scales.push_back(child->getScaleX());
      placesOf(child, name, out, scales);
    }
  }

 private:
  std::unique_ptr<BuiltGameFiles> files_;
};

TEST_F(ScreenLayoutTest, PropsKeepTheirDesignPlaceAndEdgeNodesTheirEdgeOnEveryShape) {
  ASSERT_NE(MainScene::sceneCreates, nullptr);
  int screens = 0;
  for (const auto& [name, create] : *MainScene::sceneCreates) {
    std::vector<Placed> base = made(create, 640, 960);
    if (base.empty()) continue;
    ++screens;
    for (const Shape& shape : kShapes) {
      std::vector<Placed> now = made(create, shape.width, shape.height);
      eng::Vec2 offset = CMVisibleRect::getDesignOffset();
      ASSERT_EQ(now.size(), base.size()) << name << " on " << shape.name;
      for (size_t i = 0; i < base.size(); ++i) {
        const Placed& was = base[i];
        auto expected = [&](Follows f, float at, float inset) {
          return f == Follows::Design ? at + inset : f == Follows::HighEdge ? at + 2 * inset : at;
        };
        const char* what = was.x == Follows::Design && was.y == Follows::Design ? "prop" : "edge node";
        if (was.x != Follows::Frame) {
          EXPECT_NEAR(now[i].world.x, expected(was.x, was.world.x, offset.x), 1.0f)
              << name << " on " << shape.name << ": " << what << " '" << was.name << "' x";
        }
        if (was.y != Follows::Frame) {
          EXPECT_NEAR(now[i].world.y, expected(was.y, was.world.y, offset.y), 1.0f)
              << name << " on " << shape.name << ": " << what << " '" << was.name << "' y";
        }
      }
    }
  }
  EXPECT_GE(screens, 20);
}

// A window dragged very wide, very tall or tiny and back leaves every screen as it was made: no
// background left grown, no node left moved.
TEST_F(ScreenLayoutTest, EveryScreenIsAsMadeAfterExtremeFramesAndBack) {
  ASSERT_NE(MainScene::sceneCreates, nullptr);
  const eng::Size trips[] = {{1280, 300}, {300, 1280}, {200, 200}, {2400, 1080}};
  for (const auto& [name, create] : *MainScene::sceneCreates) {
    for (const Shape& shape : {kShapes[0], kShapes[2], kShapes[6]}) {
      eng::Engine& engine = eng::Engine::get();
      engine.reset();
      eng::FrameRenderer::get().setFrameSize(int(shape.width), int(shape.height));
      CMVisibleRect::setupVisibleRect(640, 960);
      std::srand(1);
      eng::Ptr<eng::Scene> scene(eng::Scene::create());
      scene->addChild(create());
      engine.runWithScene(scene.get());
      std::vector<Placed> before, after;
      std::vector<float> scalesBefore, scalesAfter;
      placesOf(scene.get(), "", before, scalesBefore);
      for (const eng::Size& trip : trips) {
        host::resizeFrame(int(trip.width), int(trip.height));
        host::resizeFrame(int(shape.width), int(shape.height));
      }
      placesOf(scene.get(), "", after, scalesAfter);
      ASSERT_EQ(after.size(), before.size()) << name << " on " << shape.name;
      for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_NEAR(after[i].world.x, before[i].world.x, 1.0f)
            << name << " on " << shape.name << ": " << before[i].name;
        EXPECT_NEAR(after[i].world.y, before[i].world.y, 1.0f)
            << name << " on " << shape.name << ": " << before[i].name;
        EXPECT_NEAR(scalesAfter[i], scalesBefore[i], 0.001f)
            << name << " on " << shape.name << ": " << before[i].name;
      }
    }
  }
}

}  // namespace
