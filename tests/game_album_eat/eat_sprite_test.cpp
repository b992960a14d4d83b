// Bite-by-bite eating: the bite holes with their darker rim, which taps are taken, and the
// eat sprite measuring itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "common/toolkit/EatSprite.h"
#include "eat_fixture.h"
#include "particles/particle_system.h"
#include "render/frame_renderer.h"
#include "render/sprite.h"

namespace {

using eat_test::EatTest;

// Sends touches to an eat sprite and checks the holes, sounds, callbacks and pixel counts that
// follow. The food is drawn through a clip whose stencil holds the bites, above a shaded copy
// clipped by smaller bites, so a rim of the copy shows around each hole. A test usually calls
// build(), taps at points mapped by world(), then reads the bite layers or the recorded audio
// calls. Measuring has an order: the first checkEatStatus() stores the reference count, and later
// ones report what has gone since. The helpers share the field eat, which has to be set before
// bites() or world() is called.
class EatSpriteTest : public EatTest {
 protected:
  // The files have to exist before build() loads them. They are written under android/, but the
  // tests name them without that folder.
  void SetUp() override {
    EatTest::SetUp();
    writePicture("android/test/food.png", 100, 100);
    // A solid 20 x 20 square, so a bite at scale 1 reaches 10 points each way from its centre and
    // the pixel counts below can be worked out exactly.
    writePicture("android/test/bite.png", 20, 20, 255, 255, 255);
    writeResource("android/test/bite.mp3", "not really a sound; the recording back end takes it");
  }

  // A running scene holding `holder` (at 100, 200) with an eat sprite inside: one 100 x 100 food
  // picture whose lower-left corner sits at (200, 300) in the eat sprite.
  EatSprite* build(bool checkEnabled = false) {
    eng::Scene* scene = eng::Scene::create();
    holder = eng::Node::create();
    // The offset keeps sprite space and world space apart: with the eat sprite at the holder's
    // origin, (250, 350) in the sprite is (350, 550) in the world. A test that mixed up the two
    // would miss the food.
    holder->setPosition(100, 200);
    scene->addChild(holder);
    eat = eng::createAutoreleased<EatSprite>();
    // EXPECT rather than ASSERT, because the fatal form returns without a value and does not
    // compile in a function that returns a pointer.
    EXPECT_TRUE(eat);
    eat->bitePicture = "test/bite.png";
    eat->biteSound = "test/bite.mp3";
    // Set before the sprite joins the holder and the scene runs, since periodic checking starts on
    // entering.
    eat->setCheckEnable(checkEnabled);
    eng::Sprite* food = eng::Sprite::create("test/food.png");
    EXPECT_NE(food, nullptr);
    food->setAnchorPoint(eng::Vec2(0, 0));
    food->setPosition(200, 300);
    eat->addSprite(food);
    // Has to follow addSprite(): the shaded copies are made from the foods already added.
    eat->CloneSprite();
    holder->addChild(eat);
    runScene(scene);
    return eat;
  }
  // World point of a point in the eat sprite's space.
  eng::Vec2 world(float x, float y) const { return eat->convertToWorldSpace(eng::Vec2(x, y)); }
  // Counts the holes in the upper layer only; each bite with a usable picture also puts a smaller
  // one in the lower layer.
  size_t bites() const { return eat->getUpperBiteLayer()->getChildrenCount(); }
  size_t biteSounds() const { return audio->callsOf("playEffect").size(); }

