// The pour component: dragging a container onto the drop area, the move to its pouring pose, the
// tip by tilt or tap in gravity mode, the pour itself and its end.
#include <gtest/gtest.h>

#include <string>

#include "actions/actions.h"
#include "common/component/DragFall.h"
#include "common/component/MoveHideShade.h"
#include "common/component/TouchAccleRoteComponent.h"
#include "making_fixture.h"
#include "particles/particle_system.h"
#include "scenefile/scene_reader.h"

namespace {

using making_test::MakingTest;

// A jug at (100, 100) with its pouring picture, contents and pouring sound. `poses` are extra
// tracks for the timeline, whose "pouring" pose is frame 40 and "pourEnd" pose frame 50.
std::string kitchen(const std::string& tracks) {
  return R"({
  "root": { "type": "node", "name": "root", "size": [640, 960], "children": [
    { "type": "sprite", "name": "jug", "position": [100, 100], "size": [100, 100], "children": [
        { "type": "sprite", "name": "pouring", "position": [50, 50], "size": [100, 100], "opacity": 0 },
        { "type": "sprite", "name": "inner", "position": [50, 50], "size": [80, 80] },
        { "type": "node", "name": "Audio",
          "components": [ { "type": "Audio", "file": "sound/pour.mp3", "loop": true } ] } ] } ] },
  "timeline": { "duration": 60, "speed": 60,
    "animations": [ { "name": "pouring", "start": 40, "end": 40 }, { "name": "pourEnd", "start": 50, "end": 50 } ],
    "tracks": [ )" +
         tracks + R"( ] }
})";
}

const char* kPourPose =
    R"({ "node": "jug", "property": "position", "frames": [ { "frame": 40, "value": [400, 600] } ] })";

class DragFallTest : public MakingTest {
 protected:
  void SetUp() override {
    MakingTest::SetUp();
    sound("sound/pour.mp3");
  }
  // Loads the kitchen and makes its jug pourable onto (300, 300)-(500, 500).
  DragFall* open(const std::string& tracks, bool gravity = false) {
    file = eng::SceneReader::loadFromJsonText(kitchen(tracks), "kitchen");
    EXPECT_TRUE(file.root) << file.error;
    if (!file.root) return nullptr;
    scene->addChild(file.root.get());
    jug = file.root->getChildByName("jug");
    stream = eng::ParticleSystem::createWithCapacity(10);
    stream->setName("particle");
    stream->stop();
    jug->addChild(stream);
    DragFall* pour = eng::createAutoreleased<DragFall>();
    pour->setNeedGravity(gravity);
    pour->setTargetRect(eng::Rect(300, 300, 200, 200));
    pour->addListners(ComponentEvents::kFallStart, [this](VexComponent*, OperateListner*) { ++starts; });
    jug->addComponent(pour);
    pour->getFrameStatus()->setSearchAction(file.timeline.get());
    step(2);
    return pour;
  }
  // Drags the jug from its start towards (400, 400); the third step is the first over the area.
  void dragIn() {
    slide({100, 100}, {400, 400}, 4);
    up({400, 400});
  }
  eng::Node* child(const char* name) const { return jug->getChildByName(name); }

  eng::SceneFile file;
  eng::Node* jug = nullptr;
  eng::ParticleSystem* stream = nullptr;
  int starts = 0;
};

TEST_F(DragFallTest, DefaultsAndTheSubComponents) {
  DragFall* pour = open(kPourPose);
  ASSERT_NE(pour, nullptr);
  EXPECT_EQ(jug->getComponent("DragFall"), pour);
  EXPECT_EQ(DragFall::fallingAnimation, "pouring");
  EXPECT_FLOAT_EQ(pour->getMoveToTargetTime(), 0.4f);
  EXPECT_FALSE(pour->getNeedGravity());
  EXPECT_TRUE(pour->getAutoRemoveFrameStatus());
  ASSERT_NE(pour->getFrameStatus(), nullptr);
  EXPECT_EQ(pour->getFrameStatus()->getNodeName(), "jug");  // made for the owner's name
  auto* drag = dynamic_cast<MoveHideShade*>(pour->getComponent("MoveHideShade"));
  ASSERT_EQ(drag, pour->getDragComponent());
  EXPECT_EQ(drag->getMoveType(), TouchMoveComponent::kMoveBackToStart);
  EXPECT_EQ(pour->getComponent("TouchAccleRoteComponent"), nullptr);
}

