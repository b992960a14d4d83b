// The making-step base: the bowl's entrance, things flying in and out, pours counted into the
// bowl, the prompts, and the stirring stage with its timed picture sequence.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/actions.h"
#include "common/component/DragFall.h"
#include "common/component/MoveHideShade.h"
#include "common/component/TimerChangeComponent.h"
#include "common/toolkit/BaseMakeLayer.h"
#include "making_fixture.h"
#include "particles/particle_system.h"
#include "raster/image.h"
#include "render/clipping_node.h"
#include "render/grid_node.h"
#include "render/sprite.h"

namespace {

using making_test::MakingTest;

// Poses: "pouring" 10, "start" 20, "mixPos" 30, "addPos" 40, "mixing" 50 (bowl only: the spoon has
// no "mixing" pose here, see kSpoonPoseTrack).
const char* kMakeScene = R"({
  "version": 1,
  "root": { "type": "node", "name": "root", "size": [640, 960], "children": [
    { "type": "sprite", "name": "bowl", "position": [320, 400], "size": [200, 150], "cascadeOpacity": true,
      "children": [ { "type": "sprite", "name": "noshade", "position": [100, 75], "size": [200, 150] },
                    { "type": "node", "name": "Audio",
                      "components": [ { "type": "Audio", "file": "sound/bowl.mp3" } ] } ] },
    { "type": "sprite", "name": "mixLayer", "position": [320, 420], "size": [180, 120], "z": 1 },
    { "type": "sprite", "name": "bowlUp", "position": [320, 360], "size": [200, 50] },
    { "type": "sprite", "name": "limit", "position": [320, 450], "size": [200, 200], "visible": false },
    { "type": "sprite", "name": "spoonLImit", "position": [320, 450], "size": [300, 300], "visible": false },
    { "type": "sprite", "name": "jug", "position": [100, 200], "size": [100, 100], "z": 5 },
    { "type": "sprite", "name": "jugbowl", "position": [100, 150], "size": [120, 40] },
    { "type": "sprite", "name": "bottle", "position": [540, 200], "size": [100, 100], "z": 5 },
    { "type": "sprite", "name": "gravityPrompt", "position": [500, 700], "size": [60, 60], "visible": false },
    { "type": "sprite", "name": "down", "position": [320, 700], "size": [40, 40], "visible": false },
    { "type": "sprite", "name": "spoon", "position": [560, 620], "size": [100, 100], "visible": false,
      "children": [ { "type": "sprite", "name": "mixing", "position": [50, 50], "size": [100, 100], "visible": false },
                    { "type": "node", "name": "Audio",
                      "components": [ { "type": "Audio", "file": "sound/stir.mp3", "loop": true } ] } ] },
    { "type": "sprite", "name": "mixPrompt", "position": [560, 500], "size": [40, 40], "visible": false },
    { "type": "sprite", "name": "mixing", "position": [320, 430], "size": [40, 40], "visible": false },
    { "type": "sprite", "name": "mixing0", "position": [320, 430], "size": [40, 40], "visible": false },
    { "type": "button", "name": "btn_rote", "position": [60, 900], "size": [80, 80] }
  ] },
  "timeline": { "duration": 60, "speed": 60,
    "animations": [ { "name": "pouring", "start": 10, "end": 10 }, { "name": "start", "start": 20, "end": 20 },
                    { "name": "mixPos", "start": 30, "end": 30 }, { "name": "addPos", "start": 40, "end": 40 },
                    { "name": "mixing", "start": 50, "end": 50 } ],
    "tracks": [
      { "node": "bowl", "property": "scale", "frames": [ { "frame": 10, "value": [1.2, 1.2] },
                                                         { "frame": 20, "value": [1, 1] } ] },
      { "node": "bowl", "property": "position", "frames": [ { "frame": 30, "value": [320, 500] },
          { "frame": 40, "value": [320, 300] }, { "frame": 50, "value": [330, 480] } ] },
      { "node": "bottle", "property": "rotation", "frames": [ { "frame": 10, "value": 40 } ] },
      { "node": "jug", "property": "rotation", "frames": [ { "frame": 10, "value": 270 } ] }
      SPOON_POSE ] }
})";

// The leading comma carries on the track list after the jug's track, so the text fits only where
// SPOON_POSE stands. An empty replacement leaves the list valid as well. Frame 50 is the "mixing"
// pose.
const char* kSpoonPoseTrack =
    R"(, { "node": "spoon", "property": "position", "frames": [ { "frame": 50, "value": [330, 470] } ] })";

