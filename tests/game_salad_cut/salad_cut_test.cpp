// The salad's cutting step and bowl-drop step on small scratch scenes (pictures from the built
// resources where ZORVIK_RESOURCES is set): what waits at creation, the cut points read from the
// knife poses, cutting one vegetable and the next with the knife keeping its place, the particular
// pieces of the sweet potato, radish and green onion, the end on the Next button or the bowl-drop
// screen, and the taps that pour each share into the bowl.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CMVisibleRect.h"
#include "Salad/SaladCutFruitLayer.h"
#include "Salad/SaladFoodData.h"
#include "Salad/SaladTouchFallLayer.h"
#include "audio/audio_engine.h"
#include "base/ptr.h"
#include "common/ads/AdLoadingLayerBase.h"
#include "common/component/CutComponent.h"
#include "common/component/DynClassInfo.h"
#include "common/component/DynObject.h"
#include "common/component/TouchNodeComponent.h"
#include "common/framework/BaseStepLayer.h"
#include "common/framework/StudioLayer.h"
#include "core/engine.h"
#include "core/scene.h"
#include "cut_fixture.h"
#include "events/event_dispatcher.h"
#include "platform/file_utils.h"
#include "render/sprite.h"
#include "render/sprite_frame_cache.h"
#include "render/texture_cache.h"
#include "ui/button.h"

namespace {

// The smallest main scene the cutting screen is given here: a root and an empty optionLayer. It is
// JSON text, although it is written to a .csb path.
const char* kMainScene =
    R"({"version": 1, "root": {"type": "node", "name": "root", "size": [640, 960], "children": [
  {"type": "node", "name": "optionLayer", "size": [640, 960]}]}})";

// A bowl with `inBowl` pieces before its front wall and a container of `portions` portions.
std::string fallScene(int inBowl, int portions) {
  std::string bowl, container;
  // Each piece ends in a comma because bowlUp follows in the same array. With no pieces the array
  // holds bowlUp alone and stays valid.
  for (int k = 0; k < inBowl; ++k)
    bowl += R"({"type": "node", "name": "piece)" + std::to_string(k) + R"(", "size": [10, 10]},)";
  // Nothing follows the portions, so the comma goes before each one except the first. Zero
  // portions give an empty array.
  for (int k = 0; k < portions; ++k)
    container += std::string(k ? "," : "") + R"({"type": "node", "name": "food)" + std::to_string(k) +
                 R"(", "size": [10, 10]})";
  // bowlUp is a child of the bowl like the pieces and comes last, so it counts when the children
  // are shared out: 7 pieces make 8 children.
  return R"({"version": 1, "root": {"type": "node", "name": "root", "size": [640, 960], "children": [
    {"type": "node", "name": "bowl_shadow", "size": [200, 40], "position": [320, 120]},
    {"type": "node", "name": "bowl", "size": [200, 100], "anchor": [0.5, 0.5], "position": [320, 250], "children": [)" +
         bowl + R"({"type": "node", "name": "bowlUp", "size": [200, 100]}]},
    {"type": "node", "name": "foodContainer", "size": [160, 120], "anchor": [0.5, 0.5], "position": [460, 700], "children": [)" +
         container + R"(]},
    {"type": "node", "name": "chick_2", "size": [40, 40], "position": [460, 700]},
    {"type": "node", "name": "finger", "visible": false}]}})";
}

using cut_test::cutScene;

using F = SaladTouchFallLayer;

// A test writes its scene files first and opens the screen afterwards. The choice lives in
// SaladFoodData rather than in the screen, so each helper that makes a screen sets it anew.
class SaladCutTest : public cut_test::CutScreenTest {
 protected:
  // The last cut made until the screen moves on: the pause, then the board leaves.
  static constexpr float kCutToNext =
      SaladCutFruitLayer::kNextDelay + SaladCutFruitLayer::kLeaveTime + kSlack;
  // The bowl-drop screen's entry until its bowl takes taps: the container follows the bowl in.
  static constexpr float kBowlReady = F::kContainerDelay + F::kBowlIn + kSlack;
  // A tap until its share of `pieces` has poured, one piece a step apart.
  static constexpr float pourOf(int pieces) { return F::kPourStart + F::kPourStep * (pieces - 1) + kSlack; }

