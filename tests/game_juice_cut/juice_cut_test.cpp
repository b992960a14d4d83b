// The cutting step on small scratch scenes (and on the built ones where ZORVIK_RESOURCES is set):
// what shows at creation, the board, bowl, slices and knife arriving on the clock, the cuts and
// what each does, dragging slices into the bowl or back, several fruits one after the other, the
// end into the blender's physics scene, and fruit scenes without slices.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "CMVisibleRect.h"
#include "Juice/JuiceCutFruitLayer.h"
#include "Juice/JuiceFoodData.h"
#include "MainScene.h"
#include "audio/audio_engine.h"
#include "base/ptr.h"
#include "common/component/CutComponent.h"
#include "common/component/DynClassInfo.h"
#include "common/component/DynObject.h"
#include "common/component/TouchMoveComponent.h"
#include "common/framework/BaseStepLayer.h"
#include "common/framework/StudioLayer.h"
#include "core/engine.h"
#include "core/scene.h"
#include "cut_fixture.h"
#include "events/event_dispatcher.h"
#include "particleLayer.h"
#include "platform/file_utils.h"
#include "raster/image.h"
#include "render/sprite.h"
#include "render/sprite_frame_cache.h"
#include "render/texture.h"
#include "render/texture_cache.h"

namespace {

// Stands in for the blender screen while it is not built: a bare step screen under its name.
class BlenderStandIn : public BaseStepLayer {
 public:
  static DynObject* make() { return eng::createAutoreleased<BlenderStandIn>(); }
  DynClassInfo* getClassInfo() const override { return &info; }
  static DynClassInfo info;
};
// The entry carries the name "JuiceBlenderLayer", not the class's own, and getClassInfo() hands
// out this same entry. That is how the last-fruit test can expect "JuiceBlenderLayer" as the
// running step even when this bare screen is what opened.
DynClassInfo BlenderStandIn::info("JuiceBlenderLayer", &BlenderStandIn::make);

// The bowl is centred on (320, 200) and measures 200 x 100, so it covers x 220 to 420 and y 150 to
// 250. Tests that drop a slice beside it must aim outside that area. It has no landing places of
// its own; those come from bowlScene().
const char* kMainScene =
    R"({"version": 1, "root": {"type": "node", "name": "root", "size": [640, 960], "children": [
  {"type": "node", "name": "bowl_shadow", "size": [200, 40], "position": [320, 120]},
  {"type": "node", "name": "bowl", "size": [200, 100], "anchor": [0.5, 0.5], "position": [320, 200]},
  {"type": "node", "name": "optionLayer", "size": [640, 960]}]}})";

// A bowl with `fruits` x `slices` landing places food<m><i> before its front wall.
std::string bowlScene(int fruits, int slices) {
  // Each place ends in a comma because bowlUp follows them all, so the list is still valid JSON
  // with no slices at all. bowlScene(1, 4) gives food00 to food03 at x 40, 60, 80 and 100. The
  // names stay unambiguous only while both numbers have one digit.
  std::string places;
  for (int m = 0; m < fruits; ++m)
    for (int i = 0; i < slices; ++i)
      places += R"({"type": "node", "name": "food)" + std::to_string(m) + std::to_string(i) +
                R"(", "size": [20, 40], "anchor": [0.5, 0.5], "position": [)" + std::to_string(40 + 20 * i) +
                R"(, 60], "scale": 0.5, "rotation": 30},)";
  return R"({"version": 1, "root": {"type": "node", "name": "root", "size": [640, 960], "children": [
    {"type": "node", "name": "bowl", "size": [200, 100], "children": [)" +
         places + R"({"type": "node", "name": "bowlUp", "size": [200, 100]}]}]}})";
}

using cut_test::cutScene;
using cut_test::cutX;
using cut_test::kLineTop;

using C = JuiceCutFruitLayer;

class JuiceCutTest : public cut_test::CutScreenTest {
 protected:
  void SetUp() override {
    CutScreenTest::SetUp();
    DynObject::Register(&BlenderStandIn::info);  // the real blender wins when it is built
    write("studio/Juice/CutFruitLayer.csb", kMainScene);
  }

  // Scratch scenes for `flavor`: `slices` slices per fruit, a bowl for `fruits` fruits.
  void scratch(const std::string& flavor, int slices, int fruits, int knifeScale = 1) {
    // The two file names differ only by the "Cut" prefix: the first holds the fruit with its
    // slices and knife, the second the bowl with the landing places. Both get the same slice
    // count, so each slice i of fruit m has a place food<m><i>.
    write("studio/Juice/cutLayer/Cut" + flavor + ".csb", cutScene(slices, knifeScale));
    write("studio/Juice/cutLayer/" + flavor + ".csb", bowlScene(fruits, slices));
  }