  // Plain pointers that own nothing: the scene tree keeps both nodes alive, and they stay null
  // until a test sets them.
  eng::Node* holder = nullptr;
  EatSprite* eat = nullptr;
};

// Pins the rule for a single pixel on both sides of the limit: alpha 11 counts and alpha 10 does
// not, while one colour channel at 1 is enough to be more than black.
TEST(EatCount, CountsVisiblyColouredPixelsOnly) {
  struct Case {
    uint8_t r, g, b, a;
    unsigned counted;
  };
  // Stored bytes as read back: alpha must exceed 10, and black does not count at any alpha.
  const std::vector<Case> cases = {{200, 10, 10, 255, 1}, {1, 0, 0, 11, 1},  {0, 0, 1, 255, 1},
                                   {9, 9, 9, 10, 0},      {0, 0, 0, 255, 0}, {0, 0, 0, 0, 0}};
  for (const Case& c : cases) {
    // Three equal pixels in a row, so the result has to be 3 or 0; a count that stopped after the
    // first pixel would give 1.
    eng::Image picture(3, 1);
    for (int x = 0; x < 3; ++x) {
      uint8_t* p = picture.row(0) + x * 4;
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
    SCOPED_TRACE(testing::Message() << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a));
    EXPECT_EQ(EatSprite::calcute(picture), 3 * c.counted);
  }
  // A picture without pixels gives zero.
  EXPECT_EQ(EatSprite::calcute(eng::Image()), 0u);
}

// Calls init() by hand on a sprite outside any scene, so the values seen are the defaults before a
// screen changes them.
TEST_F(EatSpriteTest, InitialisationBuildsTwoInvertedClipsOverTheWholeWindow) {
  EatSprite sprite;
  ASSERT_TRUE(sprite.init());
  EXPECT_EQ(sprite.getContentSize(), eng::Engine::get().getWinSize());
  EXPECT_FALSE(sprite.isIgnoreAnchorPointForPosition());
  EXPECT_EQ(sprite.getAnchorPoint(), eng::Vec2(0, 0));
  EXPECT_EQ(sprite.getPosition(), eng::Vec2(0, 0));
  ASSERT_NE(sprite.getUpperClipping(), nullptr);
  ASSERT_NE(sprite.getLowerClipping(), nullptr);
  // The food's clip lies above the shaded copy's clip, so the copy shows only where the food has a
  // hole.
  EXPECT_EQ(sprite.getUpperClipping()->getLocalZOrder(), 3);
  EXPECT_EQ(sprite.getLowerClipping()->getLocalZOrder(), 2);
  for (eng::ClippingNode* clip : {sprite.getUpperClipping(), sprite.getLowerClipping()}) {
    // Inverted means the content is drawn where the stencil is not: an empty bite layer leaves the
    // food whole, and each bite added to it cuts a hole.
    EXPECT_TRUE(clip->isInverted());
    EXPECT_FLOAT_EQ(clip->getAlphaThreshold(), 0.05f);
  }
  EXPECT_EQ(sprite.getUpperClipping()->getStencil(), sprite.getUpperBiteLayer());
  EXPECT_EQ(sprite.getLowerClipping()->getStencil(), sprite.getLowerBiteLayer());
  EXPECT_EQ(sprite.bitePicture, "eat.png");
  EXPECT_EQ(sprite.biteParticle, "biting.plist");
  EXPECT_EQ(sprite.biteSound, "eat.mp3");
  EXPECT_TRUE(sprite.getEnable());
  EXPECT_TRUE(sprite.getCheckEnable());
  sprite.addSprite(nullptr);  // a picture that failed to load
  EXPECT_TRUE(sprite.getFoodSprites().empty());
}

TEST_F(EatSpriteTest, ShadedCopiesKeepTheFoodsPlacementAtFourFifthsOfItsColour) {
  EatSprite sprite;
  ASSERT_TRUE(sprite.init());
  eng::Sprite* food = eng::Sprite::create("test/food.png");
  ASSERT_NE(food, nullptr);
  // Each placement value differs from its default, so a property left out of the copy shows up as
  // a mismatch.
  food->setPosition(33, 44);
  food->setRotation(30);
  food->setScaleX(1.5f);
  food->setScaleY(0.5f);
  food->setAnchorPoint(eng::Vec2(0.2f, 0.7f));
  food->setColor(eng::Color3B(255, 101, 7));
  sprite.addSprite(food);
  EXPECT_EQ(food->getParent(), sprite.getUpperClipping());
  sprite.CloneSprite();
  ASSERT_EQ(sprite.getLowerClipping()->getChildrenCount(), 1u);
  auto* copy = dynamic_cast<eng::Sprite*>(sprite.getLowerClipping()->getChildren()[0]);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getTexture(), food->getTexture());
  EXPECT_EQ(copy->getPosition(), food->getPosition());
  EXPECT_FLOAT_EQ(copy->getRotation(), 30);
  EXPECT_FLOAT_EQ(copy->getScaleX(), 1.5f);
  EXPECT_FLOAT_EQ(copy->getScaleY(), 0.5f);
  EXPECT_EQ(copy->getAnchorPoint(), food->getAnchorPoint());
  // Worked out: 255 * 0.8 = 204, 101 * 0.8 = 80.8 gives 80, and 7 * 0.8 = 5.6 gives 5. Rounding to
  // nearest would give 81 and 6.
  EXPECT_EQ(copy->getColor(), eng::Color3B(204, 80, 5)) << "each channel times 0.8, truncated";
  EXPECT_EQ(food->getColor(), eng::Color3B(255, 101, 7)) << "the food keeps its own colour";