  void SetUp() override {
    CutScreenTest::SetUp();
    write("studio/Salad/CutFruitLayer.csb", kMainScene);
  }

  // The name is the ingredient's own: "kiwi" gives cutLayer/Cutkiwi.csb, which the screen lists
  // without the studio/ prefix.
  void cutFile(const std::string& name, const std::string& text) {
    write("studio/Salad/cutLayer/Cut" + name + ".csb", text);
  }
  // Bowl-drop scenes share the folder but have no "Cut" before the name, so one ingredient could
  // have both files.
  void fallFile(const std::string& name, const std::string& text) {
    write("studio/Salad/cutLayer/" + name + ".csb", text);
  }

  // The choice must be stored before create(), since the list of scenes is already built when it
  // returns. The screen is not on a scene yet, so its entry has not begun.
  SaladCutFruitLayer* makeCut(const std::vector<std::string>& choice) {
    SaladFoodData::setChooseFlavors(choice);
    cut = SaladCutFruitLayer::create();
    return cut.get();
  }
  // Opens the cutting screen and runs it until the first knife is armed.
  SaladCutFruitLayer* openCut(const std::vector<std::string>& choice) {
    if (!makeCut(choice)) return nullptr;
    scene->addChild(cut.get());
    run(kKnifeArmed + kSlack);
    return cut.get();
  }
  // Unlike openCut, this lets no time pass: the caller sees the starting state, and must run
  // kBowlReady before tapping.
  SaladTouchFallLayer* openFall(const std::vector<std::string>& choice) {
    SaladFoodData::setChooseFlavors(choice);
    fall = SaladTouchFallLayer::create();
    if (fall) scene->addChild(fall.get());
    return fall.get();
  }
  // Needs a loaded vegetable scene. getFoodScene() is null when the file is absent, so the tests
  // for missing scenes do not call this.
  eng::Node* cutNode(const std::string& name) const { return cut->getFoodScene()->getNodeByName(name); }
  eng::Node* fallNode(const std::string& name) const { return fall->getFoodScene()->getNodeByName(name); }
  eng::Node* knife() const override { return cut->getKnife(); }
  void tap(eng::Vec2 at) {
    press(at);
    lift();
  }

  eng::Ptr<SaladCutFruitLayer> cut;
  eng::Ptr<SaladTouchFallLayer> fall;

 private:
};

// Looks at the screen between create() and its entry, so it needs no pictures and no clock.
TEST_F(SaladCutTest, AtCreationTheVegetableWaitsUnseenInItsOrder) {
  struct Case {
    int knifeScale;
    std::vector<int> pieceZ;
  };
  // A knife scale of -1 reverses the stacking. With four pieces, piece i lies at i for scale 1 and
  // at 4 - i for scale -1, so piece 0 goes from the bottom to the top.
  for (const Case& c : {Case{1, {0, 1, 2, 3}}, Case{-1, {4, 3, 2, 1}}}) {
    SCOPED_TRACE(c.knifeScale);
    cutFile("cucumber", cutScene(4, c.knifeScale));
    // The grape goes in whole, so it gets no cut path; the other two keep the order in which they
    // were chosen.
    ASSERT_TRUE(makeCut({"grape", "cucumber", "kiwi"}));
    EXPECT_EQ(cut->getCutPaths(),
              (std::vector<std::string>{"Salad/cutLayer/Cutcucumber.csb", "Salad/cutLayer/Cutkiwi.csb"}));
    EXPECT_EQ(cut->getStudioLayer()->getLocalZOrder(), 1);
    ASSERT_EQ(cut->getPieces().size(), 4u);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(cut->getPieces()[i]->getOpacity(), 0) << i;
      EXPECT_EQ(cut->getPieces()[i]->getLocalZOrder(), c.pieceZ[i]) << i;
    }
    // One above the highest piece order of either case (4), so the knife is in front whichever way
    // the pieces are stacked.
    EXPECT_EQ(knife()->getLocalZOrder(), 5);
    EXPECT_FALSE(knife()->isVisible());
    EXPECT_FALSE(cutNode("board")->isVisible());
    EXPECT_EQ(cut->getPrompt(), cutNode("finger"));
    ASSERT_TRUE(cut->getNextButton());
    EXPECT_FALSE(cut->getNextButton()->isVisible());
    EXPECT_EQ(cut->getNextButton()->getLocalZOrder(), 100);
    cut.reset();
  }
}

