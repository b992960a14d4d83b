// Accelerometer components driven by samples sent through the engine's dispatcher.
#include <gtest/gtest.h>

#include "common/component/AccleComponent.h"
#include "common/component/AccleRoteComponent.h"
#include "common/component/DynObject.h"
#include "common/component/TouchAccleRoteComponent.h"
#include "common/component/TouchNodeComponent.h"
#include "scene_fixture.h"

namespace {

using Keys = std::vector<std::string>;
const std::string kEnd = ComponentEvents::kAccleRoteEnd;
const std::string kBack = ComponentEvents::kAccleRoteBack;
const std::string kNull = ComponentEvents::kAccleRoteNull;

// Records the samples the filter lets through.
class SampleProbe : public AccleComponent {
 public:
  static SampleProbe* create() { return eng::createAutoreleased<SampleProbe>(); }
  void dispatcherAccelEvent(const eng::Acceleration& sample, eng::Listener*) override {
    accepted.push_back({sample.x, sample.y, sample.z});
  }
  std::vector<Vec3> accepted;
};

}  // namespace

TEST(TiltRegistry, AllThreeAreMadeByNameWithTheirDefaults) {
  for (const char* name : {"AccleComponent", "AccleRoteComponent", "TouchAccleRoteComponent"}) {
    auto* accle = dynamic_cast<AccleComponent*>(DynObject::createDynObject(name));
    ASSERT_NE(accle, nullptr) << name;
    EXPECT_EQ(accle->getName(), name);
    AccleComponent::Vec3 interval = accle->getChangeInterval();
    EXPECT_EQ(interval.x, 0.025);
    EXPECT_EQ(interval.y, 0);
    EXPECT_EQ(interval.z, 0);
    auto* rote = dynamic_cast<AccleRoteComponent*>(accle);
    if (!rote) {
      EXPECT_EQ(accle->getMagnification(), 1.f);
      continue;
    }
    EXPECT_EQ(rote->getMagnification(), 90.f) << name;
    EXPECT_EQ(rote->getOriginalRote(), AccleRoteComponent::kUnsetRote);
    EXPECT_EQ(rote->getEndRote(), -55.f);
    EXPECT_EQ(rote->getBackThreshold(), 5.f);
    EXPECT_EQ(rote->getLastKey(), kBack);
  }
  auto* touch = eng::createAutoreleased<TouchAccleRoteComponent>();
  ASSERT_NE(touch->getTapComponent(), nullptr);
  EXPECT_EQ(touch->getComponent("TouchNodeComponent"), touch->getTapComponent());
  EXPECT_FALSE(touch->getTapComponent()->isSwallowTouches());
}

TEST(AccleFilter, EveryAxisMustMoveByItsThreshold) {
  struct Case {
    AccleComponent::Vec3 interval, sample;
    bool accepted;
  };
  const Case cases[] = {
      {{0.025, 0, 0}, {0.02, 0, 0}, false},        // less than 0.025 g in x
      {{0.025, 0, 0}, {-0.024, 0.5, 0.5}, false},  // big moves elsewhere do not help x
      {{0.025, 0, 0}, {0.025, 0, 0}, true},        // the threshold itself is enough
      {{0.025, 0, 0}, {-0.3, 0, 0}, true},         // either way
      {{0.025, 0, 0}, {0.3, 0, 0}, true},          // z unchanged (zero threshold) still passes
      {{0.025, 0.1, 0}, {0.3, 0.05, 0}, false},    // y below its own threshold
      {{0.025, 0.1, 0}, {0.3, -0.1, 0}, true},    {{0.025, 0, 0.2}, {0.3, 0, 0.1}, false},
      {{0.025, 0, 0.2}, {0.3, 0, 0.2}, true},
  };
  for (const Case& c : cases) {
    eng::Ptr<SampleProbe> probe = SampleProbe::create();
    probe->setChangeInterval(c.interval);
    eng::Acceleration a;
    a.x = c.sample.x, a.y = c.sample.y, a.z = c.sample.z;
    probe->accelEvent(a, nullptr);  // the last sample starts at (0, 0, 0)
    EXPECT_EQ(probe->accepted.size(), c.accepted ? 1u : 0u)
        << c.sample.x << " " << c.sample.y << " " << c.sample.z;
    EXPECT_EQ(probe->getLastSample().x, c.accepted ? c.sample.x : 0.0);
  }
}

