// The salad dressing screen on its built scene: the pieces raining into the bowl, the four pours,
// the lemon, the pepper (progress only while shaking), Next, the stirring and the finish.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CMVisibleRect.h"
#include "FoodData.h"
#include "Salad/SaladAddIngredients.h"
#include "Salad/SaladFoodData.h"
#include "audio/audio_engine.h"
#include "base/ptr.h"
#include "built_game_files.h"
#include "common/component/DragFall.h"
#include "common/component/TouchMoveComponent.h"
#include "common/component/TouchNodeComponent.h"
#include "common/framework/BaseStepLayer.h"
#include "common/framework/IdleHint.h"
#include "core/engine.h"
#include "core/scene.h"
#include "events/event_dispatcher.h"
#include "particles/particle_system.h"
#include "physics/physics_body.h"
#include "physics/physics_world.h"
#include "platform/file_utils.h"
#include "raster/image.h"
#include "render/clipping_node.h"
#include "render/render_target.h"
#include "render/sprite.h"
#include "render/texture_cache.h"
#include "screen_fixture.h"
#include "ui/widget.h"

namespace {

using Names = std::vector<std::string>;

// --- the timing and choice rules, without a scene -------------------------------------------

TEST(SaladPieces, SixWavesOfFiveAFiftiethApart) {
  // Pieces of a wave are 0.05 s apart and waves start 0.4 s apart. Index 7 is place 2 of wave 1,
  // so 0.4 + 0.1 = 0.5 s; index 29 is place 4 of wave 5, so 2.0 + 0.2 = 2.2 s.
  struct Case {
    int index;
    float delay;
  };
  for (Case c : {Case{0, 0.f}, Case{1, 0.05f}, Case{4, 0.2f}, Case{5, 0.4f}, Case{7, 0.5f}, Case{29, 2.2f}})
    EXPECT_NEAR(SaladAddIngredients::pieceDelay(c.index), c.delay, 1e-5) << c.index;
}

TEST(SaladPieces, IngredientsTakeTurns) {
  const Names one = {"kiwi"};
  for (int i : {0, 13, 29}) EXPECT_EQ(SaladAddIngredients::pieceIngredient(i, one), "kiwi");
  // The picks repeat in order by index modulo their number: with fourteen, 14 and 28 come back to
  // entry 0 and 15 gives entry 1.
  const Names& all = SaladFoodData::getAllFlavor();
  for (int i : {0, 14, 28}) EXPECT_EQ(SaladAddIngredients::pieceIngredient(i, all), "banana") << i;
  EXPECT_EQ(SaladAddIngredients::pieceIngredient(15, all), "blueberry");
  // No picks give an empty name, so the function must not divide by the list's size before
  // checking it.
  EXPECT_EQ(SaladAddIngredients::pieceIngredient(3, {}), "");
}

TEST(SaladPieces, BodyRadiusIsAFifthOfTheDiagonalButAtLeast25) {
  // The minimum applies up to a diagonal of 125, where a fifth is exactly 25.
  EXPECT_FLOAT_EQ(SaladAddIngredients::pieceRadius(eng::Size(60, 80)), 25);   // 0.2 x 100 = 20
  EXPECT_FLOAT_EQ(SaladAddIngredients::pieceRadius(eng::Size(90, 120)), 30);  // 0.2 x 150
}

// --- the screen -------------------------------------------------------------------------------

using D = SaladAddIngredients;

class SaladDressTest : public screen_test::SceneWorldTest {
 protected:
  // The condiments fly in one after another, the last one arriving after all the gaps.
  static float condimentsIn() {
    return float(D::kCondiments.size() - 1) * D::kCondimentGap + D::kCondimentIn + kSlack;
  }
  void SetUp() override {
    const char* game = std::getenv("ZORVIK_RESOURCES");
    if (!game || !*game) GTEST_SKIP() << "needs the built scene (ZORVIK_RESOURCES)";
    files_.emplace(game);
    FoodData::setModuleName("Salad");

    audio = recordAudio();
    phoneFrame();
    scene = runEmptyScene(true);
  }