TEST_F(SaladCutTest, PiecesThenKnifeArriveAndThePosesGiveTheCutPoints) {
  if (!gameResources()) GTEST_SKIP() << "needs the built pictures and sounds (ZORVIK_RESOURCES)";
  struct Case {
    int pieces, cuts;
    size_t points;
  };
  // n pieces with every pose: n - 1 cuts; a missing pose shortens the list.
  for (const Case& c : {Case{4, 3, 6}, Case{3, 2, 4}, Case{4, 2, 4}}) {
    // Packs the case into one number for a failure message: 4 pieces with 3 cuts shows as 43.
    SCOPED_TRACE(c.pieces * 10 + c.cuts);
    cutFile("cucumber", cutScene(c.pieces, 1, c.cuts));
    // The recorded calls add up over the cases, so each case counts from its own starting value.
    const int flyIns = effects("sound/general/ingredients_fly_in.mp3");
    ASSERT_TRUE(openCut({"cucumber"}));
    EXPECT_TRUE(events().isEnabled());
    for (auto& piece : cut->getPieces()) EXPECT_EQ(piece->getOpacity(), 255);
    EXPECT_EQ(cut->getCutPoints().size(), c.points);
    // The size check above is an EXPECT and does not stop the test, so an empty list must not be
    // indexed.
    if (!cut->getCutPoints().empty()) {
      EXPECT_EQ(cut->getCutPoints()[0], eng::Vec2(400, 700));
    }
    ASSERT_TRUE(cut->getCutComponent());
    EXPECT_EQ(cut->getCutComponent()->getOwner(), knife());
    // A cut takes two points, its start and its end, and has one guide line: 6 points give 3
    // lines. This is an ASSERT because the lines below index the list.
    ASSERT_EQ(cut->getGuideLines().size(), c.points / 2);
    EXPECT_TRUE(cut->getGuideLines()[0]->isVisible());
    // Along the path of the blade's point (the knife's left end, 50 left of its centre), as long
    // as the 200-point cut, over every piece.
    eng::Sprite* line = cut->getGuideLines()[0].get();
    // The cut starts at y 700 and is 200 long, so the middle of its line is at y 600.
    EXPECT_TRUE(line->getPosition().fuzzyEquals({400 - 50, 600}, 0.01f));
    // The line's picture is stretched to the length of the cut, so the width only means something
    // when multiplied by the scale.
    EXPECT_NEAR(line->getContentSize().width * line->getScaleX(), 200, 0.01f);
    EXPECT_GT(line->getLocalZOrder(), cut->getPieces().back()->getLocalZOrder());
    EXPECT_TRUE(knife()->isVisible());
    EXPECT_EQ(knife()->getLocalZOrder(), 0);
    EXPECT_EQ(effects("sound/general/ingredients_fly_in.mp3"), flyIns + 3);  // board, pieces, knife
    cut.reset();
  }
}

