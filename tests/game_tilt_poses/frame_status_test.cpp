// Key poses read from a scene file's timeline and turned into jumps and actions.
#include <gtest/gtest.h>

#include "actions/action.h"
#include "common/component/FrameStatus.h"
#include "scene_fixture.h"
#include "scenefile/scene_reader.h"

namespace {

// Poses at the first frame of "pouring" (40) and "mixPos" (10); frames elsewhere are not poses.
const char* kKitchen = R"({
  "root": { "type": "node", "name": "root", "children": [
    { "type": "node", "name": "jug", "position": [100, 100] },
    { "type": "node", "name": "bowl", "position": [200, 200] },
    { "type": "node", "name": "bowl", "position": [300, 300] },
    { "type": "node", "name": "spoon", "position": [50, 50] },
    { "type": "node", "name": "lid", "position": [10, 10] } ] },
  "timeline": { "duration": 60, "speed": 60,
    "animations": [ { "name": "mixPos", "start": 10, "end": 20 }, { "name": "pouring", "start": 40, "end": 40 },
                    { "name": "empty", "start": 50, "end": 50 } ],
    "tracks": [
      { "node": "jug", "property": "position", "frames": [
          { "frame": 0, "value": [100, 100] }, { "frame": 40, "value": [400, 600] } ] },
      { "node": "jug", "property": "rotation", "frames": [ { "frame": 40, "value": -30 } ] },
      { "node": "jug", "property": "scale", "frames": [ { "frame": 40, "value": [1.2, 0.8] } ] },
      { "node": "jug", "property": "opacity", "frames": [ { "frame": 40, "value": 128 } ] },
      { "node": "bowl", "property": "position", "frames": [ { "frame": 10, "value": [320, 500] } ] },
      { "node": "bowl", "property": "skew", "frames": [ { "frame": 10, "value": [20, 20.5] } ] },
      { "node": "spoon", "property": "position", "frames": [ { "frame": 0, "value": [0, 0] } ] },
      { "node": "spoon", "property": "skew", "frames": [ { "frame": 10, "value": [10, 30] } ] },
      { "node": "lid", "property": "position", "frames": [ { "frame": 40, "value": [320, 700] } ] } ] }
})";

// Loads the kitchen scene for each test, puts its root on the running scene and runs the timeline
// as an action of that root. A test then makes a FrameStatus for a node name, hands it the
// timeline and asks for a pose by animation name: as a list of key frames, as a position, as a
// jump, or as an action that runTo() carries through to its end. The scene file's own positions
// are the baseline that shows whether a node moved.
class FrameStatusTest : public RunningScene {
 protected:
  void SetUp() override {
    RunningScene::SetUp();
    file = eng::SceneReader::loadFromJsonText(kKitchen, "kitchen");
    // Stops SetUp before the null root or timeline would be dereferenced below, and prints the
    // loader's error.
    ASSERT_TRUE(file.root && file.timeline) << file.error;
    scene->addChild(file.root.get());
    file.root->runAction(file.timeline.get());
  }
  // Returns a raw pointer, so a test that still needs the reader after step() first holds it in an
  // eng::Ptr.
  FrameStatus* reader(const std::string& name) {
    FrameStatus* status = FrameStatus::create(name);
    status->setSearchAction(file.timeline.get());
    return status;
  }
  // Looks at direct children of the root. The && lets nth count down on name matches alone: for
  // ("bowl", 1) the first bowl lowers nth to 0 and the second is returned. Gives null when there
  // are too few matches.
  eng::Node* node(const std::string& name, int nth = 0) {
    for (eng::Node* child : file.root->getChildren()) {
      if (child->getName() == name && nth-- == 0) return child;
    }
    return nullptr;
  }
  // Runs the pose's action on the node to its end.
  void runTo(eng::Node* target, FrameStatus* status, const std::string& pose, float duration) {
    eng::FiniteAction* action = status->createAction(duration, pose);
    // A failed ASSERT leaves this helper but not the calling test, whose later checks still run.
    ASSERT_NE(action, nullptr) << pose;
    EXPECT_FLOAT_EQ(action->getDuration(), duration);
    target->runAction(action);
    // At 60 steps a second, 0.3 s is 18 steps and 0.4 s is 24. Adding 0.5 before the cast rounds
    // to nearest, so a product just under a whole number does not lose the last step.
    step(int(duration * 60 + 0.5f));
  }