  int effects(const std::string& path) const {
    int n = 0;
    for (auto& call : audio->callsOf("playEffect"))
      n += call.path.size() >= path.size() &&
           call.path.compare(call.path.size() - path.size(), path.size(), path) == 0;
    return n;
  }

  SaladAddIngredients* open() {
    screen = SaladAddIngredients::create();
    if (!screen) return nullptr;
    scene->addChild(screen.get());
    step(2);
    return screen.get();
  }
  eng::Node* node(const std::string& name) const { return screen->getStudioLayer()->getNodeByName(name); }
  DragFall* pourOf(const std::string& name) const {
    eng::Node* n = node(name);
    return n ? dynamic_cast<DragFall*>(n->getComponent("DragFall")) : nullptr;
  }
  // Opens the screen and waits until the condiments have arrived (and the pieces lie still).
  SaladAddIngredients* openDressing() {
    if (!open()) return nullptr;
    run(D::kNextDelay + condimentsIn());
    return screen.get();
  }
  void pourAll() {
    for (const char* name : {"oil", "salt", "garlic", "basil"}) {
      DragFall* pour = pourOf(name);
      ASSERT_NE(pour, nullptr) << name;
      pour->pouring();
      run(6);
    }
  }
  void pressNext() {
    auto* next = dynamic_cast<eng::Widget*>(node("btn_next"));
    ASSERT_NE(next, nullptr);
    screen->touchEnd(next);
  }

  eng::Ptr<eng::Scene> scene;
  eng::Ptr<SaladAddIngredients> screen;
  eng::RecordingAudioBackend* audio = nullptr;
  std::optional<BuiltGameFiles> files_;