  eng::Sprite* under = eng::Sprite::create("test/food.png");
  under->setColor(eng::Color3B(100, 50, 1));
  // A picture added straight to the lower clip is itself darkened, unlike addSprite(), which
  // leaves the food's colour alone. Its last channel, 1 * 0.8, truncates to 0.
  sprite.addDownSprite(under);
  EXPECT_EQ(under->getParent(), sprite.getLowerClipping());
  EXPECT_EQ(under->getColor(), eng::Color3B(80, 40, 0));
}

TEST_F(EatSpriteTest, ATapOnTheFoodBitesWhereTheFingerIsReleased) {
  build();
  int bitten = 0;
  eat->biteCallback = [&bitten] { ++bitten; };
  // Starts on the food, released off it: the bite goes where the finger was released.
  touch(0, world(250, 350));
  step();
  EXPECT_EQ(bitten, 1) << "the bite callback comes with the touch";
  EXPECT_EQ(bites(), 0u) << "the hole comes with the release";
  // x = 400 is beyond the food, which ends at 300, so a hole there proves that only the start of
  // the touch has to be on the food.
  touch(1, world(400, 380));
  step();
  touch(2, world(400, 380));
  step();
  ASSERT_EQ(bites(), 1u);
  ASSERT_EQ(eat->getLowerBiteLayer()->getChildrenCount(), 1u);
  eng::Node* upper = eat->getUpperBiteLayer()->getChildren()[0];
  eng::Node* lower = eat->getLowerBiteLayer()->getChildren()[0];
  EXPECT_NEAR(upper->getPosition().x, 400, 1e-3);
  EXPECT_NEAR(upper->getPosition().y, 380, 1e-3);
  EXPECT_EQ(lower->getPosition(), upper->getPosition());
  EXPECT_FLOAT_EQ(upper->getScale(), 1.0f);
  EXPECT_FLOAT_EQ(lower->getScale(), 0.85f) << "the smaller lower bite leaves the darker rim";
  auto sounds = audio->callsOf("playEffect");
  // One sound for the whole gesture, played once at neutral pitch and pan and full volume.
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_NE(sounds[0].path.find("test/bite.mp3"), std::string::npos);
  EXPECT_FALSE(sounds[0].loop);
  EXPECT_FLOAT_EQ(sounds[0].pitch, 1.0f);
  EXPECT_FLOAT_EQ(sounds[0].pan, 0.0f);
  EXPECT_FLOAT_EQ(sounds[0].value, 1.0f);
}

