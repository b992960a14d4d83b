/*
 * Plays timelines loaded from inline JSON and checks what they do to the nodes at given frames.
 * Most tests step the timeline directly through a helper; one lets the engine's own frame loop
 * drive it as an action, and the property test jumps straight to a frame. Between them they cover
 * named animations, looping, the last-frame callback, lookup of key frames and detaching a node.
 * The last two tests check how properties blend under an ease and the ease curves themselves.
 */
#include <gtest/gtest.h>

#include "core/engine.h"
#include "engine_world.h"
#include "render/sprite.h"
#include "render/sprite_frame_cache.h"
#include "scene_test_util.h"
#include "scenefile/scene_reader.h"

using namespace eng;
using scenetest::find;

namespace {

// Two nodes are called "box", so each "box" track applies to both. "pouring" starts and ends at
// frame 35 and is thus a single pose, for which position and rotation have key frames at exactly
// 35.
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

class TimelineTest : public world::EngineWorldTest {
 protected:
  void SetUp() override {
    file = SceneReader::loadFromJsonText(kAnimated, "anim");
    ASSERT_TRUE(file.root && file.timeline);
    tl = file.timeline.get();
  }
  // At speed 60 a step of 1/60 second moves the timeline by one frame, so frames(5) after playing
  // "slide" stands at frame 5.
  void frames(int n) {
    for (int i = 0; i < n; ++i) tl->step(1.f / 60);
  }
  SceneFile file;
  // Borrowed from file, which keeps the timeline alive for the length of the test.
  Timeline* tl = nullptr;
};

TEST_F(TimelineTest, InterpolatesAndHolds) {
  Node* box = find(file.root.get(), "box");
  tl->play("slide", false);
  // Frame 5 is half way between the key frames at 0 and 10, so the position is half of (100, 50).
  frames(5);
  EXPECT_TRUE(box->getPosition().fuzzyEquals(Vec2(50, 25), 0.01f));
  Node* lamp = find(file.root.get(), "lamp");
  tl->play("blink", false);
  // No step has run since play, so starting an animation must apply its first frame at once.
  EXPECT_FALSE(lamp->isVisible());
  // Moves to frame 26, past the lamp's key frame at 25. Without the step ease the opacity would
  // already be 200 * 6 / 10 = 120.
  frames(6);
  EXPECT_TRUE(lamp->isVisible());    // held from frame 25
  EXPECT_EQ(lamp->getOpacity(), 0);  // a step ease holds too
}

TEST_F(TimelineTest, LastFrameCallsBackOnceAndMayStartAnother) {
  int slideEnds = 0, blinkEnds = 0;
  // The callback replaces itself and starts another animation while it is being called. The
  // timeline has to survive both and must not then stop the animation that was just started.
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
  // "blink" is 10 frames long, so 30 steps run well past its end. A single count shows that a
  // finished animation does not call back again.
  frames(30);
  EXPECT_EQ(slideEnds, 1);
  EXPECT_EQ(blinkEnds, 1);
  EXPECT_FALSE(tl->isPlaying());
}

TEST_F(TimelineTest, LoopingCallsBackEveryPassAndPauseStops) {
  int ends = 0;
  tl->setLastFrameCallback([&] { ++ends; });
  tl->play("slide", true);
  // Thirty-five steps over the ten frames of "slide" hold three full passes and part of a fourth,
  // hence three calls.
  frames(35);
  EXPECT_EQ(ends, 3);
  tl->gotoFrameAndPause(0);
  // Steps go on arriving while the timeline is paused; they must neither move the box nor reach
  // the callback.
  frames(20);
  EXPECT_EQ(ends, 3);
  EXPECT_EQ(find(file.root.get(), "box")->getPosition(), Vec2(0, 0));
  EXPECT_FALSE(tl->play("nope", false));
}

TEST_F(TimelineTest, RunsAsAnActionOnTheRoot) {
  file.root->runAction(tl);
  file.root->onEnter();  // runs its actions
  tl->play("slide", false);
  // Here the engine steps the timeline, so nothing calls step by hand. Ten frames reach the end of
  // "slide" at (100, 50).
  for (int i = 0; i < 10; ++i) Engine::get().frame(1.f / 60);
  EXPECT_TRUE(find(file.root.get(), "box")->getPosition().fuzzyEquals(Vec2(100, 50), 0.01f));
  file.root->onExit();
  file.root->cleanup();
}

TEST_F(TimelineTest, KeyFramesByNameAndFrameAndDetaching) {
  auto pose = tl->keyFramesAt("box", 35);
  ASSERT_EQ(pose.size(), 4u);  // position and rotation of each of the two boxes
  // The first entry is a position and the third a rotation, in line with the order of the tracks
  // in the file.
  EXPECT_EQ(pose[0]->getProperty(), TrackProperty::Position);
  EXPECT_EQ(pose[0]->vec, Vec2(7, 8));
  EXPECT_EQ(pose[2]->getProperty(), TrackProperty::Rotation);
  // Frame 3 lies between two key frames. The lookup matches exact frames and does not interpolate,
  // so the list is empty, just as it is for an unknown name.
  EXPECT_TRUE(tl->keyFramesAt("box", 3).empty());
  EXPECT_TRUE(tl->keyFramesAt("ghost", 35).empty());

  Node* box = find(file.root.get(), "box");
  // A key frame can be applied to a node by itself, without the timeline playing or moving to that
  // frame.
  pose[2]->applyTo(box);  // rotation 45
  EXPECT_FLOAT_EQ(box->getRotation(), 45);

  tl->detachNode("box");
  // An otherwise unused position: if the detached box were still bound, "slide" would carry it to
  // (100, 50).
  box->setPosition(3, 3);
  tl->play("slide", false);
  frames(10);
  EXPECT_EQ(box->getPosition(), Vec2(3, 3));
  EXPECT_EQ(tl->keyFramesAt("box", 35).size(), 4u);  // still listed, no longer moving anything
}

}  // namespace