TEST_F(DragFallTest, WithoutAPoseItPoursAtOnceWhereItWasDropped) {
  DragFall* pour = open("");
  ASSERT_NE(pour, nullptr);
  slide({100, 100}, {400, 400}, 4);  // over the area at (325, 325)
  step(1);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(jug->getPosition(), eng::Vec2(325, 325));
  EXPECT_FALSE(pour->getDragComponent()->isEnabled());
  // The pour shows its picture instead of the jug's, starts the stream and the sound.
  EXPECT_EQ(child("pouring")->getOpacity(), 255);
  EXPECT_EQ(jug->getOpacity(), 0);
  EXPECT_FALSE(jug->isCascadeOpacityEnabled());
  EXPECT_TRUE(stream->isActive());
  EXPECT_EQ(played("sound/pour.mp3"), 1);
  run(1.1f);
  EXPECT_FLOAT_EQ(child("inner")->getScaleX(), 0.7f);
  EXPECT_FLOAT_EQ(child("inner")->getScaleY(), 0.5f);
  up({400, 400});
  EXPECT_EQ(jug->getPosition(), eng::Vec2(325, 325));  // released, it stays: no glide back
}

TEST_F(DragFallTest, WithAPoseItMovesThereFirstAndReachesOnlyOnce) {
  DragFall* pour = open(kPourPose);
  slide({100, 100}, {325, 325}, 3);
  run(0.2f);
  EXPECT_EQ(starts, 0);  // still on its way
  move({350, 350});      // a second move over the area is no second reach
  move({360, 360});
  run(0.4f);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(jug->getPosition(), eng::Vec2(400, 600));
  up({360, 360});
  run(0.5f);
  EXPECT_EQ(jug->getPosition(), eng::Vec2(400, 600));
  // A new drag does nothing: the drag stays off after the reach.
  slide({400, 600}, {200, 200}, 2);
  up({200, 200});
  EXPECT_EQ(jug->getPosition(), eng::Vec2(400, 600));
  EXPECT_EQ(starts, 1);
  EXPECT_FALSE(pour->getDragComponent()->isEnabled());
}

TEST_F(DragFallTest, DroppedOutsideTheAreaItGoesBackAndPoursNothing) {
  open(kPourPose);
  slide({100, 100}, {250, 250}, 3);
  up({250, 250});
  run(0.5f);
  EXPECT_EQ(jug->getPosition(), eng::Vec2(100, 100));
  EXPECT_EQ(starts, 0);
  dragIn();  // and it can still be poured
  run(0.5f);
  EXPECT_EQ(starts, 1);
}

TEST_F(DragFallTest, TheScreenEndsThePourWithFallEnd) {
  DragFall* pour = open(kPourPose);
  dragIn();
  run(0.5f);
  ASSERT_TRUE(stream->isActive());
  pour->dispatcherEvent(ComponentEvents::kFallEnd);
  EXPECT_FALSE(stream->isActive());
  EXPECT_EQ(audio->callsOf("stopEffect").size(), 1u);
  pour->dispatcherEvent(ComponentEvents::kFallEnd);  // a second end only stops what is stopped
  EXPECT_FALSE(stream->isActive());
}

TEST_F(DragFallTest, PictureSwitchHidesNoshadeOrMovingOrTheContainerItself) {
  struct Case {
    bool noshade, moving;
    const char* hidden;
  };
  for (Case c : {Case{true, true, "noshade"}, Case{false, true, "moving"}, Case{false, false, "jug"}}) {
    SCOPED_TRACE(c.hidden);
    DragFall* pour = open(kPourPose);
    for (const char* name : {"noshade", "moving"}) {
      if ((std::string(name) == "noshade" && !c.noshade) || (std::string(name) == "moving" && !c.moving))
        continue;
      eng::Node* n = eng::Node::create();
      n->setName(name);
      jug->addChild(n);
    }
    pour->showPouring();
    eng::Node* hidden = std::string(c.hidden) == "jug" ? jug : child(c.hidden);
    EXPECT_EQ(hidden->getOpacity(), 0);
    if (hidden != jug) {
      EXPECT_EQ(jug->getOpacity(), 255);
    }
    EXPECT_EQ(child("pouring")->getOpacity(), 255);
    file.root->removeFromParent();
  }
}

TEST_F(DragFallTest, TipAnglesAreWholeDegreesWithinHalfATurnAndClamped) {
  struct Case {
    float pose, angle, tip;
  };
  for (Case c : {Case{270, -90, -55}, Case{30.7f, 30, 30}, Case{-200, 160, 55}, Case{725, 5, 5},
                 Case{-30.9f, -30, -30}, Case{180, 180, 55}, Case{-540, -180, -55}}) {
    SCOPED_TRACE(c.pose);
    EXPECT_FLOAT_EQ(DragFall::normaliseAngle(c.pose), c.angle);
    EXPECT_FLOAT_EQ(DragFall::clampTipAngle(DragFall::normaliseAngle(c.pose)), c.tip);
  }
}

