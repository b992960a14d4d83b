/*
 * Loads small scenes from inline JSON, gives the root a screen size, runs SceneLayout::apply over
 * the tree and checks where the nodes land. The size has to be set before apply, because the rules
 * are worked out against the parent's size. Two tests check rules such as percentX or right on
 * single nodes; the others check the design area, a holder that keeps nodes without rules together
 * as one centred block. Each size gets a freshly loaded scene, so no result builds on an earlier
 * layout.
 */
#include <gtest/gtest.h>

#include "scene_test_util.h"
#include "scenefile/scene_layout.h"
#include "scenefile/scene_reader.h"

using namespace eng;
using scenetest::find;

namespace {

// Authored for 640x960. Margins count from the node's scaled edge: "left" is 60 wide at scale 2,
// so half its width is 60 and a left margin of 10 puts its centred anchor at x = 70. "bar" is
// authored 100 high, but its rule asks for 10% of 960, so 96 is expected even at the authored
// size.
const char* kLayout = R"({
  "root": { "type": "node", "name": "root", "size": [640, 960], "children": [
    { "type": "node", "name": "centre", "size": [100, 100], "anchor": [0.5, 0.5], "position": [320, 480],
      "layout": { "percentX": 50, "percentY": 50 } },
    { "type": "node", "name": "corner", "size": [60, 40], "anchor": [0.5, 0.5], "position": [600, 930],
      "layout": { "right": 10, "top": 10 } },
    { "type": "node", "name": "left", "size": [60, 40], "scale": 2, "anchor": [0.5, 0.5], "position": [70, 40],
      "layout": { "left": 10, "bottom": 0 } },
    { "type": "node", "name": "bar", "size": [640, 100], "layout": { "percentWidth": 100, "percentHeight": 10 },
      "children": [ { "type": "node", "name": "inBar", "size": [10, 10], "anchor": [1, 0],
                      "layout": { "percentX": 100 } } ] },
    { "type": "node", "name": "stretch", "size": [600, 20], "layout": { "left": 20, "right": 20 } },
    { "type": "node", "name": "fixed", "position": [5, 6] } ] }
})";

// The position is in the parent's space; the size is the content size before scaling, so "left"
// stays 60x40.
struct Expect {
  const char* name;
  Vec2 position;
  Size size;
};

void checkAt(float width, const std::vector<Expect>& expected) {
  SceneFile f = SceneReader::loadFromJsonText(kLayout, "layout");
  ASSERT_TRUE(f.root);
  // Only the width varies between calls. The height stays 960, so the vertical results are the
  // same at both widths.
  f.root->setContentSize(Size(width, 960));
  SceneLayout::apply(f.root.get());
  for (auto& e : expected) {
    Node* n = find(f.root.get(), e.name);
    ASSERT_NE(n, nullptr) << e.name;
    EXPECT_TRUE(n->getPosition().fuzzyEquals(e.position, 0.01f))
        << e.name << " at " << width << ": " << n->getPosition().x << "," << n->getPosition().y;
    EXPECT_EQ(n->getContentSize(), e.size) << e.name << " at " << width;
  }
}

TEST(SceneLayout, AuthoredWidthKeepsTheAuthoredPlaces) {
  checkAt(640, {{"centre", {320, 480}, {100, 100}},
                {"corner", {600, 930}, {60, 40}},
                {"left", {70, 40}, {60, 40}},
                {"bar", {0, 0}, {640, 96}},
                {"inBar", {640, 0}, {10, 10}},
                {"stretch", {20, 0}, {600, 20}},
                {"fixed", {5, 6}, {0, 0}}});
}

// At 720 wide "centre" moves to 50% = 360, "corner" to 720 - 10 - 30 = 680, and "stretch" grows to
// 720 - 20 - 20 = 680. "inBar" can reach 720 only if its parent has its new width before the
// child's own rule is worked out.
TEST(SceneLayout, WiderScreenMovesAndStretchesByTheRules) {
  checkAt(720, {{"centre", {360, 480}, {100, 100}},
                {"corner", {680, 930}, {60, 40}},
                {"left", {70, 40}, {60, 40}},
                {"bar", {0, 0}, {720, 96}},
                {"inBar", {720, 0}, {10, 10}},
                {"stretch", {20, 0}, {680, 20}},
                {"fixed", {5, 6}, {0, 0}}});
}