namespace {

// One node per property; key frames at 0 and 10 (eased "in": quadratic), z and picture hold.
const char* kEveryProperty = R"({
  "root": { "type": "node", "name": "root", "children": [
    { "type": "node", "name": "n" }, { "type": "sprite", "name": "s" } ] },
  "timeline": { "duration": 20, "animations": [ { "name": "all", "start": 0, "end": 20 } ],
    "tracks": [
      { "node": "n", "property": "scale", "frames": [
          { "frame": 0, "value": [1, 2], "ease": "in" }, { "frame": 10, "value": [5, 6] } ] },
      { "node": "n", "property": "skew", "frames": [
          { "frame": 0, "value": [0, 0], "ease": "in" }, { "frame": 10, "value": [40, -20] } ] },
      { "node": "n", "property": "anchor", "frames": [
          { "frame": 0, "value": [0, 0], "ease": "in" }, { "frame": 10, "value": [1, 0.5] } ] },
      { "node": "n", "property": "color", "frames": [
          { "frame": 0, "value": [0, 100, 200], "ease": "in" }, { "frame": 10, "value": [200, 100, 0] } ] },
      { "node": "n", "property": "rotation", "frames": [
          { "frame": 0, "value": 0, "ease": "in" }, { "frame": 10, "value": 80 } ] },
      { "node": "n", "property": "z", "frames": [
          { "frame": 0, "value": 1 }, { "frame": 10, "value": 7 } ] },
      { "node": "s", "property": "picture", "frames": [
          { "frame": 0, "value": "t/first.png" }, { "frame": 10, "value": "t/second.png" } ] } ] }
})";