// Counts the calls that reach the step's hooks. Most overrides also run the base, so the real flow
// goes on underneath; scaleBowl and scaleBackBowl only count, so stirring and pausing start no
// base animation on the bowl.
class MakeScreen : public BaseMakeLayer {
 public:
  static MakeScreen* create() { return eng::createAutoreleased<MakeScreen>(); }
  // Calls BaseStepLayer::init directly, then loads the test scene itself. The sparkle comes last
  // because it hangs under the root, which is there only once the scene has loaded.
  bool init() override {
    if (!BaseStepLayer::init()) return false;
    if (!loadStudioLayer("test/make.csb")) return false;
    sparkle = eng::ParticleSystem::createWithCapacity(10);
    sparkle->setName("mixEndPraticle");
    // Set to Relative on purpose: the entry test expects Free, which proves that entering the
    // screen changed it.
    sparkle->setPositionType(eng::ParticleSystem::PositionType::Relative);
    studioLayer_->getRoot()->addChild(sparkle);
    eng::Node* sparkleAudio = eng::Node::create();
    sparkleAudio->setName("Audio");
    sparkle->addChild(sparkleAudio);
    return true;
  }
  void startFall(VexComponent* s, OperateListner* l) override {
    BaseMakeLayer::startFall(s, l);
    ++starts;
  }
  void fallEnd(VexComponent* s, OperateListner* l) override {
    BaseMakeLayer::fallEnd(s, l);
    ++ends;
  }
  void mixEnd(VexComponent* s, OperateListner* l) override {
    BaseMakeLayer::mixEnd(s, l);
    ++mixEnds;
  }
  // Counted before the base runs, so the number tells that the flow got here even when the base
  // finds no spoon and does nothing more.
  void showSpoon() override {
    ++spoons;
    BaseMakeLayer::showSpoon();
  }
  void scaleBowl() override { ++stirs; }
  void scaleBackBowl() override { ++pauses; }
  // Gives null when no node carries the name; the clipping test relies on that.
  eng::Node* get(const std::string& name) const { return node(name); }
  using BaseMakeLayer::mixFrames_;

  // A plain pointer: the scene tree owns the stream, so it is good only while this screen's nodes
  // live.
  eng::ParticleSystem* sparkle = nullptr;
  int starts = 0, ends = 0, mixEnds = 0, spoons = 0, stirs = 0, pauses = 0;
};

class MakeLayerTest : public MakingTest {
 protected:
  void SetUp() override {
    MakingTest::SetUp();
    for (const char* s : {"sound/bowl.mp3", "sound/stir.mp3", BaseMakeLayer::kFlyInSound}) sound(s);
    picture("mix/mix0.png", 60, 40);
    picture("mix/mix1.png", 70, 50);
  }
  // Rewrites the scene file on each call, so one test can open several screens with or without the
  // spoon's pose. The marker SPOON_POSE is 10 characters long, which is the 10 in the replace. The
  // file goes under studio/, a search path, and is therefore loaded as "test/make.csb". A failure
  // is reported with EXPECT and a null return, since ASSERT cannot be used in a function that
  // returns a value.
  MakeScreen* open(bool spoonPose = false) {
    std::string text = kMakeScene;
    text.replace(text.find("SPOON_POSE"), 10, spoonPose ? kSpoonPoseTrack : "");
    resource("studio/test/make.csb", text);
    MakeScreen* screen = MakeScreen::create();
    EXPECT_NE(screen, nullptr);
    if (!screen) return nullptr;
    scene->addChild(screen);
    step(2);
    return screen;
  }
  // The empty file has to come first: written after the save, it would replace the picture. Saving
  // needs the full scratch path, while the returned path is the short one that the android/ search
  // path resolves.
  std::string picture(const std::string& path, int w, int h) {
    eng::Image image(w, h);
    image.clear(120, 200, 80, 255);
    resource("android/" + path, "");
    EXPECT_TRUE(image.save(scratch("android/" + path)));
    return path;
  }
  // Ends the pour as a screen does when the pour has lasted long enough.
  static void endPour(const eng::Ptr<DragFall>& pour) { pour->dispatcherEvent(ComponentEvents::kFallEnd); }
  // Wiggles the finger (already down) around `at` for `seconds`, one move of 6 points per frame.
  static void stirFor(eng::Vec2 at, float seconds) {
    // Adding a half makes the conversion round instead of cut: 1.2 s gives 72 moves, 2.4 s gives
    // 144.
    int frames = int(seconds * 60 + 0.5f);
    for (int i = 0; i < frames; ++i) move(at + eng::Vec2(i % 2 ? 6.f : 0.f, 0));
  }
  // The finger settles: one move of 2 points, then it stays put for `seconds`.
  static void rest(eng::Vec2 at, float seconds) {
    move(at + eng::Vec2(2, 0));
    run(seconds);
  }
};

// The state right after entry, before any pour is created: the hint is found by name, the stream
// is off and nothing is counted.
TEST_F(MakeLayerTest, EntryFindsTheTiltHintAndStopsEveryStream) {
  MakeScreen* screen = open();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->getGravityPrompt(), screen->get("gravityPrompt"));
  EXPECT_FALSE(screen->sparkle->isActive());
  EXPECT_EQ(screen->sparkle->getPositionType(), eng::ParticleSystem::PositionType::Free);
  EXPECT_EQ(screen->getFallTotal(), 0);
  EXPECT_FALSE(screen->getIsFalling());
}