TEST(AccleFilter, DistanceIsFromTheLastAcceptedSampleNotTheLastSent) {
  eng::Ptr<SampleProbe> probe = SampleProbe::create();
  for (double x : {0.1, 0.115, 0.13, 0.09}) {  // 0.115 is dropped; 0.13 is 0.03 past 0.1
    eng::Acceleration a;
    a.x = x;
    probe->accelEvent(a, nullptr);
  }
  ASSERT_EQ(probe->accepted.size(), 3u);
  EXPECT_EQ(probe->accepted[1].x, 0.13);
  EXPECT_EQ(probe->accepted[2].x, 0.09);
}

TEST_F(RunningScene, SamplesArriveOnlyWhileTheOwnerIsOnTheRunningScene) {
  eng::Node* box = addBox({320, 480});
  eng::Ptr<SampleProbe> probe = SampleProbe::create();
  box->addComponent(probe.get());
  tilt(0.2);
  EXPECT_EQ(probe->accepted.size(), 1u);

  events().setAccelerometerEnabled(false);  // the screen switched it off
  tilt(0.4);
  events().setAccelerometerEnabled(true);
  EXPECT_EQ(probe->accepted.size(), 1u);

  eng::Ptr<eng::Node> keep = box;
  box->removeFromParent(false);
  tilt(0.6);
  EXPECT_EQ(probe->accepted.size(), 1u);
  scene->addChild(box);
  tilt(0.6);
  EXPECT_EQ(probe->accepted.size(), 2u);

  probe->setEnabled(false);
  tilt(0.8);
  EXPECT_EQ(probe->accepted.size(), 2u);
  box->removeComponent(probe.get());
  tilt(0.1);  // the listener is gone with the component's removal: no call into it
  EXPECT_EQ(probe->accepted.size(), 2u);
}

namespace {

struct TiltStep {
  double x;
  float rotation;
  Keys keys;
};

}  // namespace

TEST_F(RunningScene, TiltTurnsTheOwnerBetweenStartAndEndBothWays) {
  // End below the start (the default -55 from 0): "before the start" means above 0.
  const std::vector<TiltStep> down = {
      {-0.3, -27, {kNull}},                // follows the tilt
      {-0.31, -27, {}},                    // changed by less than 0.025 g: ignored
      {-0.7, -55, {kEnd}},                 // past the end: held there, sent once
      {-0.8, -55, {kNull}},                // still past it
      {-0.58, -55, {}},                    // back by 2.8 degrees only: stays at the end
      {-0.5, -45, {kBack}},                // back by 10
      {-0.4, -36, {kNull}}, {0.2, 0, {}},  // before the start: held at the start, nothing sent
      {-0.65, -55, {kEnd}},
  };
  // End above the start (+30 from 0): every comparison mirrored.
  const std::vector<TiltStep> up = {
      {0.2, 18, {kNull}}, {0.4, 30, {kEnd}},  {0.5, 30, {kNull}},
      {0.3, 30, {}},      {0.2, 18, {kBack}}, {-0.2, 0, {}},
  };
  for (float end : {-55.f, 30.f}) {
    eng::Node* box = addBox({320, 480});
    auto* rote = eng::createAutoreleased<AccleRoteComponent>();
    rote->setEndRote(end);
    box->addComponent(rote);
    TiltLog log;
    log.listen(rote);
    for (const TiltStep& s : end < 0 ? down : up) {
      tilt(s.x);
      EXPECT_NEAR(box->getRotation(), s.rotation, 1e-3) << "end " << end << ", x " << s.x;
      EXPECT_EQ(log.take(), s.keys) << "end " << end << ", x " << s.x;
    }
    EXPECT_EQ(rote->getDirection(), end < 0 ? 0 : 1);
    box->removeFromParent();
  }
}