 private:
};

// The shared idle hint, as the salad's waits use it one after the other: it shows after 3 s
// without a touch, a touch hides it, and it comes back after the next quiet spell, also when the
// finger was lifted while a held animation kept the input back; each wait shows its own gesture.
TEST_F(SaladDressTest, TheIdleHintComesBackAfterEveryQuietSpellUntilStopped) {
  eng::Ptr<IdleHint> hint = IdleHint::create(IdleHint::Kind::Tilt);
  ASSERT_TRUE(hint);
  scene->addChild(hint.get());
  hint->wait({300, 600}, IdleHint::Kind::Shake);
  run(IdleHint::kQuietSeconds - kSlack);
  EXPECT_FALSE(hint->isShowing());
  run(2 * kSlack);
  ASSERT_TRUE(hint->isShowing());
  eng::Node* finger = hint->getHint();
  down({100, 100});
  EXPECT_FALSE(hint->isShowing());
  events().holdInput();  // a pour holds the input; the finger is lifted meanwhile
  up({100, 100});
  events().releaseInput();
  run(IdleHint::kQuietSeconds + kSlack);
  EXPECT_TRUE(hint->isShowing()) << "a finger lifted while the input was held counts as lifted";
  hint->waitToDrag({100, 700}, {320, 300}, IdleHint::Kind::Stir);
  EXPECT_FALSE(hint->isShowing());
  run(IdleHint::kQuietSeconds + kSlack);
  EXPECT_TRUE(hint->isShowing());
  EXPECT_EQ(hint->getHint(), finger) << "the finger stirs";
  hint->waitToTip(nullptr);  // nothing to tip: the wait goes on as it was
  hint->stop();
  run(4);
  EXPECT_FALSE(hint->isShowing());
}

TEST_F(SaladDressTest, StartsWithTheDressingHiddenAndNothingPoured) {
  // Not added to the scene, so nothing has started and these are the states set at creation.
  screen = SaladAddIngredients::create();
  ASSERT_TRUE(screen);
  for (const char* name :
       {"basil", "bowl", "bowlUp", "lenmon", "spoon1", "btn_next", "salt", "papper", "oil", "garlic"})
    EXPECT_FALSE(node(name)->isVisible()) << name;
  EXPECT_FALSE(screen->getPoured());
  EXPECT_EQ(screen->getBowlClipping(), nullptr);
}

TEST_F(SaladDressTest, ThirtyPiecesOfThePicksRainIntoTheBowlAndSettle) {
  SaladFoodData::setChooseFlavors(SaladFoodData::getAllFlavor());
  ASSERT_TRUE(open());
  // The clipping node must be absent at 1.2 s and present at 1.3 s, which pins down the moment the
  // pieces begin to fall.
  run(1.2f);
  EXPECT_EQ(screen->getBowlClipping(), nullptr);
  run(0.1f);
  eng::ClippingNode* clipping = screen->getBowlClipping();
  ASSERT_NE(clipping, nullptr);
  EXPECT_EQ(clipping->getParent(), node("mixLayer"));
  // A negative order draws it before its parent and before siblings of order 0 or more, so the
  // pieces lie underneath them.
  EXPECT_EQ(clipping->getLocalZOrder(), -1);
  EXPECT_EQ(effects("sound/Spill corn kernal.mp3"), 1);
  // The last piece comes 2.2 s after the first, so by now all thirty exist.
  run(2.3f);
  ASSERT_EQ(screen->getPieces().size(), 30u);
  const Names& all = SaladFoodData::getAllFlavor();
  for (int i : {0, 14, 28}) EXPECT_EQ(screen->getPieceNames()[i], "banana");
  EXPECT_EQ(screen->getPieceNames()[13], all[13]);
  for (auto& piece : screen->getPieces()) {
    eng::PhysicsBody* body = piece->getPhysicsBody();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->getCategoryBitmask(), 2u);
    EXPECT_EQ(body->getCollisionBitmask(), 56u | 2u);  // the wall, and the other pieces: they heap up
  }
  // They come to rest on the bowl wall instead of falling through it.
  run(4);
  eng::Node* bowl = node("bowl");
  // The bowl's corners are taken into world space, because the pieces have a different parent and
  // positions compare only there.
  float bowlBottom = bowl->convertToWorldSpace({0, 0}).y;
  float bowlLeft = bowl->convertToWorldSpace({0, 0}).x;
  float bowlRight = bowl->convertToWorldSpace(bowl->getContentSize().toVec2()).x;
  int inBowl = 0;
  for (auto& piece : screen->getPieces()) {
    eng::Vec2 at = piece->convertToWorldSpace(piece->getContentSize().toVec2() * 0.5f);
    inBowl += at.y > bowlBottom && at.x > bowlLeft && at.x < bowlRight;
  }
  EXPECT_GE(inBowl, 27);  // a hard bounce may throw one over the rim
}

// When the last condiment lands every body stops; a piece still rolling would stay halfway up the
// wall in the saved salad. So by then each piece lies still, inside the bowl, for any seed and mix.
TEST_F(SaladDressTest, EveryPieceLiesStillInTheBowlWhenTheBodiesStop) {
  struct Case {
    unsigned seed;
    Names picks;
  };
  const Names& all = SaladFoodData::getAllFlavor();
  std::vector<Case> cases;
  for (unsigned seed = 1; seed <= 12; ++seed) cases.push_back({seed, all});
  cases.push_back({3, {"lettuce"}});                         // the biggest pieces, thirty of them
  cases.push_back({4, {"blueberry", "broccoli", "grape"}});  // the whole ones only
  cases.push_back({5, {"banana", "kiwi", "radish"}});
  const float lastCondimentIn = D::kNextDelay + condimentsIn() - kSlack;
  for (const Case& c : cases) {
    SaladFoodData::setChooseFlavors(c.picks);
    std::srand(c.seed);
    ASSERT_TRUE(open());
    run(lastCondimentIn - 0.6f);
    ASSERT_EQ(screen->getPieces().size(), 30u);
    std::vector<eng::Vec2> before;
    for (auto& piece : screen->getPieces()) before.push_back(piece->getPosition());
    run(0.5f);
    eng::Node* bowl = node("bowl");
    eng::Rect inside(bowl->convertToWorldSpace({0, 0}), bowl->getContentSize());
    for (size_t i = 0; i < before.size(); ++i) {
      eng::Sprite* piece = screen->getPieces()[i].get();
      EXPECT_LT((piece->getPosition() - before[i]).length(), 0.5f)
          << "seed " << c.seed << ": piece " << i << " (" << screen->getPieceNames()[i] << ") still moving";
      eng::Vec2 centre = piece->convertToWorldSpace(piece->getContentSize().toVec2() * 0.5f);
      EXPECT_TRUE(inside.containsPoint(centre))
          << "seed " << c.seed << ": piece " << i << " outside the bowl";
    }
    run(0.2f);
    for (auto& piece : screen->getPieces()) EXPECT_FALSE(piece->getPhysicsBody()->isEnabled());
    screen->removeFromParent();
    screen.reset();
    step(2);
  }
}