// showBowl has two entrances and picks by whether "bowlUp" exists: with the rim both parts fly in
// from the left, without it the bowl turns in alone. Both must end at the scene's own positions.
TEST_F(MakeLayerTest, TheBowlFliesInWithItsRimOrTurnsInAlone) {
  MakeScreen* screen = open();
  eng::Node* bowl = screen->get("bowl");
  eng::Node* rim = screen->get("bowlUp");
  screen->showBowl();
  EXPECT_EQ(rim->getLocalZOrder(), BaseMakeLayer::kBowlUpZOrder);
  EXPECT_EQ(bowl->getOpacity(), 0);  // its own picture waits while the shade child shows
  EXPECT_FALSE(bowl->isCascadeOpacityEnabled());
  EXPECT_LT(bowl->getPositionX(), 0);
  run(1.3f);
  EXPECT_EQ(bowl->getPosition(), eng::Vec2(320, 400));
  EXPECT_EQ(rim->getPosition(), eng::Vec2(320, 360));
  EXPECT_EQ(bowl->getOpacity(), 255);
  EXPECT_TRUE(rim->isVisible());

  // Taking the rim out of the tree is what switches the second showBowl to the turning entrance.
  rim->removeFromParent();
  screen->showBowl();
  // Read before a frame has passed, so 200 is the starting angle. The bowl turns 160 degrees on
  // and rests at 360, not at 0, though both look the same.
  EXPECT_FLOAT_EQ(bowl->getRotation(), 200);
  run(1.2f);
  EXPECT_EQ(bowl->getPosition(), eng::Vec2(320, 400));
  EXPECT_FLOAT_EQ(bowl->getRotation(), 360);
  EXPECT_EQ(bowl->getOpacity(), 255);
}

TEST_F(MakeLayerTest, ThingsFlyInAfterTheirDelayAndLeaveWithTouchBackOn) {
  MakeScreen* screen = open();
  eng::Node* jug = screen->get("jug");
  jug->setVisible(false);
  screen->showNode("jug", 2, 0.5f);
  // 0.4 s is still inside the 0.5 s delay, so the jug is hidden and silent. The next 0.2 s brings
  // the total to 0.6 s, past the delay, and picture and sound start together.
  run(0.4f);
  EXPECT_FALSE(jug->isVisible());
  EXPECT_EQ(played(BaseMakeLayer::kFlyInSound), 0);
  run(0.2f);
  EXPECT_TRUE(jug->isVisible());
  EXPECT_EQ(played(BaseMakeLayer::kFlyInSound), 1);
  run(1.3f);
  EXPECT_EQ(jug->getPosition(), eng::Vec2(100, 200));
  screen->showNode("noSuchThing", 2, 0);  // nothing, no sound
  EXPECT_EQ(played(BaseMakeLayer::kFlyInSound), 1);

  // Left of the bowl it leaves to the left, with its plate; right of it, to the right.
  jug->setRotation(-40);
  screen->holdInput(true);  // as a screen does for a pour
  screen->hideThing(jug, 0.3f);
  // 0.2 s is inside the jug's 0.3 s delay: the touch hold set above must last until a thing really
  // leaves, not end when hideThing is called.
  run(0.2f);
  EXPECT_FALSE(events().isEnabled());
  screen->hideThing(screen->get("bottle"), 0);
  run(1.0f);
  EXPECT_TRUE(events().isEnabled());
  // The jug was tilted to -40 above; leaving sets it upright again.
  EXPECT_FLOAT_EQ(jug->getRotation(), 0);
  EXPECT_LT(jug->getPositionX(), 0);
  // The plate is not passed to hideThing; it goes along with the jug. The jug's x of 100 is left
  // of the bowl's 320, so both leave past 0, while the bottle at 540 leaves past the frame's width
  // of 640.
  EXPECT_LT(screen->get("jugbowl")->getPositionX(), 0);
  EXPECT_GT(screen->get("bottle")->getPositionX(), 640);
}

