// The ice step on its built scene: the cavities made at creation, the jug's drag and the pausable
// pour by tilting, the freezer and the mould's drop, the freezing run by the button, and the move to
// the fruit choice; plus scenes that lack parts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Juice/JuiceMakeIce.h"
#include "MainScene.h"
#include "common/component/DynClassInfo.h"
#include "common/component/DynObject.h"
#include "common/component/TouchAccleRoteComponent.h"
#include "common/component/TouchMoveComponent.h"
#include "common/framework/BaseStepLayer.h"
#include "common/framework/StudioLayer.h"
#include "core/engine.h"
#include "ice_fixture.h"
#include "particleLayer.h"
#include "particles/particle_system.h"
#include "platform/file_utils.h"
#include "raster/image.h"
#include "render/clipping_node.h"
#include "render/sprite.h"
#include "render/sprite_frame_cache.h"
#include "ui/loading_bar.h"
#include "ui/widget.h"

namespace {

using eng::Node;
using eng::Vec2;
using ice_test::IceTest;

// The step screen now running, by registry name ("" when there is none).
std::string runningStep() {
  eng::Scene* running = eng::Engine::get().getRunningScene();
  if (!running) return "";
  for (Node* child : running->getChildren())
    if (auto* step = dynamic_cast<BaseStepLayer*>(child)) return step->getClassInfo()->className;
  return "";
}

class IceScreenTest : public IceTest {
 protected:
  void SetUp() override {
    IceTest::SetUp();
    if (!gameResources()) GTEST_SKIP() << "needs the built scene (ZORVIK_RESOURCES)";
  }

  // The screen on the running scene, the mould and the jug arrived.
  JuiceMakeIce* open() {
    // The screen is added to the scene already running, not pushed on one of its own, so its entry
    // starts with the frames that follow.
    screen = JuiceMakeIce::create();
    if (!screen) return nullptr;
    scene->addChild(screen.get());
    run(2.0f);
    return screen.get();
  }
  // Gives null for a name that the scene lacks or no longer has, which some tests check for. The
  // helpers that use the result directly need the node to exist.
  Node* n(const std::string& name) const { return screen->getStudioLayer()->getNodeByName(name); }
  // The fills are named water0 to water3, while plain "water" is the jug.
  float fillOpacity(int k) const { return n("water" + std::to_string(k))->getOpacity(); }

  void jugOntoMould() {
    drag(centreOf(screen->getJug()), centreOf(n("mould")));
    run(0.4f);
  }
  static void tipJug() {
    tilt(-0.1);
    tilt(-0.55);  // 120 degrees per g: past the pour angle of -60
  }
  static void tipBack() { tilt(0.0); }
  // Pours all four cavities and lets the jug leave and the freezer arrive with its door open.
  void pourAll() {
    jugOntoMould();
    tipJug();
    run(13);
    run(JuiceMakeIce::kJugLeaveDelay + JuiceMakeIce::kFreezerIn + 0.6f);  // and the door opens
  }
  void mouldIntoFreezer() {
    drag(centreOf(n("mould")), centreOf(n("limit")));
    run(JuiceMakeIce::kMouldInTime + 0.5f + 1.2f + kSlack);  // the door shuts, the freezer turns
  }

