/*
 * Lays out one inline scene at two root widths and compares node positions and sizes with values
 * worked out by hand. Both tests pass their table to checkAt, which builds a fresh tree, sizes the
 * root, runs the layout pass once and looks the nodes up by name.
 */
#include <gtest/gtest.h>

#include "scene_test_util.h"
#include "scenefile/scene_layout.h"
#include "scenefile/scene_reader.h"

using namespace eng;
using scenetest::find;

namespace {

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

struct Expect {
  const char* name;
  Vec2 position;
  Size size;
};

void checkAt(float width, const std::vector<Expect>& expected) {
  SceneFile f = SceneReader::loadFromJsonText(kLayout, "layout");
  ASSERT_TRUE(f.root);
  // The root must have its new size before apply runs, because percentages and margins are
  // measured against the parent. The height stays at the authored 960.
  f.root->setContentSize(Size(width, 960));
  SceneLayout::apply(f.root);
  for (auto& e : expected) {
    Node* n = find(f.root, e.name);
    ASSERT_NE(n, nullptr) << e.name;
    EXPECT_TRUE(n->getPosition().fuzzyEquals(e.position, 0.01f))
        << e.name << " at " << width << ": " << n->getPosition().x << "," << n->getPosition().y;
    EXPECT_EQ(n->getContentSize(), e.size) << e.name << " at " << width;
  }
}

// "left" is drawn at scale 2, so its centre sits at 10 + 60 * 2 / 2 = 70 while its content size
// stays 60x40. "bar" is authored 100 high but becomes 96, which is 10% of 960.
TEST(SceneLayout, AuthoredWidthKeepsTheAuthoredPlaces) {
  checkAt(640, {{"centre", {320, 480}, {100, 100}},
                {"corner", {600, 930}, {60, 40}},
                {"left", {70, 40}, {60, 40}},
                {"bar", {0, 0}, {640, 96}},
                {"inBar", {640, 0}, {10, 10}},
                {"stretch", {20, 0}, {600, 20}},
                {"fixed", {5, 6}, {0, 0}}});
}

// With 720 across, "corner" moves to 720 - 10 - 30 = 680 and "stretch" grows to 720 - 20 - 20 =
// 680. "inBar" lands at 720 because its percentage is taken from the bar's new width, not the
// authored 640.
TEST(SceneLayout, WiderScreenMovesAndStretchesByTheRules) {
  checkAt(720, {{"centre", {360, 480}, {100, 100}},
                {"corner", {680, 930}, {60, 40}},
                {"left", {70, 40}, {60, 40}},
                {"bar", {0, 0}, {720, 96}},
                {"inBar", {720, 0}, {10, 10}},
                {"stretch", {20, 0}, {680, 20}},
                {"fixed", {5, 6}, {0, 0}}});
}

}  // namespace