// Follows one pour from creation to end. Creating it already raises the total, arrival sets the
// falling flag and scales the bowl, and the end event clears the flag, counts the pour and plays
// the bowl's sound.
TEST_F(MakeLayerTest, APourIntoTheBowlScalesItOnceAndIsDrawnBehindTheRim) {
  MakeScreen* screen = open();
  eng::Node* bowl = screen->get("bowl");
  eng::Node* jug = screen->get("jug");
  DragFall* pour = screen->createDraOperate(jug);
  ASSERT_NE(pour, nullptr);
  EXPECT_EQ(jug->getComponent("DragFall"), pour);
  EXPECT_EQ(pour->getFrameStatus()->getSearchAction(), screen->getStudioLayer()->getAction());
  EXPECT_EQ(screen->getFallTotal(), 1);
  screen->showAddPrompt();
  EXPECT_TRUE(screen->get("down")->isVisible());

  slide({100, 200}, {320, 450}, 4);  // the jug has a "pouring" pose: it pours after 0.4 s
  EXPECT_TRUE(screen->getIsFalling());
  EXPECT_FALSE(screen->get("down")->isVisible());
  EXPECT_FALSE(screen->getPrompt()->isVisible());
  // Taken after the first arrival, so an equal number after the second one shows that the falling
  // flag kept another scaling from being stacked on the bowl.
  size_t bowlActions = bowl->getNumberOfRunningActions();
  screen->moveToTarget(pour, nullptr);  // a second arrival in the same pour changes nothing
  EXPECT_EQ(bowl->getNumberOfRunningActions(), bowlActions);
  run(0.5f);
  // 1.2 is the bowl's scale in the "pouring" pose at frame 10; after the pour it goes back to 1,
  // the "start" pose at frame 20.
  EXPECT_FLOAT_EQ(bowl->getScaleX(), 1.2f);
  EXPECT_EQ(screen->starts, 1);
  // One below the rim: the jug's stream falls behind the bowl's front edge but stays as near to it
  // as the order allows.
  EXPECT_EQ(jug->getLocalZOrder(), screen->get("bowlUp")->getLocalZOrder() - 1);
  up({320, 450});

  endPour(pour);
  EXPECT_FALSE(screen->getIsFalling());
  EXPECT_EQ(screen->getFallCount(), 1);
  EXPECT_EQ(played("sound/bowl.mp3"), 1);
  run(0.17f);
  // On the way back from 1.2 to 1, three quarters of the change is done: 1.2 - 0.15 = 1.05. This
  // shows that the bowl shrinks gradually and does not jump.
  EXPECT_NEAR(bowl->getScaleX(), 1.05f, 0.01f);
  run(0.2f);
  EXPECT_FLOAT_EQ(bowl->getScaleX(), 1);
  screen->moveToTarget(pour, nullptr);  // the guard is clear again
  EXPECT_TRUE(screen->getIsFalling());
}

// The flow moves on when the count of ended pours reaches the total of created ones. Three of four
// leave the bowl in place for 1.5 s; the fourth brings the spoon after a short wait, between 0.3 s
// and 0.45 s.
TEST_F(MakeLayerTest, EveryPourMustEndBeforeTheBowlMovesOnAndTheSpoonComesOnce) {
  MakeScreen* screen = open();
  std::vector<eng::Ptr<DragFall>> pours;  // not attached: we hold them
  // A null thing still makes a pour that counts towards the total; it is just not attached to a
  // node.
  for (int i = 0; i < 4; ++i) pours.emplace_back(screen->createDraOperate(nullptr));
  EXPECT_EQ(screen->getFallTotal(), 4);
  for (int i = 0; i < 3; ++i) endPour(pours[i]);
  run(1.5f);
  EXPECT_EQ(screen->spoons, 0);
  EXPECT_EQ(screen->get("bowl")->getPosition(), eng::Vec2(320, 400));
  endPour(pours[3]);
  run(0.3f);
  EXPECT_EQ(screen->spoons, 0);
  run(0.15f);
  EXPECT_EQ(screen->spoons, 1);
  run(0.9f);
  // The "mixPos" pose at frame 30. The bowl gets there only after the last pour has ended.
  EXPECT_EQ(screen->get("bowl")->getPosition(), eng::Vec2(320, 500));
  endPour(pours[0]);  // a stray fifth end does not bring the spoon again
  run(1.0f);
  EXPECT_EQ(screen->spoons, 1);
  // The count goes on to 5 of 4, so it may exceed the total. Code that reads it must not take a
  // count at or above the total as a fresh finish.
  EXPECT_EQ(screen->getFallCount(), 5);
}