// Props without rules keep their design-area places on every shape; ruled children keep theirs
// against the whole root; the timeline still moves the props in design-area points; draw order
// keeps the ruled children before the first prop below the props.
const char* kDesignArea = R"({
  "version": 1, "designArea": true,
  "root": { "type": "node", "name": "root", "size": [640, 960], "children": [
    { "type": "node", "name": "bg", "size": [100, 100], "anchor": [0.5, 0.5], "position": [320, 480],
      "layout": { "percentX": 50, "percentY": 50 } },
    { "type": "node", "name": "glass", "position": [240, 300],
      "children": [ { "type": "node", "name": "straw", "position": [5, 6] } ] },
    { "type": "node", "name": "corner", "size": [60, 40], "anchor": [0.5, 0.5], "position": [600, 930],
      "layout": { "right": 10, "top": 10 } },
    { "type": "node", "name": "jug", "position": [480, 330] } ] },
  "timeline": { "duration": 10, "tracks": [
    { "node": "jug", "property": "position", "frames": [ { "frame": 0, "value": [400, 200] } ] } ] }
})";

TEST(SceneLayout, DesignAreaHoldsThePropsCentredOnEveryShape) {
  // The offset is half the room left over around 640x960: for 640x1387 that is (1387 - 960) / 2 =
  // 213.5 upwards and nothing sideways.
  struct Shape {
    Size visible;
    Vec2 offset;
  };
  for (const Shape& shape : {Shape{{640, 960}, {0, 0}}, Shape{{720, 960}, {40, 0}},
                             Shape{{640, 1387}, {0, 213.5f}}, Shape{{1280, 960}, {320, 0}}}) {
    SceneFile f = SceneReader::loadFromJsonText(kDesignArea, "design area");
    ASSERT_TRUE(f.root);
    f.root->setContentSize(shape.visible);
    SceneLayout::apply(f.root.get());
    Node* area = find(f.root.get(), SceneReader::kDesignAreaName);
    ASSERT_NE(area, nullptr);
    auto world = [&](const char* name) { return find(f.root.get(), name)->convertToWorldSpace(Vec2()); };
    std::string at =
        std::to_string(int(shape.visible.width)) + "x" + std::to_string(int(shape.visible.height));
    EXPECT_TRUE(world("glass").fuzzyEquals(Vec2(240, 300) + shape.offset, 0.01f)) << at;
    EXPECT_TRUE(world("straw").fuzzyEquals(Vec2(245, 306) + shape.offset, 0.01f)) << at;
    EXPECT_TRUE(world("jug").fuzzyEquals(Vec2(480, 330) + shape.offset, 0.01f)) << at;
    EXPECT_EQ(find(f.root.get(), "bg")->getParent(), f.root.get()) << at;
    EXPECT_EQ(find(f.root.get(), "corner")->getParent(), f.root.get()) << at;
    EXPECT_TRUE(find(f.root.get(), "corner")
                    ->getPosition()
                    .fuzzyEquals(Vec2(shape.visible.width - 40, shape.visible.height - 30), 0.01f))
        << at;
    // The children of the root are listed in draw order. "corner" stands between "glass" and "jug"
    // in the file, yet it ends up above both, because the two props share one holder placed where
    // the first of them stood.
    std::vector<std::string> order;
    for (Node* child : f.root->getChildren()) order.push_back(child->getName());
    EXPECT_EQ(order, (std::vector<std::string>{"bg", "designArea", "corner"})) << at;
    ASSERT_TRUE(f.timeline);
    f.root->runAction(f.timeline.get());
    f.timeline->gotoFrameAndPause(0);
    // The key frame value [400, 200] is local to the design area, so at 720x960 the jug appears at
    // (440, 200) in world space.
    EXPECT_TRUE(world("jug").fuzzyEquals(Vec2(400, 200) + shape.offset, 0.01f)) << at;
  }
}

TEST(SceneLayout, WithoutTheDesignAreaKeyThePropsStayOnTheRoot) {
  std::string text = kDesignArea;
  // The key with its comma is 19 characters long and the 20th is the line break after it, so the
  // remaining text is still valid JSON.
  text.replace(text.find("\"designArea\": true,"), 20, "");
  SceneFile f = SceneReader::loadFromJsonText(text, "no design area");
  ASSERT_TRUE(f.root);
  EXPECT_EQ(find(f.root.get(), SceneReader::kDesignAreaName), nullptr);
  EXPECT_EQ(find(f.root.get(), "glass")->getParent(), f.root.get());
}

}  // namespace