const char* kGravityPose = R"(
  { "node": "jug", "property": "position", "frames": [ { "frame": 40, "value": [400, 600] } ] },
  { "node": "jug", "property": "rotation", "frames": [ { "frame": 40, "value": 270 } ] },
  { "node": "jug", "property": "scale", "frames": [ { "frame": 40, "value": [1.2, 1.2] } ] })";

TEST_F(DragFallTest, GravityMovesToThePoseThenWaitsForTheTiltToTheClampedAngle) {
  DragFall* pour = open(kGravityPose, true);
  dragIn();
  run(0.5f);  // the move (0.4 s) and the scale (0.4 s) run one after the other
  EXPECT_EQ(jug->getPosition(), eng::Vec2(400, 600));
  EXPECT_FLOAT_EQ(jug->getRotation(), 0);  // the tilt does the turning
  run(0.4f);
  EXPECT_FLOAT_EQ(jug->getScaleX(), 1.2f);
  auto* tipper = dynamic_cast<TouchAccleRoteComponent*>(pour->getComponent("TouchAccleRoteComponent"));
  ASSERT_NE(tipper, nullptr);
  EXPECT_EQ(tipper, pour->getTiltComponent());
  EXPECT_FLOAT_EQ(tipper->getEndRote(), -55);
  EXPECT_FLOAT_EQ(pour->getPourAngle(), -90);
  EXPECT_TRUE(tipper->isEnabled());
  EXPECT_EQ(starts, 0);
  tilt(-0.3);
  EXPECT_EQ(starts, 0);
  tilt(-0.7);  // 90 degrees per g: past -55
  EXPECT_FALSE(tipper->isEnabled());
  run(0.7f);  // on to the unclamped angle in 0.6 s, then the pour
  EXPECT_FLOAT_EQ(jug->getRotation(), -90);
  EXPECT_EQ(starts, 1);
  tilt(0.5);
  tilt(-0.7);
  run(0.7f);
  EXPECT_EQ(starts, 1);  // the tip happens once
}

TEST_F(DragFallTest, GravityTapInsteadOfTiltAlsoPours) {
  open(kGravityPose, true);
  dragIn();
  run(1.0f);
  down({400, 600});
  up({400, 600});
  run(0.7f);
  EXPECT_EQ(starts, 1);
  EXPECT_FLOAT_EQ(jug->getRotation(), -90);
}

TEST_F(DragFallTest, GravityWithAPourEndPosePoursAtOnceThenSlidesAndSways) {
  std::string tracks = std::string(kGravityPose) + R"(,
    { "node": "jug", "property": "position", "frames": [ { "frame": 50, "value": [300, 650] } ] })";
  open(tracks, true);
  dragIn();
  run(1.0f);
  down({400, 600});
  up({400, 600});
  step(1);
  EXPECT_EQ(starts, 1);  // pouring comes first
  run(0.9f);
  EXPECT_NEAR(jug->getPositionX(), 310, 4);  // nearly in the end pose (300, 650)
  EXPECT_NEAR(jug->getPositionY(), 645, 4);
  run(2.3f);  // then -30 and +40 along x while turning by -10 from the tapped -55
  EXPECT_NEAR(jug->getPositionX(), 310, 0.01f);
  EXPECT_NEAR(jug->getPositionY(), 650, 0.01f);
  EXPECT_NEAR(jug->getRotation(), -65, 0.01f);
}

TEST_F(DragFallTest, LeavingTheSceneDetachesThePoseUnlessAutoRemoveIsOff) {
  for (bool autoRemove : {true, false}) {
    SCOPED_TRACE(autoRemove);
    DragFall* pour = open(kPourPose);
    pour->setAutoRemoveFrameStatus(autoRemove);
    auto frames = pour->getFrameStatus()->searchFrame("pouring");
    ASSERT_EQ(frames.size(), 1u);
    ASSERT_EQ(frames[0]->getNode(), jug);
    file.root->removeFromParent();
    EXPECT_EQ(frames[0]->getNode() == nullptr, autoRemove);
  }
}

TEST_F(DragFallTest, AComponentTakenOffBeforeTheContainerLeavesIsNotCalledLater) {
  DragFall* pour = open(kPourPose);
  eng::Ptr<eng::Node> keep = file.root;
  jug->removeComponent(pour);
  step(2);                        // the pool frees the component
  file.root->removeFromParent();  // the exit callback is gone with it
  SUCCEED();
}

}  // namespace
