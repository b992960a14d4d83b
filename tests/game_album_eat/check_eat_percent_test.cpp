// The eaten fraction of several nodes, measured at the check interval against a reference.
#include <gtest/gtest.h>

#include <vector>

#include "common/toolkit/CheckEatPercent.h"
#include "eat_fixture.h"
#include "render/sprite.h"

namespace {

using eat_test::EatTest;

// Measures known pictures with a CheckEatPercent component and compares its pixel counts and
// reported fractions with values worked out by hand. SetUp hangs one disabled checker on `screen`
// in a running scene, and `reports` collects what its callback receives. A test lists its nodes,
// enables the checker and moves the virtual clock with run(). The first measurement becomes the
// reference and is not reported; later ones report 1 - current / reference. Counts include a
// starting one, so 1000 coloured pixels read as 1001.
class CheckEatPercentTest : public EatTest {
 protected:
  void SetUp() override {
    EatTest::SetUp();
    writePicture("android/test/p1000.png", 40, 25);  // 1000 coloured pixels
    writePicture("android/test/p400.png", 20, 20);   // 400
    writePicture("android/test/p100.png", 10, 10);   // 100
    screen = eng::Node::create();
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(screen);
    runScene(scene);
    checker = CheckEatPercent::create();
    ASSERT_NE(checker, nullptr);
    // Despite the name this is the interval in seconds: enabled at 0, the checker measures at 0.5,
    // 1.0, 1.5 and so on.
    checker->setCheckPercent(0.5f);
    checker->setRenderSize(eng::Size(200, 200));
    checker->setEnabled(false);
    ASSERT_TRUE(screen->addComponent(checker));
    checker->eatCallback = [this](float eaten) { reports.push_back(eaten); };
  }
  // Anchored at its lower left corner, so x and y give the first covered pixel: p100 at 150, 150
  // ends at 160, inside the 200 x 200 render area.
  eng::Sprite* food(const char* path, float x, float y) {
    eng::Sprite* s = eng::Sprite::create(path);
    EXPECT_NE(s, nullptr) << path;
    s->setAnchorPoint(eng::Vec2(0, 0));
    s->setPosition(x, y);
    screen->addChild(s);
    return s;
  }