TEST_F(SaladDressTest, OnePickFillsAllPiecesAndUnknownPicksGiveNone) {
  SaladFoodData::setChooseFlavors({"kiwi"});
  ASSERT_TRUE(open());
  run(4);
  ASSERT_EQ(screen->getPieces().size(), 30u);
  for (auto& name : screen->getPieceNames()) EXPECT_EQ(name, "kiwi");
  screen->removeFromParent();
  screen.reset();
  step(2);

  // The two picks alternate, so the fifteen even indices ask for the unknown one and the fifteen
  // odd ones give kiwi.
  SaladFoodData::setChooseFlavors({"nosuchleaf", "kiwi"});
  ASSERT_TRUE(open());
  run(4);
  EXPECT_EQ(screen->getPieces().size(), 15u);  // every other piece has no scene; the screen goes on
}

TEST_F(SaladDressTest, CondimentsArriveThenTheFingerShowsTheWayAndThePiecesFreeze) {
  ASSERT_TRUE(open());
  run(D::kNextDelay - kSlack);
  EXPECT_FALSE(node("btn_next")->isVisible());
  run(2 * kSlack);
  EXPECT_TRUE(node("btn_next")->isVisible());
  for (const char* name : {"oil", "salt", "garlic", "basil"}) {
    ASSERT_NE(pourOf(name), nullptr) << name;
    EXPECT_FALSE(pourOf(name)->isEnabled()) << name;
    EXPECT_TRUE(pourOf(name)->getNeedGravity()) << name;
  }
  run(condimentsIn());
  for (const char* name : {"oil", "salt", "garlic", "basil"}) EXPECT_TRUE(pourOf(name)->isEnabled()) << name;
  EXPECT_TRUE(screen->getPrompt()->isVisible());
  for (auto& piece : screen->getPieces()) EXPECT_FALSE(piece->getPhysicsBody()->isEnabled());
}

TEST_F(SaladDressTest, APourBlocksTouchUntilItsInBowlAnimationEnds) {
  ASSERT_TRUE(openDressing());
  eng::Node* inBowl = node("oilInbowl");
  ASSERT_FALSE(inBowl->isVisible());
  pourOf("oil")->pouring();
  step();
  EXPECT_TRUE(screen->getPoured());
  EXPECT_FALSE(events().isEnabled());
  run(5);  // 0.7 s, 2.2 s of the stream's end showing, 2.2 s of the oil spreading in the bowl
  EXPECT_EQ(screen->getFallCount(), 0);
  // The three parts add up to 5.1 s, so the count is still 0 at 5.0 s and must be 1 at 5.2 s.
  run(0.2f);
  EXPECT_EQ(screen->getFallCount(), 1);
  EXPECT_TRUE(inBowl->isVisible());
  EXPECT_EQ(inBowl->getOpacity(), 255);
  EXPECT_FLOAT_EQ(inBowl->getScale(), 1);
  run(0.7f);  // hidden after 0.6 s, which switches touch back on
  EXPECT_TRUE(events().isEnabled());
}