  eng::SceneFile file;
};

}  // namespace

TEST_F(FrameStatusTest, NoTimelineOrNoSuchPoseGivesNothing) {
  eng::Ptr<FrameStatus> bare = FrameStatus::create("jug");
  EXPECT_EQ(bare->getSearchAction(), nullptr);
  EXPECT_EQ(bare->getNodeName(), "jug");
  EXPECT_TRUE(bare->searchFrame("pouring").empty());
  EXPECT_EQ(bare->createAction(0.4f, "pouring"), nullptr);
  EXPECT_EQ(bare->searchPostion("pouring"), eng::Vec2(0, 0));
  // Neither call returns anything to check; the test just has to get through them without a
  // timeline.
  bare->applayAnimation("pouring");
  bare->remove();

  FrameStatus* jug = reader("jug");
  for (const char* pose : {"noSuchPose", "empty"}) {  // unknown; known but the jug has no key there
    EXPECT_TRUE(jug->searchFrame(pose).empty()) << pose;
    EXPECT_EQ(jug->createAction(0.4f, pose), nullptr) << pose;
    EXPECT_EQ(jug->searchPostion(pose), eng::Vec2(0, 0)) << pose;
  }
  jug->applayAnimation("noSuchPose");
  EXPECT_EQ(node("jug")->getPosition(), eng::Vec2(100, 100));
  EXPECT_EQ(reader("nobody")->searchFrame("pouring").size(), 0u);
}

// The jug has five keys, four of them at frame 40 where "pouring" starts; the position key at
// frame 0 must stay out.
TEST_F(FrameStatusTest, APoseIsTheKeyFramesAtTheAnimationsFirstFrameOnly) {
  FrameStatus* jug = reader("jug");
  FrameStatus::Frames frames = jug->searchFrame("pouring");
  // Must hold before the list is indexed up to 3.
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_EQ(frames[0]->getProperty(), eng::TrackProperty::Position);  // in timeline order
  EXPECT_EQ(frames[1]->getProperty(), eng::TrackProperty::Rotation);
  EXPECT_EQ(frames[2]->getProperty(), eng::TrackProperty::Scale);
  EXPECT_EQ(frames[3]->getProperty(), eng::TrackProperty::Opacity);
  for (auto& f : frames) EXPECT_EQ(f->getFrameIndex(), 40);
  EXPECT_EQ(jug->searchPostion("pouring"), eng::Vec2(400, 600));         // not frame 0's (100, 100)
  EXPECT_EQ(reader("spoon")->searchPostion("mixPos"), eng::Vec2(0, 0));  // its position key is at 0
}

TEST_F(FrameStatusTest, TheActionMovesTurnsAndScalesButLeavesOtherProperties) {
  eng::Node* jug = node("jug");
  FrameStatus* status = reader("jug");
  eng::FiniteAction* action = status->createAction(0.5f, "pouring");
  ASSERT_NE(action, nullptr);
  jug->runAction(action);
  // Half of the 30 steps that 0.5 s takes. The wide bounds on x, which goes from 100 to 400, leave
  // the speed curve open.
  step(15);
  EXPECT_GT(jug->getPosition().x, 101);  // on its way, not jumped
  EXPECT_LT(jug->getPosition().x, 399);
  step(15);
  EXPECT_TRUE(jug->getPosition().fuzzyEquals({400, 600}, 1e-3f));
  EXPECT_NEAR(jug->getRotation(), -30, 1e-3);
  EXPECT_NEAR(jug->getScaleX(), 1.2, 1e-4);
  EXPECT_NEAR(jug->getScaleY(), 0.8, 1e-4);
  EXPECT_EQ(jug->getOpacity(), 255);  // opacity keys make no action
}

// The bowl's skews differ by 0.5, so the action turns it by the x value, 20. The spoon's differ by
// 20, so they remain a skew and its rotation stays 0.
TEST_F(FrameStatusTest, NearlyEqualSkewsTurnAndOtherSkewsSkew) {
  eng::Node* bowl = node("bowl");
  runTo(bowl, reader("bowl"), "mixPos", 0.3f);
  EXPECT_NEAR(bowl->getRotation(), 20, 1e-3);  // skews 20 / 20.5 differ by less than 1
  EXPECT_EQ(bowl->getSkewX(), 0);
  EXPECT_EQ(bowl->getSkewY(), 0);

  eng::Node* spoon = node("spoon");
  runTo(spoon, reader("spoon"), "mixPos", 0.3f);
  EXPECT_EQ(spoon->getRotation(), 0);
  EXPECT_NEAR(spoon->getSkewX(), 10, 1e-3);
  EXPECT_NEAR(spoon->getSkewY(), 30, 1e-3);
  EXPECT_EQ(spoon->getPosition(), eng::Vec2(50, 50));  // its only position key is not in the pose
}