  eng::Node* screen = nullptr;
  CheckEatPercent* checker = nullptr;
  std::vector<float> reports;
};

// An empty 2 x 2 picture counts 1 and a filled one 1 + 4 = 5. A measured count is thus never 0,
// which leaves 0 to mean that no reference was taken yet.
TEST(CheckEatCount, StartsAtOne) {
  eng::Image picture(2, 2);
  EXPECT_EQ(CheckEatPercent::calcute(picture), 1u);
  picture.clear(10, 200, 30, 255);
  EXPECT_EQ(CheckEatPercent::calcute(picture), 5u);
}

TEST_F(CheckEatPercentTest, DefaultsAndTheNodeList) {
  CheckEatPercent* fresh = CheckEatPercent::create();
  ASSERT_NE(fresh, nullptr);
  EXPECT_FLOAT_EQ(fresh->getCheckPercent(), 2.0f);
  EXPECT_EQ(fresh->getRenderSize(), eng::Engine::get().getVisibleSize());
  EXPECT_TRUE(fresh->isEnabled());
  EXPECT_EQ(fresh->getName(), "CheckEatPercent");

  eng::Node* a = eng::Node::create();
  eng::Node* b = eng::Node::create();
  checker->addCheckNode(nullptr);
  checker->addCheckNode(a);
  checker->addCheckNode(b);
  ASSERT_EQ(checker->getCheckNodes().size(), 2u);
  // Read after the node was added, so the count includes the list's own hold and must drop by
  // exactly one.
  unsigned before = a->referenceCount();
  // With two nodes the valid indexes are 0 and 1; these lie just below, just past and far past
  // them, and must change nothing.
  for (int i : {-1, 2, 99}) checker->deletNode(i);
  EXPECT_EQ(checker->getCheckNodes().size(), 2u);
  checker->deletNode(0);
  ASSERT_EQ(checker->getCheckNodes().size(), 1u);
  EXPECT_EQ(checker->getCheckNodes()[0].get(), b);
  EXPECT_EQ(a->referenceCount(), before - 1) << "the list lets go of the node";
}

TEST_F(CheckEatPercentTest, ReferenceOneIntervalAfterEnablingThenReports) {
  eng::Sprite* whole = food("test/p1000.png", 10, 10);
  checker->addCheckNode(whole);
  run(2.0f);
  EXPECT_EQ(checker->getFullCount(), 0u) << "nothing is measured while disabled";
  checker->setEnabled(true);
  run(0.45f);
  EXPECT_EQ(checker->getFullCount(), 0u);
  run(0.1f);
  EXPECT_EQ(checker->getFullCount(), 1001u) << "reference at 0.5 s";
  EXPECT_TRUE(reports.empty());
  // Most of it eaten: 400 coloured pixels left.
  whole->setTexture("test/p400.png");
  // The clock stands at 1.05 s here, past the second measurement at 1.0 s; the last run below
  // reaches 2.05 s and adds those at 1.5 and 2.0 s.
  run(0.5f);
  ASSERT_EQ(reports.size(), 1u);
  // 1 - 401 / 1001 is 0.5994, not 0.6, because both counts carry the extra one.
  EXPECT_NEAR(reports[0], 1.0 - 401.0 / 1001.0, 1e-6);
  EXPECT_NEAR(reports[0], 0.599, 1e-3);
  run(1.0f);
  EXPECT_EQ(reports.size(), 3u);
}

TEST_F(CheckEatPercentTest, NodesAreDrawnTogetherInTheirOwnPlaces) {
  checker->addCheckNode(food("test/p1000.png", 0, 0));
  // Kept clear of the others on purpose: drawn at the origin, this 20 x 20 picture would vanish
  // inside the 40 x 25 one and the total would fall short.
  checker->addCheckNode(food("test/p400.png", 100, 100));
  checker->addCheckNode(food("test/p100.png", 150, 150));
  checker->checkSchedle(0);  // enabled or not, a direct call while disabled is skipped
  EXPECT_EQ(checker->getFullCount(), 0u);
  checker->setEnabled(true);
  checker->checkSchedle(0);
  EXPECT_EQ(checker->getFullCount(), 1u + 1000u + 400u + 100u);
}

// Dishes in holders of different scales (the tray) count by the area they cover on screen.
TEST_F(CheckEatPercentTest, OnScreenEachNodeCountsByItsAreaOnScreen) {
  const struct {
    float scale;
    // The area grows with the square of the scale: 400 x 0.5 x 0.5 = 100, and 400 x 2 x 2 = 1600.
    unsigned counted;  // p400 in a holder of that scale, beside p1000 at full size
  } table[] = {{0.5f, 100}, {1.f, 400}, {2.f, 1600}};
  for (auto c : table) {
    SCOPED_TRACE(c.scale);
    CheckEatPercent* fresh = CheckEatPercent::create();
    fresh->setRenderSize(eng::Size(200, 200));
    fresh->setOnScreen(true);
    eng::Node* holder = eng::Node::create();
    holder->setPosition(100, 100);
    holder->setScale(c.scale);
    screen->addChild(holder);
    eng::Sprite* small = eng::Sprite::create("test/p400.png");
    small->setAnchorPoint(eng::Vec2(0, 0));
    holder->addChild(small);
    fresh->addCheckNode(food("test/p1000.png", 0, 0));  // at its own origin, as the small one is
    fresh->addCheckNode(small);
    ASSERT_TRUE(holder->addComponent(fresh));
    // A new checker starts enabled, so a direct call measures at once without waiting for the
    // interval.
    fresh->checkSchedle(0);
    // Drawn at its own transform it would count 400 whatever its holder.
    EXPECT_EQ(fresh->getFullCount(), 1u + 1000u + c.counted);
    // Takes this round's checker and small picture away. The p1000 sprite stays on `screen`, but
    // only listed nodes count, so the next round is not affected.
    holder->removeFromParent();
  }
}

TEST_F(CheckEatPercentTest, DisablingStopsReportsAtOnceAndEnablingContinuesAgainstTheSameReference) {
  eng::Sprite* whole = food("test/p1000.png", 10, 10);
  checker->addCheckNode(whole);
  checker->setEnabled(true);
  run(0.5f);
  ASSERT_EQ(checker->getFullCount(), 1001u);
  whole->setTexture("test/p400.png");
  run(0.5f);
  ASSERT_EQ(reports.size(), 1u);
  checker->setEnabled(false);
  EXPECT_FALSE(checker->isChecking());
  run(3.0f);
  EXPECT_EQ(reports.size(), 1u);
  checker->setEnabled(true);
  run(0.5f);
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_NEAR(reports[1], 1.0 - 401.0 / 1001.0, 1e-6) << "same reference";
  // reset(): the next measurement becomes the reference.
  checker->reset();
  run(0.5f);
  EXPECT_EQ(checker->getFullCount(), 401u);
  EXPECT_EQ(reports.size(), 2u);
  run(0.5f);
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_NEAR(reports[2], 0.0, 1e-6);
}

TEST_F(CheckEatPercentTest, NothingToMeasureOrNoCallbackIsHarmless) {
  checker->setEnabled(true);
  run(1.0f);
  EXPECT_EQ(checker->getFullCount(), 0u) << "no nodes: skipped";
  checker->eatCallback = nullptr;
  checker->addCheckNode(food("test/p100.png", 0, 0));
  // Two intervals: the first takes the reference, the second would report and must cope with the
  // empty callback while still storing the current count.
  run(1.0f);
  EXPECT_EQ(checker->getFullCount(), 101u);
  EXPECT_EQ(checker->getCurrentCount(), 101u);
}

TEST_F(CheckEatPercentTest, LeavingTheSceneStopsItAndEnteringStartsItAgain) {
  checker->addCheckNode(food("test/p400.png", 0, 0));
  checker->setEnabled(true);
  run(0.5f);
  ASSERT_EQ(checker->getFullCount(), 401u);
  // Holds the node while it has no parent; otherwise the removal could destroy it together with
  // its checker.
  eng::Ptr<eng::Node> keep(screen);
  eng::Node* parent = screen->getParent();
  screen->removeFromParent(false);
  EXPECT_FALSE(checker->isChecking());
  run(2.0f);
  EXPECT_TRUE(reports.empty());
  parent->addChild(screen);
  EXPECT_TRUE(checker->isChecking());
  run(0.5f);
  // One interval gives a report straight away, so the reference of 401 survived leaving the scene.
  EXPECT_EQ(reports.size(), 1u);
}

TEST_F(CheckEatPercentTest, TheScreenMayClearTheCallbackAndDropTheCheckerFromInsideIt) {
  checker->addCheckNode(food("test/p400.png", 0, 0));
  int calls = 0;
  checker->eatCallback = [this, &calls](float) {
    ++calls;
    // Empties the stored function while its body is still running, and the next line still reads
    // the captured `this`, so the checker has to keep the running callback alive until it returns.
    checker->eatCallback = nullptr;
    screen->removeComponent(checker);  // the last reference goes with it
  };
  checker->setEnabled(true);
  run(2.0f);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(screen->getComponent("CheckEatPercent"), nullptr);
}

}  // namespace