TEST_F(EatSpriteTest, TapsOffTheFoodOrWhileDisabledAreNotTaken) {
  build();
  int bitten = 0;
  eat->biteCallback = [&bitten] { ++bitten; };
  // Crumbs are added to the eat sprite's parent, so the holder's child count tells whether a
  // refused tap threw some.
  size_t crumbsBefore = holder->getChildrenCount();
  tap(world(199, 350));  // just left of the food
  // The food covers y from 300 up to but not including 400.
  tap(world(250, 400));  // the top edge is outside (half-open rectangle)
  eat->setEnable(false);
  tap(world(250, 350));
  EXPECT_EQ(bitten, 0);
  EXPECT_EQ(bites(), 0u);
  EXPECT_EQ(biteSounds(), 0u);
  EXPECT_EQ(holder->getChildrenCount(), crumbsBefore) << "no crumbs";

  eat->setEnable(true);
  // An empty sound name turns off the sound alone; the hole is still made.
  eat->biteSound.clear();  // silent bites
  tap(world(250, 350));
  EXPECT_EQ(bites(), 1u);
  EXPECT_EQ(biteSounds(), 0u);
}

// Asked to, an eat sprite bites only where the food is still drawn: on its opaque pixels, never on
// its clear part nor in a hole already eaten.
TEST_F(EatSpriteTest, OnlyFoodStillDrawnIsBitten) {
  eng::Image half(100, 100);  // clear on the left, opaque on the right
  for (int y = 0; y < 100; ++y)
    for (int x = 50; x < 100; ++x) half.setPixel(x, y, 0xff2060c0);
  // Replaces the picture from SetUp() and so has to come before build(), which loads it.
  ASSERT_TRUE(half.save(scratch("android/test/food.png")));
  build();
  EXPECT_FALSE(eat->bitesDrawnFoodOnly);
  eat->bitesDrawnFoodOnly = true;
  const struct {
    eng::Vec2 at;
    // The expected count is the running total. Column 20 of the picture is clear, so nothing is
    // bitten; column 70 is opaque; (272, 352) falls in the hole spanning 260..280 by 340..360, so
    // the total stays 1; (290, 390) is fresh food.
    size_t bites;
  } taps[] = {{{220, 350}, 0}, {{270, 350}, 1}, {{272, 352}, 1}, {{290, 390}, 2}};
  for (auto t : taps) {
    tap(world(t.at.x, t.at.y));
    EXPECT_EQ(bites(), t.bites) << t.at.x << "," << t.at.y;
    EXPECT_EQ(biteSounds(), t.bites);
  }
  EXPECT_FALSE(eat->isFoodAt({270, 350}));
  // Column 55 is opaque and lies outside both holes, so the query is not simply false after a
  // bite.
  EXPECT_TRUE(eat->isFoodAt({255, 310}));
}

// Where the holes meet so that no food is left near a spot, the darker rim is cut there too: a
// food eaten away leaves nothing drawn, not a grid of specks.
TEST_F(EatSpriteTest, EatenAwayTheFoodLeavesNoSpecks) {
  build();
  // Takes the reference on the whole food; without it the check after the bites would become the
  // reference and nothing would be reported as eaten.
  eat->checkEatStatus(0);
  // Five by five bites, 20 apart and 20 wide, cover the food edge to edge. The lower bites are
  // only 17 wide, so on their own they would leave strips 3 wide of the shaded copy between them,
  // which would still be counted.
  for (float y = 310; y < 400; y += 20)
    for (float x = 210; x < 300; x += 20) tap(world(x, y));
  EXPECT_EQ(bites(), 25u);
  eat->checkEatStatus(0);
  EXPECT_EQ(eat->getCurrentCount(), 0u);
  EXPECT_FLOAT_EQ(eat->getEatPercentage(), 1.f);
}

// A larger bite scale takes bigger bites (a dish shown small on the tray).
TEST_F(EatSpriteTest, TheBiteScaleSizesBothBites) {
  build();
  eat->biteScale = 2;
  tap(world(250, 350));
  ASSERT_EQ(bites(), 1u);
  EXPECT_FLOAT_EQ(eat->getUpperBiteLayer()->getChildren()[0]->getScale(), 2.f);
  // The two factors multiply: 2 * 0.85 = 1.7, so the rim grows with the bite.
  EXPECT_FLOAT_EQ(eat->getLowerBiteLayer()->getChildren()[0]->getScale(), 1.7f);
  // The hole spans 230..270 by 330..370. At scale 1 it would end at 260 by 360 and this point
  // would still be food.
  EXPECT_FALSE(eat->isFoodAt({265, 365}));  // inside the 40 x 40 hole
}