  // The screen for `flavor`, made but not yet on the scene (its entry runs once it is added).
  JuiceCutFruitLayer* make(const std::string& flavor) {
    JuiceFoodData::setFlavor(flavor);
    screen = JuiceCutFruitLayer::create();
    return screen.get();
  }
  void enter() { scene->addChild(screen.get()); }
  // The screen for `flavor` on the running scene; `arrive` runs it until the knife is ready.
  JuiceCutFruitLayer* open(const std::string& flavor, bool arrive = true) {
    if (!make(flavor)) return nullptr;
    enter();
    if (arrive) run(kKnifeArmed + kSlack);
    return screen.get();
  }
  eng::Node* mainNode(const std::string& name) const { return screen->getStudioLayer()->getNodeByName(name); }
  eng::Node* fruitNode(const std::string& name) const { return screen->getFoodScene()->getNodeByName(name); }
  eng::Node* knife() const override { return screen->getKnife(); }

  // `to` is a world position, like the one the press uses. The drop is handled by the time this
  // returns, but the flight it starts needs run() to get anywhere.
  void drag(eng::Node* piece, eng::Vec2 to) {
    press(world(piece));
    moveFingerTo(to);
    lift();
  }

  // Holds the screen while it has no parent: between make() and enter(), and after
  // removeFromParent() in the tests that look at it once it has left.
  eng::Ptr<JuiceCutFruitLayer> screen;

 private:
};

TEST_F(JuiceCutTest, AtCreationTheFruitWaitsHiddenAndTheBowlHasItsLandingPlaces) {
  struct Case {
    int knifeScale;
    std::vector<int> pieceZ;
  };
  // A knife scale of -1 reverses the stacking of the slices: the first is then on top at 4 and the
  // last lowest at 1, instead of 0 rising to 3.
  for (const Case& c : {Case{1, {0, 1, 2, 3}}, Case{-1, {4, 3, 2, 1}}}) {
    SCOPED_TRACE(c.knifeScale);
    scratch("pear", 4, 1, c.knifeScale);
    ASSERT_TRUE(make("pear"));
    EXPECT_EQ(screen->getCutPaths(), std::vector<std::string>{"Juice/cutLayer/Cutpear.csb"});
    EXPECT_EQ(screen->getStudioLayer()->getLocalZOrder(), 1);
    ASSERT_EQ(screen->getPieces().size(), 4u);
    for (int i = 0; i < 4; ++i) {
      EXPECT_FALSE(screen->getPieces()[i]->isVisible()) << i;
      EXPECT_EQ(screen->getPieces()[i]->getLocalZOrder(), c.pieceZ[i]) << i;
    }
    // Above the highest slice in both cases, which is 3 or 4.
    EXPECT_EQ(knife()->getLocalZOrder(), 5);
    EXPECT_FALSE(knife()->isVisible());
    EXPECT_FALSE(fruitNode("board")->isVisible());
    EXPECT_FALSE(mainNode("bowl")->isVisible());
    // The shadow is hidden by its opacity rather than its visible flag, and the entry brings it to
    // 255.
    EXPECT_EQ(mainNode("bowl_shadow")->getOpacity(), 0);
    // The bowl scene's children now live in the main bowl; only the front wall shows.
    EXPECT_EQ(mainNode("bowlUp")->getParent(), mainNode("bowl"));
    EXPECT_TRUE(mainNode("bowlUp")->isVisible());
    EXPECT_EQ(mainNode("food03")->getParent(), mainNode("bowl"));
    EXPECT_FALSE(mainNode("food03")->isVisible());
    EXPECT_EQ(screen->getPrompt(), fruitNode("finger"));
    EXPECT_EQ(screen->getFruitNumber(), 0);
    // Lets this screen go before the next pass rewrites the scene files and creates another from
    // them.
    screen.reset();
  }
}