TEST_F(RunningScene, TheStartIsTheOwnersRotationWhenTheFirstSampleArrives) {
  eng::Node* box = addBox({320, 480});
  box->setRotation(10);
  auto* rote = eng::createAutoreleased<AccleRoteComponent>();
  rote->setMagnification(120);
  box->addComponent(rote);
  TiltLog log;
  log.listen(rote);
  tilt(0.1);  // 10 + 12: before the start in the end's direction
  EXPECT_EQ(rote->getOriginalRote(), 10.f);
  EXPECT_NEAR(box->getRotation(), 10, 1e-3);
  EXPECT_TRUE(log.take().empty());
  box->setRotation(40);  // learnt once: later turns of the owner do not move the start
  tilt(-0.25);
  EXPECT_NEAR(box->getRotation(), -20, 1e-3);
  EXPECT_EQ(log.take(), Keys{kNull});
  tilt(-0.6);  // 10 - 72
  EXPECT_NEAR(box->getRotation(), -55, 1e-3);
  EXPECT_EQ(log.take(), Keys{kEnd});
}

TEST_F(RunningScene, ADisabledComponentNeitherTurnsNorSends) {
  eng::Node* box = addBox({320, 480});
  auto* rote = eng::createAutoreleased<AccleRoteComponent>();
  box->addComponent(rote);
  TiltLog log;
  log.listen(rote);
  rote->setEnabled(false);
  tilt(-0.7);
  EXPECT_EQ(box->getRotation(), 0);
  EXPECT_TRUE(log.take().empty());
  EXPECT_EQ(rote->getOriginalRote(), AccleRoteComponent::kUnsetRote);
  rote->setEnabled(true);
  tilt(-0.7);
  EXPECT_EQ(log.take(), Keys{kEnd});
}

TEST_F(RunningScene, ATapSnapsToTheEndWithoutAnyTiltAndSwitchesOff) {
  eng::Node* below = addBox({320, 480}, 1);
  eng::Node* box = addBox({320, 480}, 2);
  auto* under = eng::createAutoreleased<TouchNodeComponent>();
  below->addComponent(under);
  int underEnds = 0;
  under->addListners(ComponentEvents::kTouchEnd, [&](VexComponent*, OperateListner*) { ++underEnds; });
  auto* rote = eng::createAutoreleased<TouchAccleRoteComponent>();
  rote->setEndRote(-40);
  box->addComponent(rote);
  TiltLog log;
  log.listen(rote);

  events().touchBegan(1, {500, 800});  // beside the owner: nothing
  events().touchEnded(1, {500, 800});
  EXPECT_TRUE(log.take().empty());

  events().touchBegan(1, {320, 480});
  events().touchEnded(1, {320, 480});
  EXPECT_EQ(box->getRotation(), -40);
  EXPECT_EQ(log.take(), Keys{kEnd});
  EXPECT_EQ(rote->getLastKey(), kEnd);
  EXPECT_FALSE(rote->isEnabled());
  EXPECT_FALSE(rote->getTapComponent()->isEnabled());
  EXPECT_EQ(underEnds, 1);  // the tap is not swallowed

  tilt(0.3);  // switched off: the tilt no longer moves it
  events().touchBegan(1, {320, 480});
  events().touchEnded(1, {320, 480});
  EXPECT_EQ(box->getRotation(), -40);
  EXPECT_TRUE(log.take().empty());
}

TEST_F(RunningScene, ATiltToTheEndStillWorksOnTheTouchVariant) {
  eng::Node* box = addBox({320, 480});
  auto* rote = eng::createAutoreleased<TouchAccleRoteComponent>();
  box->addComponent(rote);
  TiltLog log;
  log.listen(rote);
  tilt(-0.7);
  EXPECT_EQ(log.take(), Keys{kEnd});
  EXPECT_TRUE(rote->isEnabled());  // only the tap switches it off
}