TEST_F(SaladCutTest, CutsSpreadThePiecesAndTheNextVegetableFindsTheKnifeWhereItStopped) {
  if (!gameResources()) GTEST_SKIP() << "needs the built pictures and sounds (ZORVIK_RESOURCES)";
  cutFile("cucumber", cutScene(3));
  cutFile("kiwi", cutScene(3));
  ASSERT_TRUE(openCut({"cucumber", "kiwi"}));
  // Taken after the pieces have landed, so later differences come from the cuts alone.
  std::vector<float> x0;
  for (auto& piece : cut->getPieces()) x0.push_back(piece->getPositionX());
  cutSome(1);
  run(0.3f);
  // The first cut frees piece 0: it slides right by (3 - 1) * 20 - 20.
  EXPECT_NEAR(cut->getPieces()[0]->getPositionX(), x0[0] + 20, 0.5f);
  EXPECT_TRUE(cut->getGuideLines()[1]->isVisible());
  // The line of a finished cut leaves the scene but stays in the list, so the indexes of the other
  // lines do not shift.
  EXPECT_FALSE(cut->getGuideLines()[0]->getParent());
  cutSome(1);
  run(0.3f);
  // After the last cut the piece at the other end has moved 20 to the left, mirroring piece 0.
  EXPECT_NEAR(cut->getPieces()[2]->getPositionX(), x0[2] - 20, 0.5f);
  EXPECT_EQ(effects("sound/general/draw_success.mp3"), 1);
  EXPECT_FALSE(cut->getCutComponent()->isEnabled());
  // The piece count plus one, as at creation, where four pieces gave 5.
  EXPECT_EQ(knife()->getLocalZOrder(), 4);
  // Noted before the board leaves, to show that the change of vegetable does not move the knife.
  eng::Vec2 knifeAt = knife()->getPosition();
  const int flyIns = effects("sound/general/ingredients_fly_in.mp3");
  run(1.6f);
  // The list holds the current vegetable and those still to come, so a finished one drops out.
  ASSERT_EQ(cut->getCutPaths().size(), 1u);  // the kiwi is on the board now
  EXPECT_TRUE(knife()->isVisible());
  EXPECT_TRUE(knife()->getPosition().fuzzyEquals(knifeAt, 0.5f));
  run(kKnifeRearmed + SaladCutFruitLayer::kArmDelay + kSlack);
  // Only the pieces flew in; the knife moved to the first cut point instead.
  EXPECT_EQ(effects("sound/general/ingredients_fly_in.mp3"), flyIns + 1);
  EXPECT_TRUE(knife()->getPosition().fuzzyEquals({400, 700}, 0.5f));
  ASSERT_TRUE(cut->getCutComponent());
  EXPECT_TRUE(cut->getCutComponent()->isEnabled());
}

// With no whole ingredient chosen, the screen stays after the last cut and waits for Next. The tap
// does not change the screen itself: it sets loadingDoneCallback, and calling that leads on.
TEST_F(SaladCutTest, OnlyCutIngredientsEndOnTheNextButtonWhichLeadsOnOnce) {
  if (!gameResources()) GTEST_SKIP() << "needs the built pictures and sounds (ZORVIK_RESOURCES)";
  cutFile("cucumber", cutScene(2));
  ASSERT_TRUE(openCut({"cucumber"}));
  cutSome(1);
  run(kCutToNext);
  eng::Button* next = cut->getNextButton();
  ASSERT_TRUE(next);
  EXPECT_TRUE(next->isVisible());
  EXPECT_EQ(runningStep(), "SaladCutFruitLayer");
  EXPECT_FALSE(AdLoadingLayerBase::loadingDoneCallback);
  tap(next->getParent()->convertToWorldSpace(next->getPosition()));
  // The button goes dead on the first tap, so a second one cannot start the change again.
  EXPECT_FALSE(next->isEnabled());
  ASSERT_TRUE(AdLoadingLayerBase::loadingDoneCallback);
  // Called through a copy because the static callback is empty once the call is over; clearing a
  // std::function while it runs would destroy the code being executed.
  std::function<void()> done = AdLoadingLayerBase::loadingDoneCallback;
  done();
  EXPECT_FALSE(AdLoadingLayerBase::loadingDoneCallback);
  run(2.0f);
  EXPECT_EQ(runningStep(), "SaladAddIngredients");
}

// The cutting is the same as in the previous test, but the grape still has to go into the bowl, so
// the screen changes without a tap and Next stays hidden.
TEST_F(SaladCutTest, WithWholeIngredientsTheBowlDropScreenFollowsAtOnce) {
  if (!gameResources()) GTEST_SKIP() << "needs the built pictures and sounds (ZORVIK_RESOURCES)";
  cutFile("cucumber", cutScene(2));
  fallFile("grape", fallScene(4, 2));
  ASSERT_TRUE(openCut({"cucumber", "grape"}));
  cutSome(1);
  run(kCutToNext);
  EXPECT_FALSE(cut->getNextButton()->isVisible());
  EXPECT_EQ(runningStep(), "SaladTouchFallLayer");
}