TEST_F(JuiceCutTest, BoardBowlSlicesAndKnifeArriveOnTheClockAndNoTouchCountsMeanwhile) {
  if (!gameResources()) GTEST_SKIP() << "needs the built pictures and sounds (ZORVIK_RESOURCES)";
  scratch("pear", 4, 1);
  ASSERT_TRUE(make("pear"));
  // The resting places are read before enter(), since the entry moves both nodes away and flies
  // them back to exactly these positions.
  eng::Vec2 boardAt = fruitNode("board")->getPosition(), bowlAt = mainNode("bowl")->getPosition();
  enter();
  step(2);
  EXPECT_EQ(effects("sound/general/ingredients_fly_in.mp3"), 1);
  EXPECT_TRUE(fruitNode("board")->isVisible());
  EXPECT_TRUE(mainNode("bowl")->isVisible());
  // The bowl is home by about 0.85 s; the board and the shadow are given until about 1.1 s.
  run(0.85f);
  EXPECT_TRUE(mainNode("bowl")->getPosition().fuzzyEquals(bowlAt, 0.5f));
  run(0.25f);
  EXPECT_EQ(mainNode("bowl_shadow")->getOpacity(), 255);
  EXPECT_TRUE(fruitNode("board")->getPosition().fuzzyEquals(boardAt, 0.5f));
  // The slices fly in with the input switched off.
  step(2);
  // The count adds up over the whole entry: 1 for the board and bowl, 2 with the slices, 3 with
  // the knife.
  EXPECT_EQ(effects("sound/general/ingredients_fly_in.mp3"), 2);
  for (auto& piece : screen->getPieces()) EXPECT_TRUE(piece->isVisible());
  EXPECT_FALSE(events().isEnabled());
  run(0.5f);
  EXPECT_TRUE(events().isEnabled());
  EXPECT_EQ(effects("sound/general/ingredients_fly_in.mp3"), 3);  // the knife flies in
  EXPECT_TRUE(knife()->isVisible());
  // Two points per cut, top then bottom, going from right to left. Four slices need three cuts,
  // hence six points at x 400, 360 and 320.
  std::vector<eng::Vec2> points = {{400, 700}, {400, 500}, {360, 700}, {360, 500}, {320, 700}, {320, 500}};
  EXPECT_EQ(screen->getCutPoints(), points);
  // The points are known while the knife is still flying, but it cannot cut until it has landed.
  EXPECT_FALSE(screen->getCutComponent());
  run(1.3f);
  EXPECT_TRUE(knife()->getPosition().fuzzyEquals({560, 300}, 0.5f));
  ASSERT_TRUE(screen->getCutComponent());
  EXPECT_EQ(screen->getCutComponent()->getOwner(), knife());
  ASSERT_EQ(screen->getGuideLines().size(), 3u);
  EXPECT_TRUE(screen->getGuideLines()[0]->isVisible());
  EXPECT_FALSE(screen->getGuideLines()[1]->isVisible());
  // The line sits at the middle of its cut, shifted by (-12, 9): between (400, 700) and (400, 500)
  // the middle is (400, 600), which gives (388, 609).
  EXPECT_TRUE(screen->getGuideLines()[0]->getPosition().fuzzyEquals({400 - 12, 600 + 9}, 0.01f));
  EXPECT_EQ(knife()->getLocalZOrder(), 0);
}

