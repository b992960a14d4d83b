// The editor scene layer: node look-up, button press animation, click sounds, dead buttons during
// transitions and while the change flag is set, one-shot animation callbacks, picture changes.
#include <gtest/gtest.h>

#include "common/framework/StudioLayer.h"
#include "core/scene.h"
#include "core/transition.h"
#include "events/event_dispatcher.h"
#include "raster/image.h"
#include "render/sprite.h"
#include "resource_fixture.h"
#include "scenefile/timeline.h"
#include "ui/button.h"
#include "ui/nine_slice.h"

namespace {

using launch_test::played;

// Buttons along the bottom; "twin" twice (the nested one first in depth-first order); a timeline
// with a short "a" and a long "b".
const char* kScene = R"({
  "version": 1,
  "root": { "type": "node", "name": "root", "size": [640, 960], "children": [
    { "type": "button", "name": "btn_plain", "position": [100, 100], "size": [80, 80] },
    { "type": "button", "name": "btn_voice", "position": [300, 100], "size": [80, 80], "children": [
      { "type": "node", "name": "Audio",
        "components": [ { "type": "Audio", "file": "sound/voice.mp3" } ] } ] },
    { "type": "checkbox", "name": "box", "position": [500, 100], "size": [80, 80] },
    { "type": "node", "name": "group", "children": [
      { "type": "node", "name": "twin", "tag": 1 },
      { "type": "node", "name": "speaker", "children": [
        { "type": "node", "name": "Audio",
          "components": [ { "type": "Audio", "file": "sound/voice.mp3" } ] } ] } ] },
    { "type": "node", "name": "twin", "tag": 2 },
    { "type": "sprite", "name": "pic", "position": [320, 600], "size": [10, 10] }
  ] },
  "timeline": { "duration": 90, "speed": 60,
    "animations": [ { "name": "a", "start": 0, "end": 20 }, { "name": "b", "start": 30, "end": 90 } ],
    "tracks": [ { "node": "group", "property": "position",
                  "frames": [ { "frame": 0, "value": [0, 0] }, { "frame": 90, "value": [90, 0] } ] } ] }
})";

// Each test gets the same scene file and sounds from SetUp(), builds a layer with show(), and then
// checks three records: `released` for the button callback, played(audio) for sounds, and
// squashing() for the press animation.
class StudioLayerTest : public launch_test::ResourceTest {
 protected:
  void SetUp() override {
    ResourceTest::SetUp();
    // show() asks for "test/layer.csb" without the leading "studio/", so the file has to lie under
    // that folder to be found.
    writeResource("studio/test/layer.csb", kScene);
    writeResource("android/sound/general/button_general.mp3");
    writeResource("android/sound/voice.mp3");
  }

  // A layer in a running scene; with `transition` the scene fades in over 1 s.
  StudioLayer* show(bool transition = false) {
    eng::Engine& engine = eng::Engine::get();
    if (transition) {
      // The fade needs a scene to leave, so an empty one runs first and gets a moment to become
      // the current scene.
      engine.runWithScene(eng::Scene::create());
      run(0.05f);
    }
    StudioLayer* layer = StudioLayer::create("test/layer.csb");
    EXPECT_NE(layer, nullptr);
    // Set before the scene runs, so no tap can come earlier than the recorder. It holds `this`,
    // which is why the names go to a fixture member and not to a local of show().
    layer->btnCallback = [this](eng::Widget* w) { released.push_back(w->getName()); };
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(layer);
    if (transition) {
      engine.replaceScene(eng::TransitionScene::create(eng::TransitionScene::Kind::Fade, 1.0f, scene));
    } else {
      engine.runWithScene(scene);
    }
    // Long enough to enter the scene, yet short against the 1 s fade: about 0.95 s of it is left,
    // so callers still find the transition going on.
    run(0.05f);
    return layer;
  }

  // Press and release share touch id 7, which ties the end to its beginning. No time passes
  // between them, so a press animation started here is still running when the test asks
  // squashing() right after.
  void tap(eng::Vec2 p) {
    eng::EventDispatcher& events = eng::Engine::get().eventDispatcher();
    events.touchBegan(7, p);
    events.touchEnded(7, p);
  }

  // Counts the running actions that carry the press tag, so other actions on the node don't
  // matter. The look-up result is used unchecked: `name` must exist in the scene.
  static bool squashing(StudioLayer* layer, const char* name) {
    return layer->getNodeByName(name)->getNumberOfRunningActionsByTag(StudioLayer::kPressActionTag) > 0;
  }

  // Widget names in the order their callbacks came; a test that expects silence checks that it is
  // empty.
  std::vector<std::string> released;
};

