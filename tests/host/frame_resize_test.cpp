// A new frame size lays the screens out again where they stand: layers follow the visible area,
// nodes keep their place to the edge or the share their rules give them, others to the centre.
#include "frame_resize.h"

#include <gtest/gtest.h>

#include "core/engine.h"
#include "core/scene.h"
#include "engine_world.h"
#include "render/frame_renderer.h"
#include "scenefile/scene_layout.h"

namespace host {
namespace {

struct Placed {
  const char* name;
  float left, right, top, percentX, percentWidth;  // -1: not used
  eng::Vec2 start, expected;
  float expectedWidth;
};

using FrameResize = world::EngineWorldTest;

TEST_F(FrameResize, NodesKeepTheirPlaceToTheirEdgeTheirShareOrTheCentre) {
  const eng::Size from(640, 960), to(1000, 1200);
  const Placed cases[] = {
      // No rule: the centred design area moves by half the growth, and so does the node.
      {"centre", -1, -1, -1, -1, -1, {320, 480}, {500, 600}, 100},
      {"moved by the game", -1, -1, -1, -1, -1, {100, 200}, {280, 320}, 100},
      // 10 from the right edge (100 wide, centre anchor), and 5 further left where the game slid it.
      {"right", -1, 10, -1, -1, -1, {580, 480}, {940, 600}, 100},
      {"right, slid", -1, 10, -1, -1, -1, {575, 480}, {935, 600}, 100},
      // 10 below the top (60 high) and 10 from the left.
      {"top left", 10, -1, 10, -1, -1, {60, 920}, {60, 1160}, 100},
      {"a quarter across", -1, -1, -1, 25, -1, {160, 480}, {250, 600}, 100},
      {"a full-width bar", -1, -1, -1, 50, 100, {320, 480}, {500, 600}, 1000},
  };
  eng::Ptr<eng::Node> root(eng::Node::create());
  root->setContentSize(from);
  eng::Node* layer = eng::Node::create();  // a scene file's root: covers the area
  layer->setContentSize(from);
  root->addChild(layer);
  std::vector<eng::Node*> nodes;
  for (const Placed& c : cases) {
    eng::Node* n = eng::Node::create();
    n->setName(c.name);
    n->setAnchorPoint({0.5f, 0.5f});
    n->setContentSize({100, 60});
    if (c.left >= 0 || c.right >= 0 || c.top >= 0 || c.percentX >= 0 || c.percentWidth >= 0) {
      auto* r = eng::LayoutRule::create();
      r->left = c.left, r->right = c.right, r->top = c.top, r->percentX = c.percentX;
      r->percentWidth = c.percentWidth;
      n->addComponent(r);
      r->applyTo(n, from);
    }
    n->setPosition(c.start);
    layer->addChild(n);
    nodes.push_back(n);
  }
  // A design area of the old frame's very shape: centred again, its size and insides kept.
  eng::Node* area = eng::Node::create();
  area->setAnchorPoint({0.5f, 0.5f});
  area->setContentSize(from);
  area->setPosition(320, 480);
  auto* centred = eng::LayoutRule::create();
  centred->percentX = centred->percentY = 50;
  area->addComponent(centred);
  eng::Node* prop = eng::Node::create();
  prop->setPosition(100, 100);
  area->addChild(prop);
  layer->addChild(area);

  layOutAgain(root.get(), from, to);
  EXPECT_EQ(area->getContentSize(), from);
  EXPECT_EQ(area->getPosition(), eng::Vec2(500, 600));
  EXPECT_EQ(prop->getPosition(), eng::Vec2(100, 100));
  EXPECT_EQ(layer->getContentSize(), to);
  EXPECT_EQ(layer->getPosition(), eng::Vec2(0, 0));
  for (size_t i = 0; i < nodes.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_NEAR(nodes[i]->getPosition().x, cases[i].expected.x, 0.01);
    EXPECT_NEAR(nodes[i]->getPosition().y, cases[i].expected.y, 0.01);
    EXPECT_NEAR(nodes[i]->getContentSize().width, cases[i].expectedWidth, 0.01);
  }
  // Back to the first size: everything is where it started.
  layOutAgain(root.get(), to, from);
  for (size_t i = 0; i < nodes.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_NEAR(nodes[i]->getPosition().x, cases[i].start.x, 0.01);
    EXPECT_NEAR(nodes[i]->getPosition().y, cases[i].start.y, 0.01);
  }
}

TEST_F(FrameResize, ANewSizeTakesEffectOnTheRunningSceneAtOnce) {
  auto& engine = eng::Engine::get();
  auto& renderer = eng::FrameRenderer::get();
  renderer.setFrameSize(640, 960);
  engine.setDesignResolution({640, 960}, eng::ResolutionPolicy::NoBorder);
  eng::Scene* scene = eng::Scene::create();
  eng::Layer* layer = eng::Layer::create();
  scene->addChild(layer);
  engine.runWithScene(scene);
  engine.frame(1.f / 60);

  EXPECT_FALSE(resizeFrame(640, 960)) << "the size already drawn";
  EXPECT_FALSE(resizeFrame(0, 960));
  ASSERT_TRUE(resizeFrame(960, 640));
  EXPECT_EQ(renderer.frameWidth(), 960);
  EXPECT_EQ(renderer.frameHeight(), 640);
  EXPECT_EQ(renderer.renderFrame().width(), 960);
  EXPECT_EQ(layer->getContentSize(), engine.getVisibleSize());
}

}  // namespace
}  // namespace host