TEST(TimelineProperties, EveryPropertyInterpolatesWithItsEaseOrHolds) {
  Texture* first = Texture::createEmpty(4, 4);
  Texture* second = Texture::createEmpty(6, 6);
  // The frames are registered before the scene is loaded, since the picture track refers to them
  // by name. Each has its own texture, so comparing textures tells them apart.
  SpriteFrameCache::get().add("t/first.png", SpriteFrame::create(first, Rect(0, 0, 4, 4)));
  SpriteFrameCache::get().add("t/second.png", SpriteFrame::create(second, Rect(0, 0, 6, 6)));
  SceneFile f = SceneReader::loadFromJsonText(kEveryProperty, "props");
  ASSERT_TRUE(f.root && f.timeline);
  Node* n = find(f.root.get(), "n");
  auto* s = dynamic_cast<Sprite*>(find(f.root.get(), "s"));

  f.timeline->gotoFrameAndPause(5);  // half way: the quadratic ease gives a quarter
  // The ease turns 0.5 into 0.25, so scale x is 1 + (5 - 1) * 0.25 = 2 and scale y is 2 + 4 * 0.25
  // = 3. The blue of the colour falls from 200 by 200 * 0.25 to 150, while green stays at 100.
  EXPECT_FLOAT_EQ(n->getScaleX(), 2);
  EXPECT_FLOAT_EQ(n->getScaleY(), 3);
  EXPECT_FLOAT_EQ(n->getSkewX(), 10);
  EXPECT_FLOAT_EQ(n->getSkewY(), -5);
  EXPECT_TRUE(n->getAnchorPoint().fuzzyEquals(Vec2(0.25f, 0.125f), 1e-5f));
  EXPECT_EQ(n->getColor(), Color3B(50, 100, 150));
  EXPECT_FLOAT_EQ(n->getRotation(), 20);
  EXPECT_EQ(n->getLocalZOrder(), 1);                    // held
  EXPECT_EQ(s->getSpriteFrame()->getTexture(), first);  // held

  // Exactly on a key frame its own value counts, so the held properties, z and picture, switch
  // here and not one frame later.
  f.timeline->gotoFrameAndPause(10);
  EXPECT_FLOAT_EQ(n->getScaleX(), 5);
  EXPECT_EQ(n->getColor(), Color3B(200, 100, 0));
  EXPECT_EQ(n->getLocalZOrder(), 7);
  EXPECT_EQ(s->getSpriteFrame()->getTexture(), second);

  f.timeline->gotoFrameAndPause(15);  // after the last key frame every track holds its last value
  EXPECT_FLOAT_EQ(n->getRotation(), 80);
  EXPECT_EQ(n->getAnchorPoint(), Vec2(1, 0.5f));
  // The cache is shared, so the names are taken out again for the tests that follow.
  SpriteFrameCache::get().remove("t/first.png");
  SpriteFrameCache::get().remove("t/second.png");
}

TEST(TimelineProperties, EveryNamedEaseStartsAtZeroAndEndsAtOne) {
  for (const char* name : {"linear", "in", "out", "inOut", "cubicIn", "cubicOut", "cubicInOut", "sineIn",
                           "sineOut", "sineInOut", "expoIn", "expoOut", "expoInOut", "backIn", "backOut",
                           "backInOut", "elasticIn", "elasticOut", "elasticInOut"}) {
    EaseKind k;
    ASSERT_TRUE(easeKindFromName(name, k)) << name;
    // The tolerance leaves room for curves that come close to their ends without meeting them
    // exactly.
    EXPECT_NEAR(applyEase(k, 0), 0, 1e-3f) << name;
    EXPECT_NEAR(applyEase(k, 1), 1, 1e-3f) << name;
  }
  EaseKind k;
  // An unknown name is reported through the return value. k is not read until a later lookup has
  // succeeded.
  EXPECT_FALSE(easeKindFromName("bounceOut", k));
  // The polynomial eases by name: "out" mirrors "in", "inOut" is "in" then "out".
  struct Mid {
    const char* name;
    float at, value;
  } mids[] = {{"in", 0.5f, 0.25f},
              {"out", 0.5f, 0.75f},
              {"inOut", 0.25f, 0.125f},
              {"inOut", 0.75f, 0.875f},
              {"cubicIn", 0.5f, 0.125f},
              {"cubicOut", 0.5f, 0.875f},
              {"cubicInOut", 0.25f, 0.0625f},
              {"cubicInOut", 0.75f, 0.9375f}};
  // The values follow from squares and cubes: "out" at 0.5 is 1 - 0.5 * 0.5 = 0.75, and
  // "cubicInOut" at 0.25 is 4 * 0.25^3 = 0.0625. The two halves mirror each other, so at 0.75 it
  // gives 1 - 0.0625 = 0.9375.
  for (auto& m : mids) {
    ASSERT_TRUE(easeKindFromName(m.name, k));
    EXPECT_FLOAT_EQ(applyEase(k, m.at), m.value) << m.name << " at " << m.at;
  }
  ASSERT_TRUE(easeKindFromName("backIn", k));
  // An eased value may thus leave the range 0 to 1, and a property driven by it can pass beyond
  // its key frame values.
  EXPECT_LT(applyEase(k, 0.2f), 0);  // backs off first
}

}  // namespace