TEST_F(JuiceCutTest, EachCutMovesAGuideLineAndASliceAndTheLastSendsTheKnifeAway) {
  if (!gameResources()) GTEST_SKIP() << "needs the built pictures and sounds (ZORVIK_RESOURCES)";
  scratch("pear", 4, 1);
  ASSERT_TRUE(open("pear"));
  std::vector<float> x0;
  // Positions before any cut, because the shifts below are measured from where each slice started.
  for (auto& piece : screen->getPieces()) x0.push_back(piece->getPositionX());
  // A copy of the list, so lines[0] still means the first cut's line whatever the screen does with
  // its own list.
  auto lines = screen->getGuideLines();
  press(world(knife()));
  moveFingerTo({320, 600});
  run(0.1f);
  // Each stroke goes down by 220, a little more than the 200 between the top and bottom of a cut.
  moveFingerTo({320, 380});
  run(0.25f);
  EXPECT_FALSE(lines[0]->getParent());
  EXPECT_TRUE(lines[1]->isVisible());
  EXPECT_NEAR(screen->getPieces()[0]->getPositionX(), x0[0] + 40, 0.01f);  // 20 x (4 - 1 - 1)
  EXPECT_EQ(knife()->getLocalZOrder(), 1);
  lift();
  run(0.1f);
  press(world(knife()));
  moveFingerTo(world(knife()) + eng::Vec2(0, -220));
  run(0.25f);
  // The same rule with two cuts made: 20 x (4 - 1 - 2) = 20. The shift shrinks with each cut, so
  // the slices end up spread out evenly.
  EXPECT_NEAR(screen->getPieces()[1]->getPositionX(), x0[1] + 20, 0.01f);
  lift();
  run(0.1f);
  press(world(knife()));
  moveFingerTo(world(knife()) + eng::Vec2(0, -220));
  lift();
  // The third and last cut: the last slice moves left, a sparkle, the knife leaves.
  EXPECT_EQ(effects("sound/cut.mp3"), 3);
  EXPECT_EQ(effects("sound/general/draw_success.mp3"), 1);
  // The knife goes back above the slices to leave; it was at 0 when it became ready and at 1 after
  // the first cut.
  EXPECT_EQ(knife()->getLocalZOrder(), 5);
  run(0.25f);
  EXPECT_NEAR(screen->getPieces()[3]->getPositionX(), x0[3] - 20, 0.01f);
  // The third slice does not move, as 20 x (4 - 1 - 3) is 0; the last one steps 20 to the left
  // instead.
  EXPECT_NEAR(screen->getPieces()[2]->getPositionX(), x0[2], 0.01f);
  for (auto& line : lines) EXPECT_FALSE(line->getParent());
  // Slices cannot be dragged right after the last cut. They have their components 0.55 s after it,
  // which is why other tests run 0.6 s between cutting and dragging.
  EXPECT_FALSE(screen->getPieces()[0]->getComponent("TouchMoveComponent"));
  run(0.3f);
  for (auto& piece : screen->getPieces()) EXPECT_FALSE(piece->getComponents().empty());
  run(0.3f);
  EXPECT_GT(world(knife()).x, 640);
}

TEST_F(JuiceCutTest, ASliceDroppedBesideTheBowlGoesBackAndOneInsideJumpsOntoItsPlace) {
  if (!gameResources()) GTEST_SKIP() << "needs the built pictures and sounds (ZORVIK_RESOURCES)";
  scratch("pear", 4, 1);
  ASSERT_TRUE(open("pear"));
  cutSome(3);
  run(0.6f);
  eng::Node* piece = screen->getPieces()[1].get();
  eng::Vec2 home = piece->getPosition();
  drag(piece, {100, 850});
  run(0.3f);
  EXPECT_TRUE(piece->getPosition().fuzzyEquals(home, 0.5f));
  EXPECT_FALSE(mainNode("food01")->isVisible());

  eng::Ptr<eng::Node> keep(piece);
  drag(piece, world(mainNode("bowl")));
  EXPECT_FALSE(screen->getPrompt()->isVisible());
  run(C::kLandGap + 0.3f);
  EXPECT_EQ(effects("sound/general/ingredients_fly_in.mp3"), 4);  // after its delay
  EXPECT_TRUE(piece->getParent());
  run(0.35f);
  EXPECT_FALSE(piece->getParent());
  EXPECT_TRUE(mainNode("food01")->isVisible());
  EXPECT_FALSE(mainNode("food00")->isVisible());
  // The others can still be dragged back and forth.
  eng::Node* other = screen->getPieces()[0].get();
  drag(other, {100, 850});
  run(0.3f);
  EXPECT_FALSE(other->getComponents().empty());
}

TEST_F(JuiceCutTest, FourFruitsInARowEachFinishedByItsLastSliceInAndTheKnifeWaitingWhereItWas) {
  scratch("strawberry", 2, 4);
  ASSERT_TRUE(open("strawberry"));
  ASSERT_EQ(screen->getCutPaths().size(), 4u);
  for (int m = 0; m < 4; ++m) {
    SCOPED_TRACE(m);
    EXPECT_EQ(screen->getFruitNumber(), m);
    cutSome(1);
    run(0.9f);  // the knife has left
    eng::Vec2 knifeAt = knife()->getPosition();
    eng::Ptr<StudioLayer> before = screen->getFoodScene();
    // The highest slice first: the fruit waits for the other, which the child has not dragged yet.
    drag(screen->getPieces()[1].get(), world(mainNode("bowl")));
    run(C::kLandGap + C::kLandTime + kSlack);
    EXPECT_TRUE(mainNode("food" + std::to_string(m) + "1")->isVisible());
    EXPECT_FALSE(mainNode("food" + std::to_string(m) + "0")->isVisible());
    EXPECT_EQ(screen->getFoodScene(), before.get());
    EXPECT_EQ(screen->getFruitNumber(), m);
    drag(screen->getPieces()[0].get(), world(mainNode("bowl")));
    run(C::kLandTime + kSlack);
    EXPECT_TRUE(mainNode("food" + std::to_string(m) + "0")->isVisible());
    if (m == 3) break;
    EXPECT_NE(screen->getFoodScene(), before.get());
    EXPECT_FALSE(before->getParent());
    EXPECT_TRUE(knife()->isVisible());
    EXPECT_TRUE(knife()->getPosition().fuzzyEquals(knifeAt, 0.01f));  // off the right edge, where it went
    run(kKnifeRearmed + kSlack);
    EXPECT_TRUE(knife()->getPosition().fuzzyEquals({400, 700}, 0.5f));  // straight to the first cut
    run(0.1f);
  }
  EXPECT_TRUE(screen->getCutPaths().empty());
}