TEST_F(StudioLayerTest, ButtonsAreDeadDuringTheEntryTransition) {
  StudioLayer* layer = show(true);
  ASSERT_NE(layer->getRoot(), nullptr);
  ASSERT_TRUE(eng::Engine::get().isInTransition());
  EXPECT_TRUE(layer->getIsChange());  // dead on its own, not only because input is off
  tap({100, 100});
  EXPECT_FALSE(squashing(layer, "btn_plain"));
  EXPECT_TRUE(played(audio).empty());
  EXPECT_TRUE(released.empty());

  // With the 0.05 s from show() this makes 1.15 s, past the end of the 1 s fade.
  run(1.1f);
  ASSERT_FALSE(eng::Engine::get().isInTransition());
  EXPECT_FALSE(layer->getIsChange());
  // Press and release are sent apart here so that the squash is seen while the finger is still
  // down, before the release brings the callback.
  eng::Engine::get().eventDispatcher().touchBegan(7, {100, 100});
  EXPECT_TRUE(squashing(layer, "btn_plain"));
  eng::Engine::get().eventDispatcher().touchEnded(7, {100, 100});
  EXPECT_EQ(released, std::vector<std::string>{"btn_plain"});
  // Exactly one entry: the live tap clicks once, and the dead tap during the fade has left no late
  // sound behind.
  EXPECT_EQ(played(audio), std::vector<std::string>{"effect button_general.mp3"});
}

TEST_F(StudioLayerTest, TheChangeFlagSilencesButtonsUntilCleared) {
  StudioLayer* layer = show();
  // No transition runs in this test, so the flag alone must stop the tap.
  layer->setIsChange(true);
  tap({100, 100});
  // Gives a delayed sound or callback time to show up before the checks for silence.
  run(0.1f);
  EXPECT_TRUE(released.empty());
  EXPECT_TRUE(played(audio).empty());
  EXPECT_FALSE(squashing(layer, "btn_plain"));
  layer->setIsChange(false);
  tap({100, 100});
  EXPECT_EQ(released, std::vector<std::string>{"btn_plain"});
}

TEST_F(StudioLayerTest, AButtonsOwnAudioReplacesTheClickAndCheckBoxesAreSilent) {
  StudioLayer* layer = show();
  // "btn_voice" has a direct child "Audio" with its own file; the check box tapped next has none.
  // The single "voice.mp3" below therefore shows both that the general click was replaced and that
  // the box made no sound.
  tap({300, 100});
  tap({500, 100});
  EXPECT_TRUE(squashing(layer, "box"));  // check boxes squash too
  EXPECT_EQ(released, (std::vector<std::string>{"btn_voice", "box"}));
  EXPECT_EQ(played(audio), std::vector<std::string>{"effect voice.mp3"});

  // The squash ends at scale 1 within about 0.7 s.
  run(0.8f);
  EXPECT_FLOAT_EQ(layer->getNodeByName("btn_voice")->getScaleY(), 1.0f);
  EXPECT_FALSE(squashing(layer, "btn_voice"));
}

TEST_F(StudioLayerTest, ANewCallbackReplacesThePendingOne) {
  StudioLayer* layer = show();
  std::vector<std::string> calls;
  // At 60 frames a second "a" (frames 0 to 20) lasts about 0.33 s and "b" (30 to 90) lasts 1 s.
  layer->playAction("a", [&] { calls.push_back("f"); });
  run(0.1f);
  layer->playAction("b", [&] { calls.push_back("g"); });
  // Now 0.6 s after "a" began, so it would have ended by itself, while "b" is only half way. An
  // empty list means that cutting "a" short did not count as its end.
  run(0.5f);
  EXPECT_TRUE(calls.empty());  // "a" was cut short, "b" still runs
  run(0.7f);
  EXPECT_EQ(calls, std::vector<std::string>{"g"});
}

TEST_F(StudioLayerTest, AnEmptyCallbackKeepsThePendingOneForTheNextAnimation) {
  StudioLayer* layer = show();
  std::vector<std::string> calls;
  layer->playAction("a", [&] { calls.push_back("f"); });
  run(0.1f);
  // An empty function does not clear the pending callback: "f" was given with "a" but now fires
  // when "b" ends, between 0.5 s and 1.2 s after this call.
  layer->playAction("b", {});
  run(0.5f);
  EXPECT_TRUE(calls.empty());
  run(0.7f);
  EXPECT_EQ(calls, std::vector<std::string>{"f"});
  run(1.5f);
  EXPECT_EQ(calls.size(), 1u);  // one-shot

  // A callback may start the next animation with its own callback.
  layer->playAction("a", [&] {
    calls.push_back("first");
    // Stores a new callback while the old one is still being called. If the pending callback were
    // cleared after the call instead of before it, this one would be lost and "second" would never
    // arrive.
    layer->playAction("a", [&] { calls.push_back("second"); });
  });
  // Covers both runs of "a", 2 x 0.33 s.
  run(1.0f);
  EXPECT_EQ(calls, (std::vector<std::string>{"f", "first", "second"}));
}