TEST_F(EatSpriteTest, CrumbsFlyInTheParentAndTheTouchStillReachesListenersBelow) {
  build();
  if (!eng::FileUtils::get().isFileExist("biting.plist")) GTEST_SKIP() << "needs the built biting.plist";
  int below = 0;
  eng::TouchListener* other = eng::TouchListener::create();
  // Claims the touch too, and counts how often it was offered.
  other->onBegan = [&below](eng::Touch*) { return ++below > 0; };
  // A positive fixed priority is served after the scene graph's listeners, so this one hears the
  // touch only if the eat sprite lets it through.
  eng::Engine::get().eventDispatcher().addListenerWithFixedPriority(other, 1);
  touch(0, world(250, 350));
  step();
  EXPECT_EQ(below, 1) << "bites do not swallow the finger";
  eng::ParticleSystem* crumbs = nullptr;
  // The crumbs have no name to look up, so they are found by type among the holder's children.
  for (eng::Node* child : holder->getChildren()) {
    if (auto* p = dynamic_cast<eng::ParticleSystem*>(child)) crumbs = p;
  }
  ASSERT_NE(crumbs, nullptr);
  EXPECT_EQ(crumbs->getLocalZOrder(), 15);
  EXPECT_NEAR(crumbs->getPosition().x, 250, 1e-3) << "the eat sprite sits at the holder's origin";
  EXPECT_NEAR(crumbs->getPosition().y, 350, 1e-3);
  touch(2, world(250, 350));
  step();
}

// Callback and sound do not depend on the picture; only the hole needs it.
TEST_F(EatSpriteTest, AMissingBitePictureLeavesNoHoleButTheBiteIsTaken) {
  build();
  eat->bitePicture = "test/no_such_bite.png";
  int bitten = 0;
  eat->biteCallback = [&bitten] { ++bitten; };
  tap(world(250, 350));
  EXPECT_EQ(bitten, 1);
  EXPECT_EQ(biteSounds(), 1u);
  EXPECT_EQ(bites(), 0u);
}

TEST_F(EatSpriteTest, SelfMeasurementTakesTheReferenceThenReportsWhatIsGone) {
  build();
  std::vector<float> reports;
  eat->eatCallback = [&reports](float eaten) { reports.push_back(eaten); };
  eat->checkEatStatus(0);
  // The shaded copy lies hidden under the food and adds nothing to the count.
  EXPECT_EQ(eat->getFullCount(), 100u * 100u) << "the whole food";
  EXPECT_TRUE(reports.empty()) << "the reference is not reported";

  tap(world(250, 350));
  eat->checkEatStatus(0);
  ASSERT_EQ(reports.size(), 1u);
  unsigned afterOne = eat->getCurrentCount();
  // The full bite (20 x 20) is a hole in the food, but the shaded copy shows in its rim: only the
  // inner 17 x 17 is gone.
  EXPECT_EQ(afterOne, 10000u - 17u * 17u);
  // 10000 - 289 = 9711 pixels are left, so about 0.0289 is reported as eaten.
  EXPECT_FLOAT_EQ(reports[0], float(1.0 - double(afterOne) / 10000.0));
  EXPECT_FLOAT_EQ(eat->getEatPercentage(), reports[0]);

  tap(world(250, 350));  // the same place again
  eat->checkEatStatus(0);
  EXPECT_EQ(eat->getCurrentCount(), afterOne) << "a second bite on the same spot takes nothing more";

  // The reference and the count are kept; the check returns without calling back, so the two
  // reports from the two taps remain the total.
  eat->setEnable(false);
  eat->checkEatStatus(0);
  EXPECT_EQ(reports.size(), 2u) << "no measurement while disabled";
}