// The lid has a single key at frame 40, so the action is built from one part and must still last
// the full duration.
TEST_F(FrameStatusTest, ASinglePositionKeyGivesOneMove) {
  eng::Node* lid = node("lid");
  runTo(lid, reader("lid"), "pouring", 0.4f);
  EXPECT_TRUE(lid->getPosition().fuzzyEquals({320, 700}, 1e-3f));
}

// A track names its node, so both bowls get the position and the skew track: two keys for each of
// two nodes.
TEST_F(FrameStatusTest, NodesSharingANameShareThePose) {
  FrameStatus* bowls = reader("bowl");
  EXPECT_EQ(bowls->searchFrame("mixPos").size(), 4u);  // position and skew of each bowl
  bowls->applayAnimation("mixPos");
  for (int nth : {0, 1}) {
    eng::Node* bowl = node("bowl", nth);
    EXPECT_EQ(bowl->getPosition(), eng::Vec2(320, 500)) << nth;
    // Exact comparison works because a jump copies the value without interpolating.
    EXPECT_EQ(bowl->getSkewX(), 20) << nth;  // a jump applies the key as it stands
    EXPECT_EQ(bowl->getSkewY(), 20.5) << nth;
  }
}

TEST_F(FrameStatusTest, AJumpAppliesEveryKeyOfThePoseAtOnce) {
  reader("jug")->applayAnimation("pouring");
  eng::Node* jug = node("jug");
  EXPECT_EQ(jug->getPosition(), eng::Vec2(400, 600));
  EXPECT_EQ(jug->getRotation(), -30);
  // The jump sets opacity too, unlike the action, which leaves it at 255.
  EXPECT_EQ(jug->getOpacity(), 128);
  EXPECT_EQ(node("spoon")->getPosition(), eng::Vec2(50, 50));
}

TEST_F(FrameStatusTest, RemovedNodesNoLongerFollowTheTimelineButKeepTheirPoses) {
  eng::Ptr<FrameStatus> jug = reader("jug");
  jug->remove();
  // "pouring" starts and ends at 40, so two steps are enough to show its single frame. The lid's
  // move proves that the timeline did play while the jug stayed put.
  file.timeline->play("pouring", false);
  step(2);
  EXPECT_EQ(node("jug")->getPosition(), eng::Vec2(100, 100));
  EXPECT_EQ(node("lid")->getPosition(), eng::Vec2(320, 700));  // the others still play
  file.timeline->applyFrame(10);
  EXPECT_EQ(node("bowl", 1)->getPosition(), eng::Vec2(320, 500));

  // The pose can still be read and run, as pouring does once the container is detached.
  EXPECT_EQ(jug->searchPostion("pouring"), eng::Vec2(400, 600));
  // The jug is still at (100, 100), so reaching (400, 600) is the action's own work.
  runTo(node("jug"), jug.get(), "pouring", 0.2f);
  EXPECT_TRUE(node("jug")->getPosition().fuzzyEquals({400, 600}, 1e-3f));
}

TEST_F(FrameStatusTest, TheReaderKeepsItsTimelineAlive) {
  eng::Ptr<FrameStatus> bowl = reader("bowl");
  eng::Timeline* timeline = file.timeline.get();
  // Drops the root's running action and then the file's reference, leaving the reader as the
  // holder. The raw pointer kept above is used for comparison and is not dereferenced.
  file.root->stopAllActions();
  file.timeline.reset();
  EXPECT_EQ(bowl->getSearchAction(), timeline);
  EXPECT_EQ(bowl->searchPostion("mixPos"), eng::Vec2(320, 500));
  // Without its timeline the reader answers like one that never had any.
  bowl->setSearchAction(nullptr);
  EXPECT_TRUE(bowl->searchFrame("mixPos").empty());
}
