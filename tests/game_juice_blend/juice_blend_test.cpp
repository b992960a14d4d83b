// The blending step on its built scene: what shows at creation, the blender and the containers
// flying in, the ice and fruit pours (each ends once, though the ice reports its end twice), the
// lid dropped on the jug, hold-to-blend on the clock (brief releases, split holds, the ice that
// melts on its own time), adverts freezing the physics, and the end into the pouring screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CMVisibleRect.h"
#include "Juice/JuiceBlenderLayer.h"
#include "Juice/JuiceFoodData.h"
#include "audio/audio_engine.h"
#include "base/ptr.h"
#include "built_game_files.h"
#include "common/ads/AdLoadingLayerBase.h"
#include "common/component/ComponentEvents.h"
#include "common/component/DragFall.h"
#include "common/component/DynClassInfo.h"
#include "common/component/DynObject.h"
#include "common/component/FrameStatus.h"
#include "common/component/TouchMoveComponent.h"
#include "common/component/TouchNodeComponent.h"
#include "common/framework/BaseStepLayer.h"
#include "common/framework/NodeTreeHelper.h"
#include "core/engine.h"
#include "core/scene.h"
#include "events/event_dispatcher.h"
#include "physics/physics_body.h"
#include "physics/physics_world.h"
#include "platform/file_utils.h"
#include "raster/image.h"
#include "render/sprite.h"
#include "render/sprite_frame_cache.h"
#include "render/texture_cache.h"
#include "screen_fixture.h"

namespace {

// Stands in for the pouring screen while it is not built: a bare step screen under its name.
class PouringStandIn : public BaseStepLayer {
 public:
  static DynObject* make() { return eng::createAutoreleased<PouringStandIn>(); }
  DynClassInfo* getClassInfo() const override { return &info; }
  static DynClassInfo info;
};
DynClassInfo PouringStandIn::info("JuiceFallLayer", &PouringStandIn::make);

using B = JuiceBlenderLayer;

class JuiceBlendTest : public screen_test::SceneWorldTest {
 protected:
  // After a pour: the pause, then the emptied thing leaves.
  static constexpr float kLeaving = B::kNextThingDelay + B::kLeaveTime;

  void SetUp() override {
    const char* game = std::getenv("ZORVIK_RESOURCES");
    if (!game || !*game) GTEST_SKIP() << "needs the built scenes (ZORVIK_RESOURCES)";
    files_.emplace(game);
    audio_ = recordAudio();

    phoneFrame();
    scene_ = runEmptyScene(true);
    JuiceFoodData::setFlavor("apple");
    DynObject::Register(&PouringStandIn::info);  // the real pouring screen wins when it is built
  }

  JuiceBlenderLayer* open(bool arrive = true) {
    screen = JuiceBlenderLayer::create();
    if (!screen) return nullptr;
    scene_->addChild(screen.get());
    if (arrive) run(B::kNextThingDelay + B::kFlyInTime + kSlack);  // the blender, then the ice
    return screen.get();
  }
  eng::Node* node(const std::string& name) const { return screen->getStudioLayer()->getNodeByName(name); }
  static eng::Vec2 world(eng::Node* n) { return n->getParent()->convertToWorldSpace(n->getPosition()); }
  DragFall* pourOf(const std::string& name) const {
    eng::Node* n = node(name);
    return n ? dynamic_cast<DragFall*>(n->getComponent("DragFall")) : nullptr;
  }
  // Tips the container `name` over the jug, as the drag-and-pour component does at the end of a drag.
  void tip(const std::string& name) {
    DragFall* pour = pourOf(name);
    ASSERT_NE(pour, nullptr) << name;
    pour->dispatcherEvent(ComponentEvents::kFallStart);
  }
  // Both pours, up to the lid waiting to be dragged.
  void pourBoth() {
    tip("ice");
    run(B::kIcePourTime + kLeaving + kSlack);
    run(B::kFlyInTime + kSlack);  // the fruit
    tip("fruit");
    run(B::kFruitPourTime + kLeaving + kSlack);
    run(B::kLidInTime + kSlack);
  }
  void dropLid() {
    eng::Node* lid = node("lid");
    eng::Node* limit = node("limit");
    eng::Vec2 from = world(lid);
    eng::Vec2 to = limit->getParent()->convertToWorldSpace(limit->getPosition() +
                                                           limit->getContentSize().toVec2() * 0.5f);
    drag(from, to, 10);
  }
  void toBlending() {
    pourBoth();
    dropLid();
    run(0.8f + 0.8f + 0.1f);  // the lid's jump, the blender's
  }
  eng::Vec2 buttonCentre() const { return world(node("btn")); }
  // The button is held with a second finger.
  void press() { down(buttonCentre(), 2); }
  void release() { up(buttonCentre(), 2); }
  int loops(const std::string& path) const {
    int n = 0;
    for (auto& call : audio_->callsOf("playEffect"))
      n += call.loop && call.path.size() >= path.size() &&
           call.path.compare(call.path.size() - path.size(), path.size(), path) == 0;
    return n;
  }
  static std::string runningStep() {
    eng::Scene* running = eng::Engine::get().getRunningScene();
    if (!running) return "";
    for (eng::Node* child : running->getChildren())
      if (auto* s = dynamic_cast<BaseStepLayer*>(child)) return s->getClassInfo()->className;
    return "";
  }
  eng::Ptr<JuiceBlenderLayer> screen;
  eng::RecordingAudioBackend* audio_ = nullptr;
  eng::Ptr<eng::Scene> scene_;