TEST_F(SaladCutTest, SweetPotatoRadishAndGreenOnionHaveTheirOwnPieces) {
  if (!gameResources()) GTEST_SKIP() << "needs the built pictures and sounds (ZORVIK_RESOURCES)";
  {
    SCOPED_TRACE("sweetpotato");
    // Four strips, then two heaps that replace them; four cuts.
    cutFile("sweetpotato", cutScene(6, 1, 4, {4, 5}));
    ASSERT_TRUE(openCut({"sweetpotato"}));
    // Three cuts part the four strips. The third also hides them all and shows the first heap,
    // piece 4.
    cutSome(3);
    run(0.3f);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(cut->getPieces()[i]->isVisible()) << i;
    EXPECT_TRUE(cut->getPieces()[4]->isVisible());
    EXPECT_EQ(cut->getGuideLines()[3]->getLocalZOrder(), 20);
    // Above the last guide line's 20, so the knife is drawn over the line.
    EXPECT_EQ(knife()->getLocalZOrder(), 50);
    // The fourth cut works on the heap: piece 5 takes the place of piece 4.
    cutSome(1);
    run(0.3f);
    EXPECT_FALSE(cut->getPieces()[4]->isVisible());
    EXPECT_TRUE(cut->getPieces()[5]->isVisible());
    cut.reset();
  }
  {
    SCOPED_TRACE("radish");
    // Piece 0 is the whole radish; the first of the two cuts replaces it with pieces 1 and 2
    // together.
    cutFile("radish", cutScene(3, 1, 2, {1, 2}));
    ASSERT_TRUE(openCut({"radish"}));
    cutSome(1);
    run(0.3f);
    EXPECT_FALSE(cut->getPieces()[0]->isVisible());
    EXPECT_TRUE(cut->getPieces()[1]->isVisible());
    EXPECT_TRUE(cut->getPieces()[2]->isVisible());
    cut.reset();
  }
  {
    SCOPED_TRACE("greenonion");
    cutFile("greenonion", cutScene(2));
    ASSERT_TRUE(openCut({"greenonion"}));
    cutSome(1);
    run(0.1f);
    EXPECT_EQ(cut->getPieces()[1]->getOpacity(), 0);
    // With cascading off, the zero opacity stays on the piece itself and is not passed down to its
    // children.
    EXPECT_FALSE(cut->getPieces()[1]->isCascadeOpacityEnabled());
    EXPECT_EQ(cut->getPieces()[0]->getOpacity(), 255);
    cut.reset();
  }
}

TEST_F(SaladCutTest, MissingScenesLeaveAQuietScreen) {
  // No vegetable scene at all, one without pieces, a broken bowl-drop scene: nothing crashes, the
  // input stays on.
  ASSERT_TRUE(openCut({"nothing"}));
  EXPECT_FALSE(cut->getFoodScene());
  EXPECT_TRUE(events().isEnabled());
  cut.reset();
  // This scene loads but has only a board, with no pieces, knife or finger. Touch must still come
  // back.
  cutFile("kiwi", R"({"version": 1, "root": {"type": "node", "name": "root", "size": [640, 960], "children": [
    {"type": "node", "name": "board", "size": [100, 100]}]}})");
  ASSERT_TRUE(openCut({"kiwi"}));
  EXPECT_TRUE(cut->getPieces().empty());
  EXPECT_TRUE(events().isEnabled());
  cut.reset();
  // The file exists but is not valid JSON, a different failure from the absent file above.
  fallFile("grape", "{broken");
  ASSERT_TRUE(openFall({"grape"}));
  run(2);
  EXPECT_FALSE(fall->getFoodScene());
}

// No time has run since the screen was added, so this is the state before the bowl comes in.
TEST_F(SaladCutTest, BowlDropStartsWithOnlyTheFrontWallAndTheContainerHidden) {
  fallFile("grape", fallScene(5, 2));
  ASSERT_TRUE(openFall({"grape"}));
  EXPECT_FALSE(fallNode("foodContainer")->isVisible());
  EXPECT_TRUE(fallNode("bowlUp")->isVisible());
  EXPECT_FALSE(fallNode("piece0")->isVisible());
  // The shadow is hidden through its opacity, the container and pieces through their visible flag.
  EXPECT_EQ(fallNode("bowl_shadow")->getOpacity(), 0);
  EXPECT_EQ(fall->getTapCount(), 0);
  EXPECT_EQ(fall->getPrompt(), fallNode("finger"));
}