TEST_F(JuiceCutTest, TheLastFruitInTheBowlSendsTheBoardAwayAndTheBowlOnToTheBlender) {
  if (!gameResources()) GTEST_SKIP() << "needs the built pictures and sounds (ZORVIK_RESOURCES)";
  scratch("pear", 2, 1);
  ASSERT_TRUE(open("pear"));
  cutSome(1);
  run(0.6f);
  drag(screen->getPieces()[1].get(), world(mainNode("bowl")));
  drag(screen->getPieces()[0].get(), world(mainNode("bowl")));
  run(C::kLandTime + C::kBoardLeave + kSlack);
  EXPECT_LT(world(fruitNode("board")).x, 0);
  EXPECT_FALSE(mainNode("bowl_shadow")->isVisible());
  run(C::kBowlGrow + 0.05f);
  const float celebrating = now();
  EXPECT_NEAR(mainNode("bowl")->getScale(), C::kBowlScale, 0.01f);
  EXPECT_TRUE(mainNode("bowl")->getPosition().fuzzyEquals({320, 480}, 1));
  particleLayer* party = nullptr;
  for (eng::Node* child : screen->getChildren())
    if (auto* p = dynamic_cast<particleLayer*>(child)) party = p;
  ASSERT_TRUE(party);
  EXPECT_EQ(party->getLocalZOrder(), 10);
  runTo(celebrating + C::kCelebrateTime - 0.2f);
  EXPECT_EQ(runningStep(), "JuiceCutFruitLayer");                              // still celebrating
  runTo(celebrating + C::kCelebrateTime + MainScene::kPageTurnLong + kSlack);  // the page turned
  EXPECT_EQ(runningStep(), "JuiceBlenderLayer");
  ASSERT_TRUE(eng::Engine::get().getRunningScene());
  EXPECT_TRUE(eng::Engine::get().getRunningScene()->getPhysicsWorld());
}

TEST_F(JuiceCutTest, WithoutSlicesOrScenesNothingIsCutAndTheInputStaysOn) {
  // With no slices, the scene still has its board and knife, but the knife never appears and input
  // is never switched off.
  scratch("pear", 0, 1);
  ASSERT_TRUE(open("pear"));
  EXPECT_TRUE(screen->getPieces().empty());
  EXPECT_TRUE(events().isEnabled());
  EXPECT_FALSE(screen->getCutComponent());
  EXPECT_FALSE(knife()->isVisible());
  screen->removeFromParent();
  screen.reset();
  // No fruit scene and no bowl scene at all: an empty screen that does nothing.
  ASSERT_TRUE(open("nothing"));
  EXPECT_FALSE(screen->getFoodScene());
  EXPECT_TRUE(events().isEnabled());
  // A touch that ends on no widget must leave the screen as it is.
  screen->touchEnd(nullptr);
  run(1);
  EXPECT_EQ(runningStep(), "JuiceCutFruitLayer");
}

TEST_F(JuiceCutTest, AOneSliceFruitHasNoCutAndGoesStraightToTheBowl) {
  scratch("pear", 1, 1);
  ASSERT_TRUE(open("pear"));
  // Two points for each of n - 1 cuts gives none for one slice, so the slice can be dragged
  // without the knife ever being ready.
  EXPECT_TRUE(screen->getCutPoints().empty());
  EXPECT_FALSE(screen->getCutComponent());
  run(0.6f);
  eng::Node* piece = screen->getPieces()[0].get();
  eng::Ptr<eng::Node> keep(piece);
  drag(piece, world(mainNode("bowl")));
  run(0.7f);
  EXPECT_TRUE(mainNode("food00")->isVisible());
  EXPECT_FALSE(piece->getParent());
}