TEST_F(SaladDressTest, APourWithoutItsInBowlNodeEndsByItselfAfterTwoSeconds) {
  ASSERT_TRUE(openDressing());
  // With its name cleared the node can no longer be found, as if the scene did not have it.
  node("saltInbowl")->setName("");
  pourOf("salt")->pouring();
  // 1.9 s and 2.1 s bracket the two seconds, so the screen must neither end at once nor wait for
  // an animation that cannot come.
  run(1.9f);
  EXPECT_EQ(screen->getFallCount(), 0);
  run(0.2f);
  EXPECT_EQ(screen->getFallCount(), 1);
}

TEST_F(SaladDressTest, AfterTheFourPoursTheLemonTakesOneSqueezeThenThePepperComes) {
  ASSERT_TRUE(openDressing());
  pourAll();
  eng::Node* lemon = node("lenmon");
  ASSERT_TRUE(lemon->isVisible());
  run(1.3f);
  ASSERT_NE(screen->getLemonTap(), nullptr);
  auto* sprite = dynamic_cast<eng::Sprite*>(lemon);
  ASSERT_NE(sprite, nullptr);
  // The frame object is kept for comparison: the squeeze must swap the lemon's picture.
  const eng::SpriteFrame* whole = sprite->getSpriteFrame();
  tap(centreOf(lemon));
  EXPECT_FALSE(screen->getLemonTap()->isEnabled());
  EXPECT_FALSE(events().isEnabled());
  EXPECT_NE(sprite->getSpriteFrame(), whole);
  EXPECT_EQ(effects("sound/salad/squeeze.mp3"), 1);
  run(1.6f);
  EXPECT_TRUE(events().isEnabled());
  // Touch is back on by now, so it is the lemon's own disabled component that ignores this tap.
  tap(centreOf(lemon));  // already squeezed
  EXPECT_EQ(effects("sound/salad/squeeze.mp3"), 1);
  EXPECT_TRUE(node("papper")->isVisible());
}

TEST_F(SaladDressTest, ThePepperSpillsNothingUntilItIsShaken) {
  ASSERT_TRUE(openDressing());
  pourAll();
  run(1.3f);
  tap(centreOf(node("lenmon")));
  auto* grains = dynamic_cast<eng::ParticleSystem*>(node("papper")->getChildByName("particle"));
  ASSERT_NE(grains, nullptr);
  // Looks every 0.1 s over 3 s, so a short burst during the flight is noticed too, and the first
  // grain ends the case with its time.
  for (int i = 0; i < 30; ++i) {  // the squeeze, then the pepper's whole flight and a rest after it
    run(0.1f);
    ASSERT_EQ(grains->getParticleCount(), 0u) << "after " << (i + 1) * 0.1f << " s";
  }
}

TEST_F(SaladDressTest, ThePepperCountsOnlyShakingTimeThenTheSpoonComes) {
  ASSERT_TRUE(openDressing());
  pourAll();
  run(1.3f);
  tap(centreOf(node("lenmon")));
  run(D::kLemonTime + 1.2f);
  TouchMoveComponent* drag = screen->getPepperDrag();
  ASSERT_NE(drag, nullptr);
  eng::Node* pepper = node("papper");
  eng::Vec2 at = centreOf(pepper);
  auto shake = [&](float seconds) {
    events().touchBegan(2, at);
    step();
    for (int i = 0; i < int(seconds * 60); ++i) {
      events().touchMoved(2, at + eng::Vec2(i % 2 ? 30.f : -30.f, 0));
      step();
    }
  };
  shake(3);
  events().touchEnded(2, at);
  step();
  run(4);  // lifted: no progress
  EXPECT_FALSE(node("spoon1")->isVisible());
  shake(1);
  for (float dx : {0.f, 1.f}) {  // the finger comes to rest
    events().touchMoved(2, at + eng::Vec2(dx, 0));
    step();
  }
  run(3);  // held down but still: no progress after the resting delay
  EXPECT_FALSE(node("spoon1")->isVisible());
  shake(1.2f);
  events().touchEnded(2, at);
  step();
  EXPECT_FALSE(drag->isEnabled());
  run(0.8f);
  EXPECT_TRUE(node("spoon1")->isVisible());
}

