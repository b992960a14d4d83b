#include <gtest/gtest.h>

#include "core/engine.h"
#include "scene_test_util.h"
#include "scenefile/scene_reader.h"

using namespace eng;
using scenetest::find;

namespace {

const char* kAnimated = R"({
  "root": { "type": "node", "name": "root", "children": [
    { "type": "node", "name": "box", "position": [0, 0] },
    { "type": "node", "name": "box" },
    { "type": "node", "name": "lamp" } ] },
  "timeline": { "duration": 40, "speed": 60,
    "animations": [ { "name": "slide", "start": 0, "end": 10 }, { "name": "blink", "start": 20, "end": 30 },
                    { "name": "pouring", "start": 35, "end": 35 } ],
    "tracks": [
      { "node": "box", "property": "position", "frames": [
          { "frame": 0, "value": [0, 0] }, { "frame": 10, "value": [100, 50] }, { "frame": 35, "value": [7, 8] } ] },
      { "node": "box", "property": "rotation", "frames": [ { "frame": 35, "value": 45 } ] },
      { "node": "lamp", "property": "visible", "frames": [
          { "frame": 20, "value": false }, { "frame": 25, "value": true } ] },
      { "node": "lamp", "property": "opacity", "frames": [
          { "frame": 20, "value": 0, "ease": "step" }, { "frame": 30, "value": 200 } ] } ] }
})";

class TimelineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file = SceneReader::loadFromJsonText(kAnimated, "anim");
    ASSERT_TRUE(file.root && file.timeline);
    tl = file.timeline.get();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) tl->step(1.f / 60);
  }
  SceneFile file;
  Timeline* tl = nullptr;
};

TEST_F(TimelineTest, InterpolatesAndHolds) {
  Node* box = find(file.root, "box");
  tl->play("slide", false);
  frames(5);
  EXPECT_TRUE(box->getPosition().fuzzyEquals(Vec2(50, 25), 0.01f));
  Node* lamp = find(file.root, "lamp");
  tl->play("blink", false);
  EXPECT_FALSE(lamp->isVisible());
  frames(6);
  EXPECT_TRUE(lamp->isVisible());    // held from frame 25
  EXPECT_EQ(lamp->getOpacity(), 0);  // a step ease holds too
}

TEST_F(TimelineTest, LastFrameCallsBackOnceAndMayStartAnother) {
  int slideEnds = 0, blinkEnds = 0;
  tl->setLastFrameCallback([&] {
    ++slideEnds;
    tl->setLastFrameCallback([&] { ++blinkEnds; });
    tl->play("blink", false);
  });
  tl->play("slide", false);
  frames(9);
  EXPECT_EQ(slideEnds, 0);
  frames(1);
  EXPECT_EQ(slideEnds, 1);
  EXPECT_TRUE(tl->isPlaying());
  EXPECT_EQ(tl->getStartFrame(), 20);
  frames(30);
  EXPECT_EQ(slideEnds, 1);
  EXPECT_EQ(blinkEnds, 1);
  EXPECT_FALSE(tl->isPlaying());
}

TEST_F(TimelineTest, LoopingCallsBackEveryPassAndPauseStops) {
  int ends = 0;
  tl->setLastFrameCallback([&] { ++ends; });
  tl->play("slide", true);
  frames(35);
  EXPECT_EQ(ends, 3);
  tl->gotoFrameAndPause(0);
  frames(20);
  EXPECT_EQ(ends, 3);
  EXPECT_EQ(find(file.root, "box")->getPosition(), Vec2(0, 0));
  EXPECT_FALSE(tl->play("nope", false));
}

TEST_F(TimelineTest, RunsAsAnActionOnTheRoot) {
  Engine::get().reset();
  file.root->runAction(tl);
  file.root->onEnter();  // runs its actions
  tl->play("slide", false);
  for (int i = 0; i < 10; ++i) Engine::get().frame(1.f / 60);
  EXPECT_TRUE(find(file.root, "box")->getPosition().fuzzyEquals(Vec2(100, 50), 0.01f));
  file.root->onExit();
  file.root->cleanup();
  Engine::get().reset();
}

TEST_F(TimelineTest, KeyFramesByNameAndFrameAndDetaching) {
  auto pose = tl->keyFramesAt("box", 35);
  ASSERT_EQ(pose.size(), 4u);  // position and rotation of each of the two boxes
  EXPECT_EQ(pose[0]->getProperty(), TrackProperty::Position);
  EXPECT_EQ(pose[0]->vec, Vec2(7, 8));
  EXPECT_EQ(pose[2]->getProperty(), TrackProperty::Rotation);
  EXPECT_TRUE(tl->keyFramesAt("box", 3).empty());
  EXPECT_TRUE(tl->keyFramesAt("ghost", 35).empty());

  Node* box = find(file.root, "box");
  pose[2]->applyTo(box);  // rotation 45
  EXPECT_FLOAT_EQ(box->getRotation(), 45);

  tl->detachNode("box");
  box->setPosition(3, 3);
  tl->play("slide", false);
  frames(10);
  EXPECT_EQ(box->getPosition(), Vec2(3, 3));
  EXPECT_EQ(tl->keyFramesAt("box", 35).size(), 4u);  // still listed, no longer moving anything
}

}  // namespace