 private:
  std::optional<BuiltGameFiles> files_;  // emplaced by each SetUp: a case may start afresh
};

TEST_F(JuiceBlendTest, AtCreationTheThingsWaitHiddenAndTheButtonIsOff) {
  screen = JuiceBlenderLayer::create();  // not on the scene yet: the entry has not run
  ASSERT_TRUE(screen);
  for (const char* name : {"ice", "blender", "lid", "fruit"}) EXPECT_FALSE(node(name)->isVisible()) << name;
  EXPECT_EQ(screen->getFallThings(), (std::vector<std::string>{"ice", "fruit"}));
  EXPECT_EQ(screen->getPrompt(), node("finger"));
  auto* btn = dynamic_cast<eng::Widget*>(node("btn"));
  ASSERT_NE(btn, nullptr);
  EXPECT_FALSE(btn->isEnabled());
}

TEST_F(JuiceBlendTest, OnEntryTheBlenderArrivesWithItsWallsAndTheIceBecomesPourable) {
  ASSERT_TRUE(open(false));
  run(B::kNextThingDelay + kSlack);
  EXPECT_TRUE(node("blender")->isVisible());
  EXPECT_TRUE(node("ice")->isVisible());  // sent after the pause
  EXPECT_EQ(screen->getFallThings(), std::vector<std::string>{"fruit"});
  EXPECT_EQ(pourOf("ice"), nullptr);  // not before it arrives
  run(B::kFlyInTime + kSlack);
  EXPECT_EQ(node("container")->getParent(), node("blender")->getParent());
  EXPECT_EQ(node("container")->getLocalZOrder(), 4);
  EXPECT_EQ(node("cupUp")->getLocalZOrder(), 5);
  ASSERT_NE(pourOf("ice"), nullptr);
  EXPECT_TRUE(pourOf("ice")->getNeedGravity());
  eng::PhysicsBody* wall = nullptr;
  for (eng::Node* child : node("cup")->getChildren())
    if (child->getPhysicsBody()) wall = child->getPhysicsBody();
  ASSERT_NE(wall, nullptr);
  EXPECT_FALSE(wall->isDynamic());
  EXPECT_EQ(wall->getCategoryBitmask(), 56u);
  EXPECT_EQ(wall->getCollisionBitmask(), 56u);
  EXPECT_EQ(wall->getGroup(), -1);
  eng::PhysicsWorld* physics = scene_->getPhysicsWorld();
  ASSERT_NE(physics, nullptr);
  EXPECT_EQ(physics->getGravity(), eng::Vec2(0, -250));
}

TEST_F(JuiceBlendTest, TheIceFallsCubeByCubeAndItsPourEndsOnceThoughReportedTwice) {
  ASSERT_TRUE(open());
  tip("ice");
  const float tipped = now();
  run(kSlack);
  EXPECT_EQ(node("ice0"), nullptr);  // the first cube goes at once, the others one gap apart
  EXPECT_NE(node("ice3"), nullptr);
  runTo(tipped + B::kIceGap * (B::kIceCount - 1) + kSlack);
  for (const char* cube : {"ice0", "ice1", "ice2", "ice3"}) EXPECT_EQ(node(cube), nullptr) << cube;
  int falling = 0;
  for (eng::Node* child : node("container")->getChildren())
    falling += dynamic_cast<eng::Sprite*>(child) != nullptr;
  EXPECT_EQ(falling, 4);
  // Both reports are in: the last cube down, and the fixed pour time.
  runTo(tipped + std::max(B::kIceGap * (B::kIceCount - 1) + B::kIceFallTime, B::kIcePourTime) + kSlack);
  EXPECT_EQ(screen->getFallCount(), 1);
  run(kLeaving);
  EXPECT_EQ(node("ice"), nullptr);
  EXPECT_TRUE(node("fruit")->isVisible());
  EXPECT_TRUE(screen->getFallThings().empty());
  run(2.0f);
  EXPECT_EQ(screen->getFallCount(), 1);
  EXPECT_FALSE(node("lid")->isVisible());  // the fruit is still to come
}

TEST_F(JuiceBlendTest, TheFruitPiecesGetBodiesAndMoveIntoTheJugWhenTipped) {
  ASSERT_TRUE(open());
  tip("ice");
  run(B::kIcePourTime + kLeaving + kSlack);
  eng::Node* bowl = node("fruit");
  std::vector<eng::Node*> pieces;
  for (eng::Node* child : bowl->getChildren())
    if (child->getName().rfind("fruit", 0) == 0 && child->getName() != "fruitBowlUp") pieces.push_back(child);
  ASSERT_EQ(pieces.size(), 6u);  // the apple's six pieces, named in order
  for (int i = 0; i < 6; ++i) EXPECT_NE(bowl->getChildByName("fruit" + std::to_string(i)), nullptr) << i;
  for (eng::Node* piece : pieces) {
    ASSERT_NE(piece->getPhysicsBody(), nullptr) << piece->getName();
    EXPECT_EQ(piece->getPhysicsBody()->getCategoryBitmask(), 1u);
    EXPECT_GE(piece->getLocalZOrder(), 1);
    EXPECT_LE(piece->getLocalZOrder(), 5);
  }
  EXPECT_EQ(node("fruitBowlUp")->getLocalZOrder(), 6);
  run(B::kFlyInTime + kSlack);
  tip("fruit");
  const float tipped = now();
  EXPECT_EQ(bowl->getParent(), node("cup"));
  EXPECT_EQ(node("fruitBowlUp")->getParent(), node("cupUp"));
  for (eng::Node* piece : pieces) {
    EXPECT_EQ(piece->getParent(), node("container"));
    EXPECT_EQ(piece->getPhysicsBody()->getCategoryBitmask(), 8u);
    EXPECT_EQ(piece->getPhysicsBody()->getCollisionBitmask(), 8u);
  }
  runTo(tipped + B::kBowlTipTime + kSlack);
  EXPECT_NEAR(bowl->getRotation(), B::kBowlTipAngle, 0.5f);
  runTo(tipped + B::kFruitPourTime + kSlack);  // the pour ends and the front goes back into the bowl
  EXPECT_EQ(screen->getFallCount(), 2);
  EXPECT_EQ(node("fruitBowlUp")->getParent(), bowl);
  run(kLeaving);
  EXPECT_EQ(node("fruit"), nullptr);
  EXPECT_TRUE(node("lid")->isVisible());
}

// Both pours are heard: the container's pour sound loops from the tip and stops when the pour ends.
TEST_F(JuiceBlendTest, EachPourLoopsThePourSoundFromTheTipToItsEnd) {
  ASSERT_TRUE(open());
  auto pourSounds = [this](const char* op) {
    std::vector<eng::RecordingAudioBackend::Call> found;
    for (auto& call : audio_->callsOf(op))
      if (op != std::string("playEffect") || call.path.find("sound/pour.mp3") != std::string::npos)
        found.push_back(call);
    return found;
  };
  auto stopped = [&](int id) {
    for (auto& call : pourSounds("stopEffect"))
      if (call.id == id) return true;
    return false;
  };
  EXPECT_TRUE(pourSounds("playEffect").empty());  // dragging and waiting make no pour sound
  const struct {
    const char* thing;
    float pour;  // until its end
  } pours[] = {{"ice", B::kIcePourTime + kSlack}, {"fruit", B::kFruitPourTime + kSlack}};
  for (const auto& p : pours) {
    SCOPED_TRACE(p.thing);
    ASSERT_TRUE(pourOf(p.thing));
    pourOf(p.thing)->pouring();  // tipped: the pour starts as at the end of a tilt
    auto started = pourSounds("playEffect");
    ASSERT_FALSE(started.empty());
    EXPECT_TRUE(started.back().loop);
    const float tipped = now();
    run(0.5f);
    EXPECT_FALSE(stopped(started.back().id));  // still pouring
    runTo(tipped + p.pour);
    EXPECT_TRUE(stopped(started.back().id));
    run(kLeaving + B::kFlyInTime + kSlack);  // and the next one flies in
  }
  EXPECT_EQ(pourSounds("playEffect").size(), 2u);
}

// Share of a piece's drawn pixels (alpha of one half or more) that fall where `area` (a picture
// drawn on `node`'s content) is drawn.
float shareDrawnOn(eng::Sprite* piece, eng::Node* node, const eng::Image& area) {
  const eng::Image& own = piece->getTexture()->image();
  const eng::Rect& rect = piece->getTextureRect();
  int drawn = 0, inside = 0;
  for (int y = int(rect.minY()); y < int(rect.maxY()); y += 2)
    for (int x = int(rect.minX()); x < int(rect.maxX()); x += 2) {
      if ((own.pixel(x, y) >> 24) < 128) continue;
      ++drawn;
      eng::Vec2 local(x - rect.minX() + 0.5f, rect.maxY() - y - 0.5f);  // rows run top-down
      eng::Vec2 at = node->convertToNodeSpace(piece->convertToWorldSpace(local));
      int ax = int(at.x), ay = int(node->getContentSize().height - at.y);
      inside +=
          ax >= 0 && ay >= 0 && ax < area.width() && ay < area.height() && (area.pixel(ax, ay) >> 24) > 0;
    }
  return drawn ? float(inside) / float(drawn) : 0;
}

// Every fruit on many seeds (the seed orders the pieces, and so how they tumble), from the bowl's
// arrival to rest in the jug: no piece leaves its bowl before the tip nor the screen after it, and
// at rest each piece lies at least 95 % on the drawn jug, not beside it on a wall the picture does
// not show.
TEST_F(JuiceBlendTest, EveryPieceOfEveryFruitStaysInItsBowlThenRestsInsideTheDrawnJug) {
  eng::Image jug;
  ASSERT_TRUE(jug.load(eng::FileUtils::get().fullPathForFilename("PNG/juice/2/jug.png")));
  const eng::Rect screenBox(0, 0, 640, 960);
  constexpr int kSeeds = 30;
  for (const std::string& fruit : JuiceFoodData::getAllFlavor()) {
    for (int seed = 1; seed <= kSeeds; ++seed) {
      SCOPED_TRACE(fruit + " seed " + std::to_string(seed));
      JuiceFoodData::setFlavor(fruit);
      std::srand(unsigned(seed));
      ASSERT_TRUE(open());
      tip("ice");
      run(B::kIcePourTime + kLeaving + kSlack);
      eng::Node* bowl = node("fruit");
      ASSERT_TRUE(bowl);
      std::vector<eng::Ptr<eng::Sprite>> pieces;
      for (eng::Node* child : bowl->getChildren())
        if (child->getPhysicsBody() && child->getName().rfind("fruit", 0) == 0)
          if (auto* sprite = dynamic_cast<eng::Sprite*>(child)) pieces.emplace_back(sprite);
      ASSERT_FALSE(pieces.empty());
      auto centre = [](eng::Node* n) { return n->convertToWorldSpace(n->getContentSize().toVec2() * 0.5f); };
      auto bowlBox = [bowl] {
        eng::Rect box = bowl->getBoundingBox();
        return eng::Rect(bowl->getParent()->convertToWorldSpace(box.origin), box.size);
      };
      int strays = 0;
      for (int frame = 0; frame < 84; ++frame) {  // the bowl flies in (1.4 s)
        step(1);
        for (auto& piece : pieces) strays += !bowlBox().containsPoint(centre(piece.get()));
      }
      EXPECT_EQ(strays, 0) << "piece frames outside the bowl while it flies in";
      // Where the drag leaves the bowl: its pouring pose over the jug.
      ASSERT_TRUE(pourOf("fruit")->getFrameStatus());
      pourOf("fruit")->getFrameStatus()->applayAnimation("pouring");
      tip("fruit");
      for (int frame = 0; frame < 8 * 60; ++frame) {  // fallen, the bowl gone, and settled
        step(1);
        for (auto& piece : pieces) strays += !screenBox.containsPoint(centre(piece.get()));
      }
      EXPECT_EQ(strays, 0) << "piece frames off the screen";
      eng::Node* cup = node("cup");
      for (auto& piece : pieces)
        EXPECT_GE(shareDrawnOn(piece.get(), cup, jug), 0.95f) << piece->getName() << " at rest";
      screen->removeFromParent();
      screen.reset();
      step(2);
      if (HasFailure()) return;  // one failing case tells enough
    }
  }
}

TEST_F(JuiceBlendTest, TheLidOnTheJugLiftsTheBlenderAndArmsTheButtonWithEverythingPaused) {
  ASSERT_TRUE(open());
  pourBoth();
  ASSERT_NE(screen->getLidDrag(), nullptr);
  const float blenderX = node("blender")->getPositionX();
  const float blenderY = node("blender")->getPositionY();
  dropLid();
  EXPECT_FALSE(screen->getLidDrag()->isEnabled());
  run(1.7f);
  EXPECT_NEAR(node("blender")->getPositionX(), blenderX, 0.5f);  // centred already: it only rises
  EXPECT_NEAR(node("blender")->getPositionY(), blenderY + 120, 0.5f);
  auto* btn = dynamic_cast<eng::Widget*>(node("btn"));
  EXPECT_TRUE(btn->isEnabled());
  ASSERT_NE(screen->getButtonTouch(), nullptr);
  EXPECT_TRUE(node("finger")->isVisible());
  ASSERT_FALSE(screen->getBlendNodes().empty());
  run(5);  // nothing advances while the button is not held
  EXPECT_FALSE(screen->isBlendEnded());
}

// The lid is let go with its middle on the jug's rim, a little above it, a little below it (inside
// the jug's top) or far beside the blender; or only tapped where it waits: the last two stay off.
TEST_F(JuiceBlendTest, ALidLetGoOnOrJustAboveTheRimGoesOn) {
  const struct {
    const char* name;
    float aboveRim;  // points above the drawn rim, in world space
    float right;     // points right of the jug's middle
    bool goesOn;
    bool tapped = false;
  } cases[] = {{"on the rim", 0, 0, true},
               {"just above", 30, 0, true},
               {"in the jug's top", -50, 0, true},
               {"on the rim's right end", 0, 100, true},
               {"beside the blender", 0, 400, false},
               {"tapped where it waits", 0, 0, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(open());
    pourBoth();
    ASSERT_NE(screen->getLidDrag(), nullptr);
    eng::Vec2 rim = world(node("jugRim"));  // the middle of the drawn rim
    eng::Node* lid = node("lid");
    eng::Vec2 grab = world(lid);
    // The drag moves the lid's anchor by the finger's way: it ends with the lid's middle there.
    if (c.tapped)
      tap(grab);
    else
      drag(grab, rim + eng::Vec2(c.right, c.aboveRim), 10);
    EXPECT_EQ(!screen->getLidDrag()->isEnabled(), c.goesOn);
    screen->removeFromParent();
    screen.reset();
    step(2);
  }
}

TEST_F(JuiceBlendTest, BlendingAdvancesOnlyWhileHeldAndEndsInThePouringScreen) {
  struct Case {
    const char* name;
    std::vector<float> holds;  // held, released, held, ... seconds
    bool ends;
  };
  const std::vector<Case> cases = {
      {"one long hold", {12.3f}, true},
      {"six, a pause, six", {6.1f, 4, 6.1f}, true},
      {"eleven seconds is not enough", {5.5f, 3, 5.5f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    ASSERT_TRUE(open());
    toBlending();
    for (size_t i = 0; i < c.holds.size(); ++i) {
      if (i % 2 == 0) press();
      run(c.holds[i]);
      if (i % 2 == 0 && !screen->isBlendEnded()) release();
    }
    run(0.2f);
    EXPECT_EQ(screen->isBlendEnded(), c.ends);
    if (!c.ends) continue;
    EXPECT_EQ(screen->getButtonTouch(), nullptr);
    EXPECT_EQ(screen->getBlenderSound(), -1);
    EXPECT_EQ(node("container")->getParent(), node("cup"));
    EXPECT_EQ(node("cup")->getLocalZOrder(), 10);
    run(B::kEndTime + B::kCelebrateTime + B::kPageTurnTime + kSlack);
    EXPECT_EQ(runningStep(), "JuiceFallLayer");
  }
}

TEST_F(JuiceBlendTest, AQuickReleaseKeepsTheBlenderRunningAndALongOneStopsIt) {
  ASSERT_TRUE(open());
  toBlending();
  press();
  run(1);
  EXPECT_NE(screen->getBlenderSound(), -1);
  release();
  run(0.5f);
  press();
  run(1);
  EXPECT_EQ(loops(JuiceBlenderLayer::kBlenderSound), 1);  // not restarted
  EXPECT_TRUE(audio_->callsOf("stopEffect").empty());
  release();
  run(1.1f);
  EXPECT_EQ(screen->getBlenderSound(), -1);
  EXPECT_FALSE(audio_->callsOf("stopEffect").empty());
  EXPECT_TRUE(node("finger")->isVisible());
  press();
  EXPECT_EQ(loops(JuiceBlenderLayer::kBlenderSound), 2);
}

TEST_F(JuiceBlendTest, TheIceMeltsOnItsOwnClockWhetherHeldOrNot) {
  ASSERT_TRUE(open());
  toBlending();
  eng::Node* ice = screen->getMeltingIce();
  ASSERT_NE(ice, nullptr);
  run(2.1f);
  EXPECT_EQ(ice->getOpacity(), 255);
  run(10);
  EXPECT_LT(ice->getOpacity(), 255);
  run(2);
  EXPECT_EQ(ice->getOpacity(), 0);
  EXPECT_FALSE(screen->isBlendEnded());
}

TEST_F(JuiceBlendTest, AnAdvertFreezesTheFallingPiecesUntilItCloses) {
  ASSERT_TRUE(open());
  tip("ice");
  run(B::kIcePourTime + kLeaving + kSlack);
  run(B::kFlyInTime + kSlack);
  tip("fruit");
  run(0.2f);
  eng::Node* piece = node("fruit0");
  ASSERT_NE(piece, nullptr);
  events().dispatchCustomEvent(AdLoadingLayerBase::ADS_SHOW);
  EXPECT_FALSE(piece->getPhysicsBody()->isEnabled());
  const eng::Vec2 frozen = piece->getPosition();
  run(1);
  EXPECT_EQ(piece->getPosition(), frozen);
  events().dispatchCustomEvent(AdLoadingLayerBase::ADS_CLOSE);
  EXPECT_TRUE(piece->getPhysicsBody()->isEnabled());
}

// The advert listeners are the screen's own: setting them up leaves the back key's listener on
// the same node in place.
TEST_F(JuiceBlendTest, TheBackKeyReachesTheScreenBesideItsAdvertListeners) {
  ASSERT_TRUE(open());
  int asked = 0;
  BaseStepLayer::keyBack = [&asked] {
    ++asked;
    return true;
  };
  events().dispatchKey(eng::KeyCode::Back, false);
  BaseStepLayer::keyBack = nullptr;
  EXPECT_EQ(asked, 1);
}

}  // namespace