TEST_F(SaladDressTest, NextBeforeAnyPourFinishesAtOnceWithoutTheSpoon) {
  FoodData::setModuleName("Sandwich");  // opened on its own, another dish may be current
  ASSERT_TRUE(openDressing());
  pressNext();
  EXPECT_FALSE(node("btn_next")->isVisible());
  EXPECT_FALSE(events().isEnabled());
  run(0.9f);
  EXPECT_TRUE(events().isEnabled());
  EXPECT_TRUE(screen->isFinishing());
  EXPECT_FALSE(node("spoon1")->isVisible());
  // The picture is named after the salad although Sandwich was current, so the screen must set the
  // module name itself.
  std::string writable = eng::FileUtils::get().getWritablePath();
  EXPECT_TRUE(eng::FileUtils::get().isFileExist(writable + "Salad.png"));
  EXPECT_FALSE(eng::FileUtils::get().isFileExist(writable + "Sandwich.png"));
}

TEST_F(SaladDressTest, NextBeforeTheCondimentsArriveKeepsThemAway) {
  ASSERT_TRUE(open());
  // Next is already there, but the condiments are still flying and would be enabled at about 8.1
  // s.
  run(5.6f);
  pressNext();
  // Reaches 8.6 s, past that moment, so disabled pours here mean that Next called the arrival off.
  run(3);
  for (const char* name : {"oil", "salt", "garlic", "basil"}) {
    ASSERT_NE(pourOf(name), nullptr);
    EXPECT_FALSE(pourOf(name)->isEnabled()) << name;
  }
  EXPECT_TRUE(screen->isFinishing());
  EXPECT_FALSE(node("spoon1")->isVisible());
}

TEST_F(SaladDressTest, NextAfterOnePourBringsTheSpoonAndSevenSecondsOfStirringFinish) {
  ASSERT_TRUE(openDressing());
  // One started pour is enough to change what Next does: with something in the bowl the spoon
  // comes instead of the finish.
  pourOf("garlic")->pouring();
  run(2);
  pressNext();
  run(0.9f);
  EXPECT_FALSE(screen->isFinishing());
  eng::Node* spoon = node("spoon1");
  EXPECT_TRUE(spoon->isVisible());
  run(1);
  TouchMoveComponent* move = screen->getSpoonMove();
  ASSERT_NE(move, nullptr);
  // Stirring outside the bowl makes no progress.
  eng::Vec2 start = centreOf(spoon);
  events().touchBegan(3, start);
  step();
  for (int i = 0; i < 240; ++i) {
    events().touchMoved(3, start + eng::Vec2(60.f + (i % 2) * 10, 300));
    step();
  }
  EXPECT_FALSE(screen->isFinishing());
  // In the bowl it counts; 7 s of it finish the salad.
  eng::Node* limit = node("spoonLImit");
  eng::Vec2 bowlCentre = centreOf(limit);
  // Where the loop above left the finger: its last index, 239, is odd, so the offset is 60 + 10.
  eng::Vec2 finger = start + eng::Vec2(60.f + 10, 300);
  // A point near the spoon's lower left, at 16 % of its width and 15 % of its height. The spoon
  // moves along with the finger, so shifting the finger by the distance from this point to the
  // bowl's centre brings the point there.
  eng::Vec2 probe = spoon->convertToWorldSpace(
      eng::Vec2(spoon->getContentSize().width * 0.16f, spoon->getContentSize().height * 0.15f));
  eng::Vec2 inside = finger + (bowlCentre - probe);
  // 450 frames, 7.5 s, half a second more than needed. The 20 to either side keep the spoon moving
  // while it stays over the bowl.
  for (int i = 0; i < 7.5 * 60; ++i) {
    events().touchMoved(3, inside + eng::Vec2(i % 2 ? 20.f : -20.f, 0));
    step();
  }
  events().touchEnded(3, bowlCentre);
  step();
  EXPECT_TRUE(screen->isFinishing());
  EXPECT_TRUE(eng::FileUtils::get().isFileExist(eng::FileUtils::get().getWritablePath() + "Salad.png"));
}