TEST_F(JuiceCutTest, LeavingWhileTheSlicesFlyInGivesTheInputBack) {
  scratch("pear", 4, 1);
  ASSERT_TRUE(open("pear", false));
  // 1.2 s falls inside the slices' flight, which starts after about 1.1 s and lasts 0.5 s. The
  // assertion makes sure input really is off before the screen leaves.
  run(1.2f);
  ASSERT_FALSE(events().isEnabled());
  // The fixture still holds the screen, so it is leaving the scene, not being destroyed, that
  // switches input on again.
  screen->removeFromParent();
  EXPECT_TRUE(events().isEnabled());
}

// Untouched for 3 s, a finger shows on the waiting knife and travels to the start of its next cut;
// a touch hides it, and after the first cut it shows the way to the second.
TEST_F(JuiceCutTest, AQuietKnifeGetsAFingerThatTravelsToItsNextCut) {
  scratch("pear", 3, 1);
  ASSERT_TRUE(open("pear"));
  IdleHint* hint = screen->getHint();
  ASSERT_TRUE(hint);
  auto fingertip = [hint] {
    return hint->getHint()->getParent()->convertToWorldSpace(hint->getHint()->getPosition());
  };
  run(2.8f);
  EXPECT_FALSE(hint->isShowing());
  run(0.4f);
  ASSERT_TRUE(hint->isShowing());
  run(1.0f);  // the way from the knife to the first cut's start
  EXPECT_LT(fingertip().distance({cutX(0), kLineTop}), 15) << fingertip().x << "," << fingertip().y;
  press(world(knife()));
  EXPECT_FALSE(hint->isShowing());
  moveFingerTo({320, 600});
  run(0.1f);
  moveFingerTo({320, 380});
  lift();
  run(3.4f + 1.0f);
  ASSERT_TRUE(hint->isShowing());
  EXPECT_LT(fingertip().distance({cutX(1), kLineTop}), 15) << fingertip().x << "," << fingertip().y;
}

// Drawn pixels (alpha of one half or more) of a slice's picture.
int drawnPixels(eng::Node* slice) {
  auto* pic = dynamic_cast<eng::Sprite*>(slice->getChildByName("pic"));
  if (!pic || !pic->getTexture()) return 0;
  const eng::Image& image = pic->getTexture()->image();
  const eng::Rect& rect = pic->getTextureRect();
  int n = 0;
  for (int y = int(rect.minY()); y < int(rect.maxY()); ++y)
    for (int x = int(rect.minX()); x < int(rect.maxX()); ++x) n += (image.pixel(x, y) >> 24) >= 128;
  return n;
}

// Each fruit's scenes, and each slice real flesh: none much smaller than its share of the fruit
// (a leaf and a sliver of rind was a whole slice of an off-centre picture cut in equal columns).
TEST_F(JuiceCutTest, EveryCutFruitHasItsBuiltScenes) {
  if (!gameResources()) GTEST_SKIP() << "needs the built scenes (ZORVIK_RESOURCES)";
  eng::FileUtils& files = eng::FileUtils::get();
  std::vector<std::string> paths = files.getSearchPaths();
  paths.erase(paths.begin());
  files.setSearchPaths(paths);
  for (const std::string& fruit : JuiceFoodData::getAllFlavor()) {
    if (fruit == "blueberry" || fruit == "grape") continue;
    SCOPED_TRACE(fruit);
    ASSERT_TRUE(open(fruit));
    JuiceFoodData::setFlavor(fruit);
    size_t n = screen->getPieces().size();
    EXPECT_GE(n, 2u);
    EXPECT_EQ(screen->getCutPoints().size(), 2 * (n - 1));
    int fruits = int(JuiceFoodData::getCutPath().size());
    for (int m = 0; m < fruits; ++m)
      for (size_t i = 0; i < n; ++i)
        EXPECT_TRUE(mainNode("food" + std::to_string(m) + std::to_string(i))) << m << i;
    // The knife rests off the board and its cuts lie on it.
    eng::Rect board = fruitNode("board")->getBoundingBox();
    EXPECT_FALSE(board.containsPoint(knife()->getPosition()));
    for (eng::Vec2 p : screen->getCutPoints()) EXPECT_TRUE(board.containsPoint(p)) << p.x << "," << p.y;
    int whole = 0;
    for (auto& slice : screen->getPieces()) whole += drawnPixels(slice.get());
    for (auto& slice : screen->getPieces())
      EXPECT_GE(drawnPixels(slice.get()), 0.6 * whole / double(n)) << slice->getName();
    screen->removeFromParent();
    screen.reset();
  }
}

}  // namespace