TEST_F(MakeLayerTest, TheTiltHintLeansTheWayThePourTipsAndStopsWhenThePourStarts) {
  struct Case {
    const char* thing;
    eng::Vec2 from;
    float scaleX, lean;
  };
  // The jug's "pouring" pose is 270 degrees, the same as -90, so its hint must lean to -30; the
  // bottle's pose is 40, so its hint leans to +30 and is mirrored by a scale of -1. Taking the
  // sign of 270 as it stands would lean the jug's hint the wrong way.
  for (Case c : {Case{"jug", {100, 200}, 1, -30}, Case{"bottle", {540, 200}, -1, 30}}) {
    SCOPED_TRACE(c.thing);
    MakeScreen* screen = open();
    DragFall* pour = screen->createDraOperate(screen->get(c.thing));
    // With gravity needed, arriving at the bowl does not start the pour by itself: the thing waits
    // and the hint runs until it is tipped.
    pour->setNeedGravity(true);
    slide(c.from, {320, 450}, 4);
    up({320, 450});
    eng::Node* hint = screen->getGravityPrompt();
    EXPECT_NE(hint->getActionByTag(BaseMakeLayer::kGravityPromptTag), nullptr);
    EXPECT_FLOAT_EQ(hint->getScaleX(), c.scaleX);
    run(0.3f);
    EXPECT_TRUE(hint->isVisible());
    // The product is positive only when both have the same sign, so one check serves both cases
    // while the hint is still on its way to the full lean.
    EXPECT_GT(hint->getRotation() * c.lean, 0.f) << "leans the wrong way";
    run(0.25f);
    EXPECT_NEAR(hint->getRotation(), c.lean, 0.01f);
    // A tap tips the container; when it pours the hint goes away.
    run(0.5f);
    down(centreOf(screen->get(c.thing)));
    up(centreOf(screen->get(c.thing)));
    run(0.7f);
    EXPECT_EQ(screen->starts, 1);
    // No action may be left: a hint that was only hidden would go on rocking unseen.
    EXPECT_EQ(hint->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(hint->isVisible());
    // Each round takes its screen away, so the next case's finger and names meet one screen only.
    screen->removeFromParent();
    step(1);
  }
}

// One round of the prompt: the finger goes from where it stands to the bowl at (320, 400), fades
// and waits, then starts over until stopPrompt.
TEST_F(MakeLayerTest, TheAddPromptTravelsFromTheThingsToTheBowlAndRepeats) {
  MakeScreen* screen = open();
  eng::Node* finger = screen->getPrompt();
  finger->setPosition({500, 300});
  screen->showAddPrompt();
  EXPECT_TRUE(finger->isVisible());
  run(1.02f);
  EXPECT_NEAR(finger->getPositionX(), 320, 0.5f);
  EXPECT_NEAR(finger->getPositionY(), 400, 0.5f);
  EXPECT_FALSE(screen->get("down")->isVisible());
  // The finger fades by opacity and stays a visible node, so the next round only has to restore
  // the opacity. By 1.02 + 2.75 = 3.77 s that round has begun.
  EXPECT_EQ(finger->getOpacity(), 0);
  run(2.75f);  // the wait, then the next round from the start
  EXPECT_TRUE(screen->get("down")->isVisible());
  EXPECT_EQ(finger->getOpacity(), 255);
  screen->stopPrompt();
  EXPECT_FALSE(finger->isVisible());
  EXPECT_FALSE(screen->get("down")->isVisible());
}

TEST_F(MakeLayerTest, ClippedSpritesShowTheirInnerCopyOnlyInsideTheirOutline) {
  picture("mix/bowl_inside.png", 80, 60);
  MakeScreen* screen = open();
  eng::Sprite* inside = eng::Sprite::create("mix/bowl_inside.png");
  ASSERT_NE(inside, nullptr);
  inside->setName("inside");
  screen->getStudioLayer()->getRoot()->addChild(inside);
  // One call covers a sprite, a plain node and an unknown name; the last two must be passed over
  // without harm to the rest of the list.
  screen->changeNodeToClipping({"inside", "root", "noSuchNode"});  // a plain node is no sprite
  // The node is still in the tree, as the pointer below shows, but its name was cleared, so a
  // lookup by the old name no longer finds the outer sprite.
  EXPECT_EQ(screen->get("inside"), nullptr);
  EXPECT_EQ(inside->getName(), "");
  EXPECT_EQ(inside->getOpacity(), 0);
  // The outer sprite is at opacity 0; with cascading left on, the window and the copy inside it
  // would vanish too.
  EXPECT_FALSE(inside->isCascadeOpacityEnabled());
  ASSERT_EQ(inside->getChildren().size(), 1u);
  auto* window = dynamic_cast<eng::ClippingNode*>(inside->getChildren()[0]);
  ASSERT_NE(window, nullptr);
  eng::Node* inner = window->getChildByName("inner");
  ASSERT_NE(inner, nullptr);
  // The middle of the 80 x 60 picture, so the copy lies exactly over the sprite it came from.
  EXPECT_EQ(inner->getPosition(), eng::Vec2(40, 30));
  EXPECT_EQ(screen->get("root")->getChildByName("jug")->getName(), "jug");
}

TEST_F(MakeLayerTest, ARoteButtonWobbles) {
  MakeScreen* screen = open();
  auto* button = dynamic_cast<eng::Widget*>(screen->get("btn_rote"));
  ASSERT_NE(button, nullptr);
  // The tap must set the button upright before it wobbles. Otherwise a tap in the middle of a
  // wobble would start from the tilted angle, here 25.
  button->setRotation(25);
  screen->touchEnd(button);
  EXPECT_FLOAT_EQ(button->getRotation(), 0);
  run(0.2f);
  EXPECT_GT(button->getRotation(), 5);
  run(2.0f);
  EXPECT_FLOAT_EQ(button->getRotation(), 0);
}

// showSpoon needs a spoon node. Without one it must stop early: no timer, no ripple grid and no
// fly-in sound.
TEST_F(MakeLayerTest, WithoutASpoonTheFlowEndsAtTheMixPose) {
  MakeScreen* screen = open();
  screen->get("spoon")->removeFromParent();
  screen->showSpoon();
  EXPECT_EQ(screen->getMixTimer(), nullptr);
  EXPECT_EQ(screen->getMixGrid(), nullptr);
  EXPECT_EQ(played(BaseMakeLayer::kFlyInSound), 0);
}

class StirTest : public MakeLayerTest {
 protected:
  // Opens the screen and brings the spoon in; returns once it can be dragged.
  MakeScreen* openAtSpoon(bool spoonPose = false) {
    MakeScreen* screen = open(spoonPose);
    // Set before showSpoon, which hands the pictures to the timer; set later they would miss the
    // sequence. The 1.2 s after it cover the spoon's flight, during which it cannot be dragged
    // yet.
    screen->mixFrames_ = {"mix/mix0.png", "mix/mix1.png"};
    screen->showSpoon();
    run(1.2f);
    return screen;
  }
};

TEST_F(StirTest, TheSpoonComesInAndTheMixIsWrappedForTheRipple) {
  MakeScreen* screen = openAtSpoon();
  eng::Node* spoon = screen->get("spoon");
  eng::Node* mixLayer = screen->get("mixLayer");
  EXPECT_EQ(spoon->getPosition(), eng::Vec2(560, 620));
  EXPECT_TRUE(spoon->isVisible());
  EXPECT_EQ(played(BaseMakeLayer::kFlyInSound), 1);
  ASSERT_NE(screen->getSpoonDrag(), nullptr);
  EXPECT_TRUE(screen->getSpoonDrag()->isEnabled());
  EXPECT_EQ(spoon->getComponent("MoveHideShade"), screen->getSpoonDrag());
  EXPECT_TRUE(screen->get("mixPrompt")->isVisible());
  EXPECT_GT(screen->get("mixPrompt")->getNumberOfRunningActions(), 0u);

  eng::GridNode* grid = screen->getMixGrid();
  ASSERT_NE(grid, nullptr);
  // The grid takes over the mix's place in the tree, its position (320, 420) and its z of 1, and
  // the mix moves to (0, 0) inside it. The two positions add up to the old one, so the wrapping
  // cannot be seen.
  EXPECT_EQ(mixLayer->getParent(), grid);
  EXPECT_EQ(mixLayer->getPosition(), eng::Vec2(0, 0));
  EXPECT_EQ(grid->getPosition(), eng::Vec2(320, 420));
  EXPECT_EQ(grid->getLocalZOrder(), 1);
  EXPECT_EQ(centreOf(mixLayer), eng::Vec2(320, 420));  // on screen nothing moved
  TimerChangeComponent* timer = screen->getMixTimer();
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(mixLayer->getComponent("TimerChangeComponent"), timer);
  // The step sets its own pace of 2.4 s a picture in place of the component's default 2.3 s.
  EXPECT_FLOAT_EQ(timer->getDelayPerUnit(), 2.4f);
  EXPECT_EQ(timer->getFrameCount(), 2u);
}

// One stirring session on a single clock that runs only while the finger moves, plus the 0.4 s it
// takes to notice a rest. Keep the durations together when changing one: the later checks depend
// on the sum of the earlier ones.
TEST_F(StirTest, StirringRunsTheSequencePausesWhenTheFingerRestsAndEnds) {
  MakeScreen* screen = openAtSpoon();
  eng::Node* spoon = screen->get("spoon");
  TimerChangeComponent* timer = screen->getMixTimer();
  slide({560, 620}, {330, 470}, 4);  // into the bowl: stirring is armed
  EXPECT_EQ(screen->getSpoonDrag()->getMoveType(), TouchMoveComponent::kMoveRestricted);
  EXPECT_TRUE(spoon->getChildByName("mixing")->isVisible());
  // The spoon's own picture is hidden while its "mixing" child shows, so the spoon node itself
  // stays visible and can still be dragged.
  EXPECT_EQ(spoon->getOpacity(), 0);
  EXPECT_EQ(spoon->getLocalZOrder(), 0);
  EXPECT_TRUE(screen->get("mixing")->isVisible());
  EXPECT_EQ(screen->get("bowlUp")->getLocalZOrder(), BaseMakeLayer::kBowlUpStirZOrder);
  // Stirring began with the last move (t = 0). A finger that comes to rest (a last jitter of a
  // couple of points, then nothing) pauses it after 0.4 s.
  rest({330, 470}, 0.5f);
  EXPECT_EQ(screen->get("mixing0")->getOpacity(), 255);
  EXPECT_EQ(screen->pauses, 1);
  // The pause does not take the ripple action off the grid; it is gone only when the mix ends.
  EXPECT_NE(screen->getMixGrid()->getActionByTag(BaseMakeLayer::kRippleTag), nullptr);
  EXPECT_FALSE(screen->get("mixPrompt")->isVisible());
  EXPECT_EQ(played("sound/stir.mp3"), 1);
  // The stirring sound loops, so the pause has to stop it explicitly.
  EXPECT_EQ(audio->callsOf("stopEffect").size(), 1u);
  EXPECT_GT(screen->stirs, 0);

  stirFor({330, 470}, 1.2f);
  rest({330, 470}, 3.0f);  // about 2.05 s of stirring; the rest does not count
  // 0.4 s up to the first pause, 1.2 s of stirring and 0.4 s up to the second pause make about 2
  // s, short of the 2.4 s for the first picture. Counting the rests in full would have shown it
  // already.
  EXPECT_EQ(timer->getIndex(), -1);
  EXPECT_EQ(screen->pauses, 2);
  stirFor({330, 470}, 0.6f);  // past 2.4 s: the first picture
  EXPECT_EQ(timer->getIndex(), 0);
  up({330, 470});  // lifting the finger pauses too
  // Lifted at about 2.65 s on the stirring clock; these 3 s would reach the second picture at 4.8
  // s if they counted.
  run(3.0f);
  EXPECT_EQ(timer->getIndex(), 0);
  EXPECT_EQ(screen->mixEnds, 0);

  down({330, 470});
  // From about 2.65 s this leads to about 5.05 s, just past the end of the last fade at 5.0 s, so
  // there is little slack here.
  stirFor({330, 470}, 2.4f);  // the second picture at 4.8 s, faded in 0.2 s later
  EXPECT_EQ(screen->mixEnds, 1);
  EXPECT_EQ(timer->getFrameCount(), 0u);
  EXPECT_FALSE(screen->getSpoonDrag()->isEnabled());
  EXPECT_EQ(screen->getMixGrid()->getNumberOfRunningActions(), 0u);
  EXPECT_TRUE(screen->sparkle->isActive());
  up({330, 470});
  run(0.9f);
  // After the mix ends the bowl goes to the "addPos" pose at frame 40, and the spoon leaves over
  // the right edge at 640.
  EXPECT_EQ(screen->get("bowl")->getPosition(), eng::Vec2(320, 300));
  EXPECT_GT(spoon->getPositionX(), 640);
}

TEST_F(StirTest, WithASpoonPoseTheSpoonAndBowlMoveThereBeforeStirring) {
  MakeScreen* screen = openAtSpoon(true);
  eng::Node* spoon = screen->get("spoon");
  slide({560, 620}, {330, 470}, 4);
  // While the spoon is being moved to its pose the drag is off, so the finger cannot pull against
  // the movement, and the rim keeps its old order until stirring is armed.
  EXPECT_FALSE(screen->getSpoonDrag()->isEnabled());
  EXPECT_NE(screen->get("bowlUp")->getLocalZOrder(), BaseMakeLayer::kBowlUpStirZOrder);
  run(0.3f);
  EXPECT_EQ(spoon->getPosition(), eng::Vec2(330, 470));
  EXPECT_TRUE(screen->getSpoonDrag()->isEnabled());
  EXPECT_EQ(screen->get("bowlUp")->getLocalZOrder(), BaseMakeLayer::kBowlUpStirZOrder);
  // The bowl's move lasts longer than the spoon's: stirring is already allowed while the bowl is
  // still on its way to (330, 480).
  run(0.6f);
  EXPECT_EQ(screen->get("bowl")->getPosition(), eng::Vec2(330, 480));
}

// --- the timed picture sequence on its own --------------------------------------------------------

class TimerChangeTest : public MakingTest {
 protected:
  void SetUp() override {
    MakingTest::SetUp();
    for (int i = 0; i < 3; ++i) {
      // The widths 50, 60 and 70 differ so that the owner's final size tells which picture it
      // kept.
      eng::Image image(50 + 10 * i, 40);
      image.clear(200, 100, 50, 255);
      std::string path = "mix/f" + std::to_string(i) + ".png";
      resource("android/" + path, "");
      ASSERT_TRUE(image.save(scratch("android/" + path)));
    }
    owner = eng::Sprite::create();
    owner->setContentSize({100, 80});
    owner->setPosition({200, 200});
    eng::Node* topping = eng::Node::create();
    topping->setName("topping");
    owner->addChild(topping);
    scene->addChild(owner);
    // Nothing but the autorelease holds the timer until it is attached, so each test adds it to
    // the owner before it steps a frame.
    timer = eng::createAutoreleased<TimerChangeComponent>();
    // -9 stands for an event that carries no index; no real index is negative, so it would show up
    // in the list at once.
    timer->addListners(ComponentEvents::kFrameChange,
                       [this](VexComponent*, OperateListner* l) { shown.push_back(l->data.value<int>(-9)); });
    timer->addListners(ComponentEvents::kFrameChangeEnd, [this](VexComponent*, OperateListner*) { ++ended; });
  }
  eng::Sprite* owner = nullptr;
  TimerChangeComponent* timer = nullptr;
  std::vector<int> shown;
  int ended = 0;
};

TEST_F(TimerChangeTest, FramesAreMadeBeforeOrAfterAttachingAndAMissingPictureIsLeftOut) {
  EXPECT_FLOAT_EQ(timer->getDelayPerUnit(), 2.3f);
  EXPECT_EQ(timer->getIndex(), -1);
  timer->setFrameFile({"mix/f0.png", "mix/nothing.png", "mix/f1.png"});
  // Three names, one without a file, give two frames: the missing picture leaves no gap, so
  // indices count the loaded pictures, not the names.
  EXPECT_EQ(timer->getFrameCount(), 2u);
  EXPECT_EQ(timer->getFrames()[0]->getParent(), nullptr);
  owner->addComponent(timer);
  for (auto& frame : timer->getFrames()) {
    EXPECT_EQ(frame->getParent(), owner);
    EXPECT_EQ(frame->getName(), "changing");
    EXPECT_EQ(frame->getOpacity(), 0);
    EXPECT_EQ(frame->getLocalZOrder(), 1);
    // The middle of the owner's 100 x 80 area, whatever the size of the picture itself.
    EXPECT_EQ(frame->getPosition(), eng::Vec2(50, 40));
  }
  // Holding the old frame keeps it alive after the timer lets it go, so its parent can still be
  // read below.
  eng::Ptr<eng::Sprite> old = timer->getFrames()[0];
  timer->setFrameFile({"mix/f2.png"});  // replaces, and the old ones leave the owner
  EXPECT_EQ(old->getParent(), nullptr);
  ASSERT_EQ(timer->getFrameCount(), 1u);
  EXPECT_EQ(timer->getFrames()[0]->getParent(), owner);
}

// The first picture is due at 2.3 s of running time and the next ones 2.3 s apart, each with a
// fade of about 0.2 s. Stopping keeps the time already counted.
TEST_F(TimerChangeTest, RunningTimeOnlyCountsAndTheOwnerKeepsTheLastPicture) {
  timer->setFrameFile({"mix/f0.png", "mix/f1.png", "mix/f2.png"});
  owner->addComponent(timer);
  step(1);
  timer->start();
  run(2.2f);
  EXPECT_TRUE(shown.empty());
  run(0.15f);
  EXPECT_EQ(shown, std::vector<int>{0});
  run(0.25f);
  EXPECT_EQ(owner->getOpacity(), 0);  // the first picture replaced the owner and its topping
  EXPECT_EQ(owner->getChildByName("topping")->getOpacity(), 0);
  EXPECT_EQ(timer->getFrames()[0]->getOpacity(), 255);
  timer->stop();
  run(5.0f);
  EXPECT_EQ(shown, std::vector<int>{0});
  timer->start();
  // 2.6 s had run before the stop, so this reaches 4.9 s: the second picture came at 4.6 s and its
  // fade is over, which is why the first is back at opacity 0.
  run(2.3f);
  EXPECT_EQ(shown, (std::vector<int>{0, 1}));
  EXPECT_EQ(timer->getFrames()[0]->getOpacity(), 0);
  // Up to 7.4 s: the third picture is due at 6.9 s, and the end follows once it has faded in.
  run(2.5f);
  EXPECT_EQ(shown, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(timer->getFrameCount(), 0u);
  // At the end the owner takes on the last picture itself and becomes visible again, and the
  // timer's own frame sprites are dropped.
  EXPECT_EQ(owner->getOpacity(), 255);
  EXPECT_EQ(owner->getContentSize(), eng::Size(70, 40));  // the last picture
  timer->start();                                         // nothing more to show
  run(5.0f);
  EXPECT_EQ(ended, 1);
}

// start is ignored without frames or while disabled, and it is not remembered: neither adding
// frames nor enabling makes up for it, so start has to be called again.
TEST_F(TimerChangeTest, ADisabledOrEmptySequenceDoesNotStart) {
  owner->addComponent(timer);
  timer->start();  // no frames
  run(3.0f);
  EXPECT_TRUE(shown.empty());
  timer->setFrameFile({"mix/f0.png"});
  timer->setEnabled(false);
  timer->start();
  run(3.0f);
  EXPECT_TRUE(shown.empty());
  timer->setEnabled(true);
  timer->start();
  // One picture is a whole sequence: shown at 2.3 s and faded in at about 2.5 s, so both the
  // change and the end have been reported by 2.6 s.
  run(2.6f);
  EXPECT_EQ(shown, std::vector<int>{0});
  EXPECT_EQ(ended, 1);
}

}  // namespace