// The saved salad is what the player made: a full bowl (at least a quarter of the picture) with
// the poured dressing lying on it, not the pieces alone.
TEST_F(SaladDressTest, TheSavedSaladIsAFullBowlWithItsDressing) {
  SaladFoodData::setChooseFlavors(SaladFoodData::getAllFlavor());
  std::srand(5);
  ASSERT_TRUE(openDressing());
  pourAll();
  // The pieces alone, drawn as the picture is framed.
  eng::Ptr<eng::RenderTarget> piecesOnly = eng::RenderTarget::create(640, 472);
  ASSERT_TRUE(piecesOnly);
  eng::ClippingNode* clipping = screen->getBowlClipping();
  // The saved picture is framed with a shift of 50 in both directions, so the same shift makes the
  // two comparable pixel by pixel. It is undone before endAllStep, which would otherwise save the
  // pieces displaced.
  clipping->setPosition({50, 50});
  piecesOnly->drawNode(clipping);
  clipping->setPosition({0, 0});
  screen->endAllStep();
  eng::Image saved;
  ASSERT_TRUE(saved.load(eng::FileUtils::get().getWritablePath() + "Salad.png"));
  ASSERT_EQ(saved.width(), 640);
  ASSERT_EQ(saved.height(), 472);
  size_t opaque = 0;
  // The top byte of a pixel is its alpha; half or more counts as covered. A quarter of 640 x 472
  // is 75520 pixels.
  for (int y = 0; y < saved.height(); ++y)
    for (int x = 0; x < saved.width(); ++x) opaque += (saved.pixel(x, y) >> 24) >= 128;
  EXPECT_GE(double(opaque) / (640.0 * 472.0), 0.25);
  const eng::Image& pieces = piecesOnly->image();
  for (const char* name : {"oilInbowl", "saltInbowl", "garlicInbowl", "basilInbowl"}) {
    eng::Node* dressing = node(name);
    ASSERT_TRUE(dressing->isVisible()) << name;
    eng::Vec2 at = dressing->getPosition() + eng::Vec2(50, 50);  // layer space, framed
    // Image rows count from the top and node positions from the bottom, hence the flip: a dressing
    // at height 100 is framed at 150 and read from row 322.
    int x = int(at.x), y = 472 - int(at.y);
    // A pixel equal to the one in the pieces-only picture would mean that nothing was drawn over
    // it there.
    EXPECT_NE(saved.pixel(x, y), pieces.pixel(x, y)) << name << " is missing from the saved salad";
  }
}

TEST_F(SaladDressTest, AdvertsFreezeAndThawThePieces) {
  ASSERT_TRUE(open());
  run(3.5f);
  ASSERT_FALSE(screen->getPieces().empty());
  // Checked straight after the dispatch with no frame between, so the bodies must be switched
  // inside the event itself.
  events().dispatchCustomEvent("ADS_SHOW");
  for (auto& piece : screen->getPieces()) EXPECT_FALSE(piece->getPhysicsBody()->isEnabled());
  events().dispatchCustomEvent("ADS_CLOSE");
  for (auto& piece : screen->getPieces()) EXPECT_TRUE(piece->getPhysicsBody()->isEnabled());
}

}  // namespace

namespace {

TEST_F(SaladDressTest, WithoutItsSceneTheScreenStaysEmptyAndNothingBreaks) {
  // Set after SetUp, which still needs the built resources, so this case is skipped without them
  // like the others.
  eng::FileUtils::get().setSearchPaths({"studio/", "android/"});  // the scratch folder only
  ASSERT_TRUE(open());
  StudioLayer* layer = screen->getStudioLayer();
  EXPECT_TRUE(!layer || !layer->getNodeByName("bowl"));
  // Far beyond the times at which the pieces, Next and the condiments would appear, so each of
  // those steps has had to cope with the missing nodes.
  run(20);
  EXPECT_EQ(screen->getBowlClipping(), nullptr);
  EXPECT_TRUE(screen->getPieces().empty());
  EXPECT_TRUE(events().isEnabled());
}

}  // namespace