  eng::Ptr<JuiceMakeIce> screen;
};

TEST_F(IceScreenTest, CreationPreparesCavitiesDoorAndHiddenParts) {
  // The screen is not added to a scene here and no frame passes, so all that is checked below is
  // the work of creation alone.
  screen = JuiceMakeIce::create();
  ASSERT_TRUE(screen);
  EXPECT_FLOAT_EQ(screen->getPourAngle(), -60);
  EXPECT_EQ(screen->getJug(), n("water"));
  EXPECT_EQ(screen->getCurrentCavity(), nullptr);
  EXPECT_EQ(screen->getPrompt(), n("finger"));
  for (const char* name : {"mould", "water", "oven", "oven_open", "bar_bg"})
    EXPECT_FALSE(n(name)->isVisible()) << name;

  for (int k = 0; k < JuiceMakeIce::kCavities; ++k) {
    auto* fill = dynamic_cast<eng::Sprite*>(n("water" + std::to_string(k)));
    ASSERT_TRUE(fill) << k;
    // Each cavity ends up as a holder with a clipping node inside, and the fill within that. The
    // stencil keeps the rising water inside the cavity's shape.
    auto* clip = dynamic_cast<eng::ClippingNode*>(fill->getParent());
    ASSERT_TRUE(clip) << k;
    EXPECT_FLOAT_EQ(clip->getAlphaThreshold(), 0.01f);
    ASSERT_TRUE(clip->getStencil());
    Node* cavity = clip->getParent();
    // The name has moved on to the fill, so looking up "water0" finds the water and not the holder
    // around it.
    EXPECT_EQ(cavity->getName(), "");
    EXPECT_EQ(cavity->getOpacity(), 0);
    // The holder is fully transparent, so its opacity must not pass down to the children, or the
    // water would stay invisible however far it faded in.
    EXPECT_FALSE(cavity->isCascadeOpacityEnabled());
    EXPECT_EQ(cavity->getParent(), n("mould"));
    Vec2 centre = cavity->getContentSize().toVec2() * 0.5f;
    EXPECT_NEAR(fill->getPositionX(), centre.x, 0.01f);
    // The water starts lower than the centre by 0.15 of its own height, 12 units for a fill 80
    // high, which leaves it room to rise during the pour.
    EXPECT_NEAR(fill->getPositionY(), centre.y - 0.15f * fill->getContentSize().height, 0.01f);
    EXPECT_EQ(fill->getOpacity(), 0);
  }

  auto* particle = dynamic_cast<eng::ParticleSystem*>(n("particle"));
  ASSERT_TRUE(particle);
  EXPECT_FALSE(particle->isActive());
  EXPECT_FALSE(dynamic_cast<eng::Widget*>(n("btn"))->isEnabled());

  Node* frost = n("iceDoor");
  EXPECT_EQ(frost->getParent(), n("oven_close"));
  // The negative order draws the frost behind its parent, the closed door.
  EXPECT_EQ(frost->getLocalZOrder(), -1);
  // Checked first, because the loop below would pass without testing a thing if there were no
  // crystals.
  ASSERT_FALSE(frost->getChildren().empty());
  for (Node* crystal : frost->getChildren()) {
    EXPECT_EQ(crystal->getOpacity(), 0);
    // Rotation and scale may differ from one crystal to the next, so the test checks the permitted
    // values and not exact ones.
    EXPECT_GE(crystal->getRotation(), 0);
    EXPECT_LT(crystal->getRotation(), 90);
    EXPECT_TRUE(crystal->getScaleX() == 0.9f || crystal->getScaleX() == 1.f) << crystal->getScaleX();
  }
}

TEST_F(IceScreenTest, EntryBringsMouldAndJugAndOffersTheJugForDragging) {
  ASSERT_TRUE(open());
  EXPECT_TRUE(eng::Engine::get().eventDispatcher().isAccelerometerEnabled());
  // One sound for the mould and one for the jug. The freezer adds a third later.
  EXPECT_EQ(effects(JuiceMakeIce::kFlyInSound), 2);
  EXPECT_TRUE(n("mould")->isVisible());
  EXPECT_FLOAT_EQ(n("mould")->getScaleX(), 1);
  Node* jug = screen->getJug();
  EXPECT_TRUE(jug->isVisible());
  EXPECT_NEAR(jug->getPositionX(), 480, 0.5f);
  EXPECT_NEAR(jug->getScaleX(), 0.9f, 0.001f);
  EXPECT_NEAR(jug->getScaleY(), 0.9f, 0.001f);
  EXPECT_TRUE(jug->getComponent("MoveHideShade"));
  EXPECT_TRUE(screen->getPrompt()->isVisible());

  // Let go away from the mould: the jug glides back and is still offered.
  drag(centreOf(jug), {150, 800});
  run(0.5f);
  // A missed drop must leave the drag component in place, or the player could not try again. The
  // tilt component must not appear yet.
  EXPECT_TRUE(jug->getComponent("MoveHideShade"));
  EXPECT_NEAR(jug->getPositionX(), 480, 0.5f);
  EXPECT_FALSE(jug->getComponent("TouchAccleRoteComponent"));
}

TEST_F(IceScreenTest, JugOverTheMouldTakesItsPourPoseAndWaitsForTheTilt) {
  ASSERT_TRUE(open());
  Node* jug = screen->getJug();
  jugOntoMould();
  // Dragging ends once the jug is in place, so a finger can no longer pull it away while the tilt
  // controls it.
  EXPECT_FALSE(jug->getComponent("MoveHideShade"));
  EXPECT_NEAR(jug->getPositionX(), 341, 0.5f);
  EXPECT_NEAR(jug->getPositionY(), 496, 0.5f);
  EXPECT_NEAR(jug->getScaleX(), 0.8f, 0.001f);
  auto* tiltComponent = dynamic_cast<TouchAccleRoteComponent*>(jug->getComponent("TouchAccleRoteComponent"));
  ASSERT_TRUE(tiltComponent);
  // The limit is the same angle that getPourAngle gives, so reaching the end of the turn is what
  // starts the pour.
  EXPECT_FLOAT_EQ(tiltComponent->getEndRote(), -60);
  EXPECT_FLOAT_EQ(tiltComponent->getBackThreshold(), 20);
  EXPECT_FLOAT_EQ(tiltComponent->getMagnification(), 120);
  EXPECT_TRUE(n("incline")->isVisible());
  EXPECT_FALSE(screen->getPrompt()->isVisible());

  // Untilted, nothing pours however long the player waits.
  run(5);
  EXPECT_EQ(fillOpacity(0), 0);
  EXPECT_NEAR(jug->getPositionX(), 341, 0.5f);
  EXPECT_FALSE(n("pouring")->isVisible());
}

TEST_F(IceScreenTest, TiltingBackPausesJugAndCavityAndTiltingAgainGoesOn) {
  ASSERT_TRUE(open());
  Node* jug = screen->getJug();
  jugOntoMould();
  tipJug();
  // The second sample asked for -66 degrees, so an exact -60 shows that the jug stops at its
  // limit.
  EXPECT_FLOAT_EQ(jug->getRotation(), -60);
  EXPECT_TRUE(n("pouring")->isVisible());
  EXPECT_TRUE(n("particle")->isVisible());
  EXPECT_TRUE(dynamic_cast<eng::ParticleSystem*>(n("particle"))->isActive());
  EXPECT_FALSE(n("incline")->isVisible());
  EXPECT_EQ(effects("sound/pour.mp3", true), 1);  // the jug's own "Audio" node

  // By now the first cavity has faded in fully but is still short of its final level, so the tilt
  // back falls in the middle of its rise.
  run(0.75f + 1.0f);  // cavity 0 fading in and rising
  Node* fill = n("water0");
  EXPECT_EQ(screen->getCurrentCavity(), fill);
  EXPECT_EQ(fillOpacity(0), 255);
  float risen = fill->getPositionY();
  EXPECT_LT(risen, fill->getContentSize().height * 0.5f);

  // Counted before the tilt back, so the comparison below shows that this tilt stopped a sound,
  // whatever was stopped earlier.
  size_t stops = audio->callsOf("stopEffect").size();
  tipBack();
  EXPECT_FALSE(n("pouring")->isVisible());
  EXPECT_FALSE(n("particle")->isVisible());
  EXPECT_GT(audio->callsOf("stopEffect").size(), stops);
  run(3);
  // Three seconds would be enough to finish the cavity and go on, so an unchanged level proves
  // that the steps really wait.
  EXPECT_FLOAT_EQ(fill->getPositionY(), risen);
  EXPECT_NEAR(jug->getPositionX(), 341, 0.5f);
  EXPECT_EQ(fillOpacity(1), 0);

  tipJug();
  // The rise goes on from the level where it paused, and what was left of it fits in this time.
  // The fill ends at half its own height.
  run(2.2f);
  EXPECT_NEAR(fill->getPositionY(), fill->getContentSize().height * 0.5f, 0.01f);
  run(0.3f);
  EXPECT_NEAR(jug->getPositionX(), 407, 0.5f);  // over cavity 1
}

TEST_F(IceScreenTest, TheTiltHintComesBackTwoSecondsAfterEveryTiltBack) {
  ASSERT_TRUE(open());
  jugOntoMould();
  Node* incline = n("incline");
  // Two rounds show that the hint's timer is set again after a later tilt back and not just after
  // the first.
  for (int round = 0; round < 2; ++round) {
    tipJug();
    EXPECT_FALSE(incline->isVisible()) << round;
    tipBack();
    // The hint is put back to level as it is hidden, so its next swing does not start from a
    // leftover angle.
    EXPECT_FLOAT_EQ(incline->getRotation(), 0);
    // 1.9 s lies just short of the two seconds and the further 0.3 s just past them, which fixes
    // the delay from both sides.
    run(1.9f);
    EXPECT_FALSE(incline->isVisible()) << round;
    run(0.3f);
    EXPECT_TRUE(incline->isVisible()) << round;
    EXPECT_GT(incline->getNumberOfRunningActions(), 0u);
  }
  // Tipping again before the 2 s are up keeps the hint away while pouring.
  tipJug();
  tipBack();
  run(1);
  tipJug();
  // Three seconds have now passed since the tilt back. A timer left running by the second tip
  // would have shown the hint after two.
  run(2);
  EXPECT_FALSE(incline->isVisible());
}

TEST_F(IceScreenTest, AFullPourFillsFourCavitiesThenTheFreezerOpens) {
  ASSERT_TRUE(open());
  Node* jug = screen->getJug();
  Node* mould = n("mould");
  jugOntoMould();
  tipJug();
  run(13);
  for (int k = 0; k < 4; ++k) {
    Node* fill = n("water" + std::to_string(k));
    EXPECT_EQ(fill->getOpacity(), 255) << k;
    EXPECT_NEAR(fill->getPositionY(), fill->getContentSize().height * 0.5f, 0.01f) << k;
  }
  EXPECT_EQ(screen->getCurrentCavity(), nullptr);
  EXPECT_FALSE(jug->getComponent("TouchAccleRoteComponent")->isEnabled());
  // The looping pour sound ends with the pour, though the player still holds the jug tipped.
  int pourId = -1;
  for (auto& call : audio->callsOf("playEffect"))
    if (call.loop) pourId = call.id;
  bool pourStopped = false;
  for (auto& call : audio->callsOf("stopEffect")) pourStopped |= call.id == pourId;
  EXPECT_TRUE(pourStopped);
  EXPECT_FALSE(dynamic_cast<eng::ParticleSystem*>(n("particle"))->isActive());

  run(JuiceMakeIce::kJugLeaveDelay);
  EXPECT_EQ(screen->getJug(), nullptr);
  EXPECT_EQ(effects(JuiceMakeIce::kFlyInSound), 3);
  EXPECT_TRUE(n("oven")->isVisible());
  run(JuiceMakeIce::kFreezerIn + 0.6f);
  EXPECT_EQ(effects(JuiceMakeIce::kDoorOpenSound), 1);
  EXPECT_FALSE(n("oven_close")->isVisible());
  EXPECT_TRUE(n("oven_open")->isVisible());
  EXPECT_FLOAT_EQ(n("oven_open")->getScaleY(), 1);
  EXPECT_TRUE(mould->getComponent("TouchMoveComponent"));
}

TEST_F(IceScreenTest, TheMouldDroppedOutsideGoesBackAndInsideClosesTheDoor) {
  ASSERT_TRUE(open());
  pourAll();
  Node* mould = n("mould");
  // Remembered before the drag, because a drop away from the freezer must bring the mould back to
  // this same place with the door left open.
  Vec2 start = mould->getPosition();
  drag(centreOf(mould), {100, 120});
  run(0.5f);
  EXPECT_NEAR(mould->getPositionX(), start.x, 0.5f);
  EXPECT_EQ(effects(JuiceMakeIce::kDoorCloseSound), 0);

  mouldIntoFreezer();
  EXPECT_EQ(effects(JuiceMakeIce::kDoorCloseSound), 1);
  // The dragged mould is taken out of the scene, and mouldInOven stands for it from here on. Code
  // that looks up "mould" after this gets null.
  EXPECT_EQ(n("mould"), nullptr);
  EXPECT_TRUE(n("mouldInOven")->isVisible());
  EXPECT_TRUE(n("oven_close")->isVisible());
  EXPECT_FALSE(n("oven_open")->isVisible());
  EXPECT_NEAR(n("oven")->getScaleX(), 1.3f, 0.001f);
  EXPECT_NEAR(n("oven")->getPositionY(), 520, 0.5f);
  EXPECT_NEAR(n("bg")->getScaleX(), 1.25f, 0.001f);
  // The bar, the pointing finger and the button come after the door has closed and the view has
  // moved closer, so the button cannot be pressed too soon.
  run(1.2f);
  EXPECT_TRUE(n("bar_bg")->isVisible());
  EXPECT_TRUE(n("finger2")->isVisible());
  EXPECT_TRUE(dynamic_cast<eng::Widget*>(n("btn"))->isEnabled());
}

TEST_F(IceScreenTest, TheButtonFreezesForThirteenAndAHalfSecondsThenTheFruitChoiceFollows) {
  ASSERT_TRUE(open());
  pourAll();
  mouldIntoFreezer();
  run(1.2f);
  auto* btn = dynamic_cast<eng::Widget*>(n("btn"));
  screen->touchEnd(btn);
  screen->touchEnd(btn);  // a second press starts nothing more
  EXPECT_EQ(effects(JuiceMakeIce::kFreezerSound, true), 1);
  EXPECT_GE(screen->getFreezerSound(), 0);
  int loopId = screen->getFreezerSound();
  EXPECT_FALSE(btn->isTouchEnabled());
  EXPECT_FALSE(n("finger2")->isVisible());

  auto* bar = dynamic_cast<eng::LoadingBar*>(n("LoadingBar"));
  ASSERT_TRUE(bar);
  const auto& crystals = n("iceDoor")->getChildren();
  run(JuiceMakeIce::kFreezeTime / 2);
  EXPECT_NEAR(bar->getPercent(), 50, 1.5f);
  EXPECT_EQ(crystals.front()->getOpacity(), 255);
  EXPECT_EQ(crystals.back()->getOpacity(), 0);
  run(JuiceMakeIce::kFreezeTime / 2 + kSlack);
  EXPECT_FLOAT_EQ(bar->getPercent(), 100);
  EXPECT_GT(crystals.back()->getOpacity(), 0);
  EXPECT_EQ(screen->getFreezerSound(), -1);
  bool stopped = false;
  for (auto& call : audio->callsOf("stopEffect")) stopped |= call.id == loopId;
  EXPECT_TRUE(stopped);
  EXPECT_EQ(effects(JuiceMakeIce::kDoorOpenSound), 2);

  run(0.5f + 1.25f);
  bool party = false;
  for (Node* child : screen->getChildren()) party |= dynamic_cast<particleLayer*>(child) != nullptr;
  EXPECT_TRUE(party);
  EXPECT_EQ(n("mouldInOven")->getLocalZOrder(), 1);
  EXPECT_NEAR(n("mouldInOven")->getScaleX(), 1.5f, 0.001f);
  EXPECT_NEAR(n("mouldInOven")->getScaleY(), 1.7f, 0.001f);
  run(1.8f + 1.9f);
  EXPECT_EQ(runningStep(), "JuiceChooseLayer");
}

TEST_F(IceScreenTest, WithoutTheMouldFramesTheFreezerStillRunsItsTimeAndTheIceIsDone) {
  ASSERT_TRUE(open());
  // The frames are removed once the screen is open but before the freezing needs them, so only
  // that animation is affected.
  eng::SpriteFrameCache::get().removeSheet(JuiceMakeIce::kMouldFrames);
  pourAll();
  mouldIntoFreezer();
  run(1.2f);
  screen->touchEnd(dynamic_cast<eng::Widget*>(n("btn")));
  // Checks at 13.4 s and 13.6 s enclose the full 13.5 s, which shows that the running time does
  // not depend on the frames being there.
  run(13.4f);
  EXPECT_GE(screen->getFreezerSound(), 0);
  run(0.2f);
  EXPECT_EQ(screen->getFreezerSound(), -1);
  EXPECT_EQ(effects(JuiceMakeIce::kDoorOpenSound), 2);
}

TEST_F(IceScreenTest, ItIsRegisteredByNameForTheClassRegistryAndTheScreenList) {
  EXPECT_TRUE(DynObject::findClassInfo("JuiceMakeIce"));
  // The screen list is a pointer, so it is asserted before being read in the next line.
  ASSERT_TRUE(MainScene::sceneCreates);
  EXPECT_TRUE(MainScene::sceneCreates->count("JuiceMakeIce"));
  eng::Ptr<JuiceMakeIce> made(dynamic_cast<JuiceMakeIce*>(DynObject::createDynObject("JuiceMakeIce")));
  EXPECT_TRUE(made);
}

// Scenes written into the scratch folder, found before the built one.
class IceBrokenSceneTest : public IceTest {};

TEST_F(IceBrokenSceneTest, AMissingOrBrokenSceneLeavesAQuietScreen) {
  // The empty entry stands for no scene file at all and has to come first, since the file written
  // for the other case stays in the scratch folder.
  for (const char* content : {"", "{ not json"}) {
    if (*content)
      resource("studio/Juice/MakeIce.csb", content);
    else if (gameResources())
      continue;  // the built scene would be found
    eng::Ptr<JuiceMakeIce> screen(JuiceMakeIce::create());
    ASSERT_TRUE(screen) << content;
    scene->addChild(screen.get());
    run(3);
    // The public steps are called directly with nulls and without a usable scene. They must return
    // quietly instead of reaching for nodes that were never found.
    screen->touchEnd(nullptr);
    screen->showOven();
    screen->openDoor();
    screen->roteEnd(nullptr, nullptr);
    screen->roteBack(nullptr, nullptr);
    run(1);
    EXPECT_EQ(screen->getJug(), nullptr);
    // Taken out so that the next round's screen runs alone on the scene.
    screen->removeFromParent();
  }
}

// Two cavities only: creation skips the missing ones, and their fill steps find nothing to fill
// while the pour still runs to its end and the freezer comes.
TEST_F(IceBrokenSceneTest, FewerCavitiesAreSkippedAndThePourStillEnds) {
  // water1 and water3 are left out, and so are the button, the hint and the particle. The timeline
  // turns the jug to -50 at frame 10, where "pouring0" starts, and the pour angle is expected to
  // be that value, not the built scene's -60.
  resource("studio/Juice/MakeIce.csb", R"({
   "root": { "type": "node", "name": "root", "size": [640, 960], "children": [
     { "type": "node", "name": "oven", "position": [320, 600], "size": [300, 300], "anchor": [0.5, 0.5] },
     { "type": "node", "name": "mould", "position": [320, 250], "size": [300, 160], "anchor": [0.5, 0.5],
       "children": [
        { "type": "sprite", "name": "water0", "picture": "cell.png", "position": [50, 80] },
        { "type": "sprite", "name": "water2", "picture": "cell.png", "position": [180, 80] } ] },
     { "type": "node", "name": "water", "position": [480, 640], "size": [200, 200], "anchor": [0.5, 0.5] } ] },
   "timeline": { "duration": 10, "animations": [ { "name": "pouring0", "start": 10, "end": 10 } ],
     "tracks": [ { "node": "water", "property": "rotation",
                   "frames": [ { "frame": 0, "value": 0 }, { "frame": 10, "value": -50 } ] } ] } })");
  resource("android/cell.png", "");
  {
    eng::Image image(40, 80);
    image.clear(90, 190, 240, 255);
    ASSERT_TRUE(image.save(eng::FileUtils::get().getResourceRoot() + "android/cell.png"));
  }
  eng::Ptr<JuiceMakeIce> screen(JuiceMakeIce::create());
  ASSERT_TRUE(screen);
  EXPECT_FLOAT_EQ(screen->getPourAngle(), -50);
  StudioLayer* studio = screen->getStudioLayer();
  EXPECT_TRUE(studio->getNodeByName("water0"));
  EXPECT_FALSE(studio->getNodeByName("water1"));
  EXPECT_TRUE(studio->getNodeByName("water2"));
  scene->addChild(screen.get());
  run(2);
  Node* jug = screen->getJug();
  ASSERT_TRUE(jug);
  drag(centreOf(jug), centreOf(studio->getNodeByName("mould")));
  run(0.4f);
  ASSERT_TRUE(jug->getComponent("TouchAccleRoteComponent"));
  tilt(-0.1);
  // At 120 degrees per g this asks for -60, past this scene's limit of -50.
  tilt(-0.5);
  // The same 13 s as a pour with four cavities, so the steps for the two missing ones must not
  // hold up the end.
  run(13);
  EXPECT_EQ(studio->getNodeByName("water0")->getOpacity(), 255);
  EXPECT_EQ(studio->getNodeByName("water2")->getOpacity(), 255);
  run(1);
  EXPECT_EQ(screen->getJug(), nullptr);
  EXPECT_TRUE(studio->getNodeByName("oven")->isVisible());
}

}  // namespace