TEST_F(StudioLayerTest, FindsNodesDepthFirstFromTheLayerItself) {
  StudioLayer* layer = show();
  ASSERT_NE(layer->getNodeByName("twin"), nullptr);
  EXPECT_EQ(layer->getNodeByName("twin")->getTag(), 1);  // inside an earlier sibling's subtree
  eng::Node* added = eng::Node::create();
  added->setName("added");
  added->setPosition(5, 6);
  // Added to the layer itself, beside the loaded root, so a search that began at getRoot() would
  // miss it.
  layer->addChild(added);
  EXPECT_EQ(layer->getNodeByName("added"), added);
  EXPECT_EQ(layer->getNodeByName("nothing"), nullptr);
  // An unknown name gives the zero vector, which a caller can't tell from a node that really is at
  // (0, 0).
  EXPECT_EQ(layer->getPosinWord("nothing"), eng::Vec2());
  EXPECT_EQ(layer->getPosinWord("added"), eng::Vec2(5, 6));

  EXPECT_GE(layer->playNodeSound("speaker"), 0);
  // "group" does have an "Audio" node below it, but inside "speaker"; the sound look-up takes
  // direct children only and does not search deeper.
  EXPECT_EQ(layer->playNodeSound("group"), -1);  // no direct "Audio" child
  EXPECT_EQ(played(audio), std::vector<std::string>{"effect voice.mp3"});
}

TEST_F(StudioLayerTest, AMissingFileGivesAnEmptyWorkingLayer) {
  StudioLayer* layer = StudioLayer::create("test/none.csb");
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->getRoot(), nullptr);
  EXPECT_EQ(layer->getAction(), nullptr);
  EXPECT_EQ(layer->playNodeSound("x"), -1);
  // There is no timeline to play, so the request must be harmless; FAIL() turns a call of the
  // callback into a test failure.
  layer->playAction("a", [] { FAIL(); });
  EXPECT_EQ(layer->getNodeByName("btn_plain"), nullptr);

  // Made by name: no file, no content.
  DynObject* byName = DynObject::createDynObject("StudioLayer");
  // The cast gives null both for a wrong type and for a null `byName`, so this one check guards
  // the uses below.
  ASSERT_NE(dynamic_cast<StudioLayer*>(byName), nullptr);
  EXPECT_EQ(dynamic_cast<StudioLayer*>(byName)->getRoot(), nullptr);
  EXPECT_EQ(byName->getClassInfo()->className, "StudioLayer");
}

TEST_F(StudioLayerTest, ChangeNodeGivesAButtonOnePictureForBothStates) {
  // The width of 12 differs from the 10 x 10 size of "pic" in the scene, so it tells the new
  // picture's texture apart from the node's own size.
  eng::Image picture(12, 8);
  picture.clear(0, 200, 0, 255);
  ASSERT_TRUE(picture.save(dir.file("android/green.png")));
  StudioLayer* layer = show();
  layer->changeNode("btn_plain", "green.png");
  auto* button = layer->getNodeByName<eng::Button>("btn_plain");
  ASSERT_NE(button->getNormalRenderer()->getSpriteFrame(), nullptr);
  ASSERT_NE(button->getPressedRenderer()->getSpriteFrame(), nullptr);
  // Compares texture pointers, not contents: both states must share one loaded texture.
  EXPECT_EQ(button->getNormalRenderer()->getSpriteFrame()->getTexture(),
            button->getPressedRenderer()->getSpriteFrame()->getTexture());

  layer->changeNode("pic", "green.png");
  auto* sprite = layer->getNodeByName<eng::Sprite>("pic");
  ASSERT_NE(sprite->getTexture(), nullptr);
  EXPECT_EQ(sprite->getTexture()->width(), 12);
  layer->changeNode("twin", "green.png");           // a plain node: nothing happens
  layer->changeNode("pic", "no_such_picture.png");  // nothing found: the picture stays
  // Still 12 wide: a failed load must leave the old texture in place instead of clearing it.
  EXPECT_EQ(sprite->getTexture()->width(), 12);
}

}  // namespace