TEST_F(SaladCutTest, EachTapPoursOneShareAndTapsDuringAPourDoNothing) {
  if (!gameResources()) GTEST_SKIP() << "needs the built pictures and sounds (ZORVIK_RESOURCES)";
  // 8 children of the bowl (7 pieces and its front wall), 3 portions: shares of 2; piece 6 stays hidden.
  fallFile("grape", fallScene(7, 3));
  ASSERT_TRUE(openFall({"grape"}));
  run(kBowlReady);
  ASSERT_TRUE(fall->getTapComponent());
  EXPECT_EQ(fall->getPortionCount(), 3);
  EXPECT_TRUE(fallNode("finger")->isVisible());
  eng::Vec2 at = world(fallNode("foodContainer"));
  // Counts the visible pieces; bowlUp is left out because it is visible from the start.
  auto shown = [this] {
    int n = 0;
    for (eng::Node* child : fallNode("bowl")->getChildren())
      n += child->isVisible() && child->getName() != "bowlUp";
    return n;
  };
  for (int t = 0; t < 3; ++t) {
    SCOPED_TRACE(t);
    tap(at);
    EXPECT_EQ(effects("sound/add.mp3"), t + 1);
    // The tap component is off while a share pours, which is why the second tap below makes no
    // sound and adds no count.
    EXPECT_FALSE(fall->getTapComponent()->isEnabled());
    EXPECT_FALSE(fallNode("chick_2")->isVisible());
    tap(at);  // mid-pour
    EXPECT_EQ(effects("sound/add.mp3"), t + 1);
    run(pourOf(2));
    // Shares are 8 / 3 = 2 in whole numbers, so 2, 4 and then 6 pieces show.
    EXPECT_EQ(shown(), 2 * (t + 1));
    EXPECT_FALSE(fallNode("food" + std::to_string(t))->isVisible());
    EXPECT_EQ(fall->getTapCount(), t + 1);
    // Taps have to come back only while portions remain, so nothing is asked after the third.
    if (t < 2) {
      EXPECT_TRUE(fall->getTapComponent()->isEnabled());
    }
  }
  EXPECT_TRUE(fallNode("piece5")->isVisible());
  EXPECT_FALSE(fallNode("piece6")->isVisible());
  EXPECT_TRUE(fallNode("bowlUp")->isVisible());
}

TEST_F(SaladCutTest, TwoWholeIngredientsRunInTurnAndOnlyTheLastLeadsOn) {
  if (!gameResources()) GTEST_SKIP() << "needs the built pictures and sounds (ZORVIK_RESOURCES)";
  // Two pieces and the front wall over one portion make a share of 3, so a single tap empties the
  // container.
  fallFile("grape", fallScene(2, 1));
  fallFile("broccoli", fallScene(2, 1));
  ASSERT_TRUE(openFall({"grape", "broccoli"}));
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    run(kBowlReady);
    ASSERT_TRUE(fall->getTapComponent());
    tap(world(fallNode("foodContainer")));
    run(pourOf(3));  // one share: both pieces and the front wall
    // The count is 1 in both rounds, so it starts again for each ingredient.
    EXPECT_EQ(fall->getTapCount(), 1);
    run(F::kBowlGrow + F::kCelebrateTime + kSlack);
    if (round == 0) {
      EXPECT_EQ(runningStep(), "SaladTouchFallLayer");
      // The finished grape has left the list, and the same screen goes on with the broccoli.
      EXPECT_EQ(fall->getFallPaths(), std::vector<std::string>{"Salad/cutLayer/broccoli.csb"});
      // Time for the change to the second scene, before the next round waits for its bowl.
      run(0.8f);
    }
  }
  run(2.0f);
  EXPECT_EQ(runningStep(), "SaladAddIngredients");
}

}  // namespace