TEST_F(EatSpriteTest, ResetMakesTheFoodWholeAndTakesTheReferenceAgain) {
  build();
  eat->checkEatStatus(0);
  tap(world(220, 320));
  tap(world(270, 370));
  eat->checkEatStatus(0);
  EXPECT_LT(eat->getCurrentCount(), eat->getFullCount());
  eat->reset();
  EXPECT_EQ(bites(), 0u);
  EXPECT_EQ(eat->getLowerBiteLayer()->getChildrenCount(), 0u);
  // Zero marks the reference as not yet taken, which makes the next check store one instead of
  // reporting.
  EXPECT_EQ(eat->getFullCount(), 0u);
  EXPECT_EQ(eat->getCurrentCount(), 0u);
  EXPECT_FALSE(eat->isScheduled(EatSprite::kCheckKey)) << "checking is off on this sprite";
  eat->checkEatStatus(0);
  // The full 10000 shows that the holes are gone from the drawing as well as from the layers.
  EXPECT_EQ(eat->getFullCount(), 10000u);
}

TEST_F(EatSpriteTest, WithCheckingOnItMeasuresItselfEveryTwoSecondsOnceEntered) {
  build(true);
  std::vector<float> reports;
  eat->eatCallback = [&reports](float eaten) { reports.push_back(eaten); };
  run(1.9f);
  EXPECT_EQ(eat->getFullCount(), 0u);
  run(0.2f);
  EXPECT_EQ(eat->getFullCount(), 10000u) << "the reference at 2.0 s";
  EXPECT_TRUE(reports.empty());
  tap(world(250, 350));
  // Passes the tick at 4.0 s but not the one at 6.0 s, so exactly one report is due.
  run(2.0f);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_GT(reports[0], 0.0f);
  // reset() starts the two-second rhythm again from zero, on the whole food.
  run(1.0f);
  // About 5.1 s in. Had the old rhythm gone on, its tick at 6.0 s would fall within the next 1.9 s
  // and set the full count too early.
  eat->reset();
  run(1.9f);
  EXPECT_EQ(eat->getFullCount(), 0u);
  run(0.2f);
  EXPECT_EQ(eat->getFullCount(), 10000u);
  // The first check after reset() is a reference again and is not reported.
  EXPECT_EQ(reports.size(), 1u);
}

// With no food the count is 0, and dividing by it would give no usable share. The reference is
// raised to 1, so the next check reports 1 - 0 / 1 = 1, everything eaten.
TEST_F(EatSpriteTest, NothingColouredAtTheReferenceCountsAsOnePixel) {
  eng::Scene* scene = eng::Scene::create();
  eat = eng::createAutoreleased<EatSprite>();
  ASSERT_TRUE(eat);
  eat->setCheckEnable(false);
  scene->addChild(eat);
  runScene(scene);
  // Outside the range of a real share, so a callback that never ran cannot pass for a result.
  float reported = -1;
  eat->eatCallback = [&reported](float eaten) { reported = eaten; };
  eat->checkEatStatus(0);
  EXPECT_EQ(eat->getFullCount(), 1u);
  eat->checkEatStatus(0);
  EXPECT_FLOAT_EQ(reported, 1.0f);
  tap(eng::Vec2(320, 480));
  EXPECT_EQ(bites(), 0u) << "no food: every tap is refused";
}

TEST_F(EatSpriteTest, TheListenerLeavesWithTheScreenAndAScreenMayDropTheSpriteFromItsCallback) {
  build();
  // Takes the reference before the callback is set, so that the next check is the one that
  // reports.
  eat->checkEatStatus(0);
  tap(world(250, 350));
  eat->eatCallback = [this](float) {
    eat->eatCallback = nullptr;  // fire once, as the screens do
    eat->removeFromParent();
  };
  // Holds a reference across the removal; the parent's would otherwise be the last, and the checks
  // below still read the sprite.
  eng::Ptr<EatSprite> keep(eat);
  eat->checkEatStatus(0);
  EXPECT_EQ(eat->getParent(), nullptr);
  EXPECT_FALSE(eat->getTouchListener()->isRegistered()) << "taken off when the exit starts";
  tap(world(250, 350));
  // The one hole is from the tap before the removal; the later tap added none.
  EXPECT_EQ(bites(), 1u);
}

}  // namespace
