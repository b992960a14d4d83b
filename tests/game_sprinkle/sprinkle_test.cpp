// The sprinkle tool: measuring the food's outline, which taps it takes, where and when the
// sprinkles land.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "CMVisibleRect.h"
#include "base/ptr.h"
#include "built_game_files.h"
#include "common/toolkit/AddSprinkle.h"
#include "common/toolkit/PicHelp.h"
#include "core/engine.h"
#include "core/scene.h"
#include "events/event_dispatcher.h"
#include "platform/file_utils.h"
#include "raster/image.h"
#include "render/sprite.h"
#include "render/sprite_frame.h"
#include "render/sprite_frame_cache.h"
#include "render/texture.h"
#include "render/texture_cache.h"
#include "screen_fixture.h"

namespace {

constexpr int kFoodW = 200, kFoodH = 300;
const char* const kFrameName = "test/sprinkle_frame.png";

// Rows counted from the top; a solid block is drawn over [x0, x1) x [row0, row1).
eng::Image blockPicture(int w, int h, int x0, int x1, int row0, int row1, uint8_t alpha = 255) {
  eng::Image picture(w, h);
  for (int y = row0; y < row1; ++y)
    for (int x = x0; x < x1; ++x) picture.setPixel(x, y, eng::premultiply(200, 120, 60, alpha));
  return picture;
}

class SprinkleTest : public screen_test::SceneWorldTest {
 protected:
  void SetUp() override {
    std::srand(7);
    phoneFrame();
    scene = runEmptyScene();

    eng::Texture* dot = eng::Texture::create(blockPicture(8, 8, 0, 8, 0, 8));
    eng::SpriteFrameCache::get().add(kFrameName, eng::SpriteFrame::create(dot, eng::Rect(0, 0, 8, 8)));
  }

  // The food: a sprite of `picture`, centred at (320, 400) with its anchor in the middle.
  eng::Sprite* addFood(eng::Image picture) {
    eng::Sprite* food = eng::Sprite::createWithTexture(eng::Texture::create(std::move(picture)));
    food->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    food->setPosition(320, 400);
    scene->addChild(food);
    return food;
  }
  // The standard food: solid over columns 40..159, rows 50..249 from the top (heights 51..250).
  eng::Sprite* addBlockFood() { return addFood(blockPicture(kFoodW, kFoodH, 40, 160, 50, 250)); }

  // The tool set up as the screens do it.
  AddSprinkle* addTool(eng::Node* food, std::vector<std::string> pictures = {kFrameName}) {
    auto* tool = eng::createAutoreleased<AddSprinkle>();
    EXPECT_TRUE(tool);
    tool->tapCallback = [this](eng::Touch*) { ++taps; };
    tool->setSwallowTouches(true);
    tool->setName("sprinkledec");
    food->addChild(tool);
    tool->caculatePos();
    tool->setSprinklePath(pictures);
    tool->setEnable(true);
    step();
    return tool;
  }

  static std::vector<eng::Sprite*> sprinkles(const AddSprinkle* tool) {
    std::vector<eng::Sprite*> out;
    for (eng::Node* child : tool->getChildren()) out.push_back(static_cast<eng::Sprite*>(child));
    return out;
  }
  static int visibleCount(const AddSprinkle* tool) {
    int n = 0;
    for (eng::Node* child : tool->getChildren()) n += child->isVisible() ? 1 : 0;
    return n;
  }

  eng::Ptr<eng::Scene> scene;
  int taps = 0;
  BuiltGameFiles files_;
};

TEST(PicHelpTest, OutlinesPerColumn) {
  // 4 x 6: column 0 empty, column 1 only its top row, column 2 rows 2..4, column 3 one pixel at
  // alpha 150 (not solid) over one at 151 (solid) in the bottom row.
  eng::Image picture(4, 6);
  const uint32_t solid = eng::premultiply(10, 20, 30, 255);
  picture.setPixel(1, 0, solid);
  for (int y = 2; y <= 4; ++y) picture.setPixel(2, y, solid);
  picture.setPixel(3, 1, eng::premultiply(255, 255, 255, 150));
  picture.setPixel(3, 5, eng::premultiply(255, 255, 255, 151));
  std::vector<int> top = {99}, bottom = {99, 98};  // emptied first
  PicHelp::caluteImage(picture, top, bottom);
  EXPECT_EQ(top, (std::vector<int>{0, 6, 4, 1}));
  EXPECT_EQ(bottom, (std::vector<int>{0, 6, 2, 1}));

  PicHelp::caluteImage(eng::Image(), top, bottom);
  EXPECT_TRUE(top.empty());
  EXPECT_TRUE(bottom.empty());
  PicHelp::caluteImage(static_cast<eng::RenderTarget*>(nullptr), top, bottom);
  EXPECT_TRUE(top.empty());
}

TEST_F(SprinkleTest, MeasuresTheParentAtItsOriginAndPutsItBack) {
  eng::Sprite* food = addBlockFood();
  // A hidden child is left out of the outline; the tool is measured with its parent.
  eng::Sprite* hidden =
      eng::Sprite::createWithTexture(eng::Texture::create(blockPicture(10, 10, 0, 10, 0, 10)));
  hidden->setAnchorPoint(eng::Vec2());
  hidden->setPosition(0, 0);
  hidden->setVisible(false);
  food->addChild(hidden);
  AddSprinkle* tool = addTool(food);

  EXPECT_EQ(tool->getAreaSize(), eng::Size(kFoodW, kFoodH));
  EXPECT_EQ(food->getPosition(), eng::Vec2(320, 400));
  EXPECT_EQ(food->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
  const std::vector<int>& top = tool->getTopOutline();
  const std::vector<int>& bottom = tool->getBottomOutline();
  ASSERT_EQ(top.size(), size_t(kFoodW));
  ASSERT_EQ(bottom.size(), size_t(kFoodW));
  for (int x : {0, 5, 39, 160, 199}) {
    EXPECT_EQ(top[x], 0) << x;
    EXPECT_EQ(bottom[x], 0) << x;
  }
  for (int x : {40, 100, 159}) {
    EXPECT_EQ(top[x], 250) << x;
    EXPECT_EQ(bottom[x], 51) << x;
  }

  // A measuring shape shown while measuring counts.
  hidden->setVisible(true);
  tool->caculatePos();
  hidden->setVisible(false);
  EXPECT_EQ(tool->getTopOutline()[5], 10);
  EXPECT_EQ(tool->getBottomOutline()[5], 1);
}

TEST_F(SprinkleTest, WithoutParentOrAreaNothingIsMeasured) {
  eng::Ptr<AddSprinkle> loose(AddSprinkle::create());
  ASSERT_TRUE(loose);
  loose->caculatePos();
  EXPECT_EQ(loose->getAreaSize(), eng::Size());
  loose->caculatePos(eng::Size(50, 60));
  EXPECT_EQ(loose->getAreaSize(), eng::Size(50, 60));
  EXPECT_TRUE(loose->getTopOutline().empty());

  eng::Sprite* food = addBlockFood();
  AddSprinkle* tool = addTool(food);
  tool->caculatePos(eng::Size(0, 0));  // logged; no outline, so taps drop nothing
  EXPECT_TRUE(tool->getTopOutline().empty());
  tap(food->convertToWorldSpace(eng::Vec2(100, 400)));
  EXPECT_EQ(tool->getChildrenCount(), 0u);
}

TEST_F(SprinkleTest, TapAreaIsTheFoodWidthUpToTheScreenTop) {
  eng::Sprite* food = addBlockFood();
  AddSprinkle* tool = addTool(food);
  // The food's bottom-left sits at (220, 250); the screen top (960) is 710 above it.
  EXPECT_EQ(tool->tapArea(), eng::Rect(0, 0, 200, 710));

  struct Case {
    eng::Vec2 local;
    bool taken;
  };
  const Case cases[] = {{{100, 400}, true}, {{0, 0}, true},      {{199, 709}, true},
                        {{-1, 400}, false}, {{200, 400}, false}, {{100, -1}, false}};
  for (const Case& c : cases) {
    eng::Ptr<eng::Touch> touch(eng::Touch::create(1, food->convertToWorldSpace(c.local)));
    EXPECT_EQ(tool->touchBegan(touch.get()), c.taken) << c.local.x << "," << c.local.y;
  }

  // With no pictures even a tap in the middle is refused and the callback is not called.
  tool->setSprinklePath({});
  eng::Ptr<eng::Touch> touch(eng::Touch::create(1, food->convertToWorldSpace(eng::Vec2(100, 400))));
  EXPECT_FALSE(tool->touchBegan(touch.get()));
  tap(food->convertToWorldSpace(eng::Vec2(100, 400)));
  EXPECT_EQ(taps, 0);
  EXPECT_EQ(tool->getChildrenCount(), 0u);

  // A release outside the area drops nothing, even after a press inside.
  tool->setSprinklePath({kFrameName});
  events().touchBegan(1, food->convertToWorldSpace(eng::Vec2(100, 400)));
  step();
  events().touchEnded(1, food->convertToWorldSpace(eng::Vec2(250, 400)));
  step();
  EXPECT_EQ(taps, 0);
  EXPECT_EQ(tool->getChildrenCount(), 0u);
}

TEST_F(SprinkleTest, HighTapLandsWithinTheTopBandOfTheFood) {
  eng::Sprite* food = addBlockFood();
  AddSprinkle* tool = addTool(food);
  size_t childrenInCallback = 99;
  tool->tapCallback = [&](eng::Touch* touch) {
    ASSERT_NE(touch, nullptr);
    childrenInCallback = tool->getChildrenCount();
    ++taps;
  };
  tap(food->convertToWorldSpace(eng::Vec2(100, 600.7f)));
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(childrenInCallback, 0u);  // called before the sprinkles are made

  std::vector<eng::Sprite*> made = sprinkles(tool);
  ASSERT_GE(made.size(), 5u);
  ASSERT_LE(made.size(), size_t(AddSprinkle::kSprinklesPerTap));
  for (eng::Sprite* s : made) {
    // They start at the finger's height; the first four have been falling for one frame.
    if (!s->isVisible()) {
      EXPECT_EQ(s->getPositionY(), 600.f);
    }
    EXPECT_LE(s->getPositionY(), 600.f);
    EXPECT_EQ(s->getSpriteFrame()->getTexture(), eng::SpriteFrameCache::get().find(kFrameName)->getTexture());
  }
  run(0.45f + 0.6f + 0.1f);
  // Columns 40..159 are solid: left = 50, right = 159, so x in [50, 148).
  std::set<float> heights;
  for (eng::Sprite* s : made) {
    EXPECT_TRUE(s->isVisible());
    EXPECT_GE(s->getPositionX(), 50.f);
    EXPECT_LT(s->getPositionX(), 148.f);
    EXPECT_GT(s->getPositionY(), 250.f - 120.f);
    EXPECT_LE(s->getPositionY(), 250.f);
    const float r = s->getRotation();
    EXPECT_EQ(r, float(int(r)));
    EXPECT_GE(r, 0.f);
    EXPECT_LT(r, 360.f);
    const float scale = s->getScaleX();
    EXPECT_TRUE(scale == 0.6f || scale == 0.7f || scale == 0.8f || scale == 0.9f) << scale;
    heights.insert(s->getPositionY());
  }
  EXPECT_EQ(heights.size(), made.size()) << "one sprinkle per landing height";

  // The fallen sprinkles stay; the next tap adds to them.
  tap(food->convertToWorldSpace(eng::Vec2(60, 500)));
  EXPECT_EQ(taps, 2);
  EXPECT_GT(tool->getChildrenCount(), made.size());
}

TEST_F(SprinkleTest, LowTapsLandBetweenTheOutlinesOrNotAtAll) {
  eng::Sprite* food = addBlockFood();
  AddSprinkle* tool = addTool(food);
  // Inside the food, 49 above its bottom: every landing lies in [51, 100).
  tap(food->convertToWorldSpace(eng::Vec2(100, 100)));
  run(1.2f);
  ASSERT_GT(tool->getChildrenCount(), 0u);
  for (eng::Sprite* s : sprinkles(tool)) {
    EXPECT_GE(s->getPositionY(), 51.f);
    EXPECT_LT(s->getPositionY(), 100.f);
  }
  // Below the food's lowest solid pixel: the sprinkles would have to fly up, so none falls.
  const size_t before = tool->getChildrenCount();
  tap(food->convertToWorldSpace(eng::Vec2(100, 30)));
  EXPECT_EQ(taps, 2);
  EXPECT_EQ(tool->getChildrenCount(), before);
}

TEST_F(SprinkleTest, SharedLandingHeightsKeepOnlyOneSprinkle) {
  // A one-row food: top and bottom outline are the same everywhere, so all fifteen land at 200.
  eng::Sprite* food = addFood(blockPicture(kFoodW, kFoodH, 0, kFoodW, 100, 101));
  AddSprinkle* tool = addTool(food);
  EXPECT_EQ(tool->getTopOutline()[50], 200);
  EXPECT_EQ(tool->getBottomOutline()[50], 200);
  tap(food->convertToWorldSpace(eng::Vec2(100, 400)));
  ASSERT_EQ(tool->getChildrenCount(), 1u);
  run(0.7f);
  EXPECT_EQ(sprinkles(tool)[0]->getPositionY(), 200.f);
}

TEST_F(SprinkleTest, LowestFallFirstInGroupsOfFour) {
  eng::Sprite* food = addBlockFood();
  AddSprinkle* tool = addTool(food);
  tap(food->convertToWorldSpace(eng::Vec2(100, 600)));  // one frame has run since the release
  const int n = int(tool->getChildrenCount());
  ASSERT_GE(n, 9);
  auto expected = [n](int groups) { return std::min(n, 4 * groups); };
  EXPECT_EQ(visibleCount(tool), expected(1));
  run(0.1f);  // 0.117 s
  EXPECT_EQ(visibleCount(tool), expected(1));
  run(0.1f);  // 0.217 s
  EXPECT_EQ(visibleCount(tool), expected(2));
  run(0.15f);  // 0.367 s
  EXPECT_EQ(visibleCount(tool), expected(3));
  run(0.15f);  // 0.517 s
  EXPECT_EQ(visibleCount(tool), expected(4));

  // Children are added lowest landing first; each falls straight down from the finger.
  run(1.2f);
  float previous = -1;
  for (eng::Sprite* s : sprinkles(tool)) {
    EXPECT_GT(s->getPositionY(), previous);
    previous = s->getPositionY();
  }
}

TEST_F(SprinkleTest, EmptyAndNarrowFoodStillLandInsideTheArea) {
  // Nothing solid: both outlines are all 0; x from 10 up to the last column less the margins.
  eng::Sprite* empty = addFood(eng::Image(kFoodW, kFoodH));
  AddSprinkle* tool = addTool(empty);
  ASSERT_EQ(tool->getTopOutline(), std::vector<int>(kFoodW, 0));
  tap(empty->convertToWorldSpace(eng::Vec2(100, 400)));
  run(1.2f);
  ASSERT_EQ(tool->getChildrenCount(), 1u);  // all land at 0
  eng::Sprite* s = sprinkles(tool)[0];
  EXPECT_EQ(s->getPositionY(), 0.f);
  EXPECT_GE(s->getPositionX(), 10.f);
  EXPECT_LT(s->getPositionX(), 10.f + (199 - 10 - 11));
  empty->removeFromParent();

  // Ten solid columns (90..99): too narrow for the margins, so every sprinkle starts above the
  // middle column, 94.
  eng::Sprite* narrow = addFood(blockPicture(kFoodW, kFoodH, 90, 100, 50, 250));
  AddSprinkle* thin = addTool(narrow);
  tap(narrow->convertToWorldSpace(eng::Vec2(100, 600)));
  run(1.2f);
  ASSERT_GT(thin->getChildrenCount(), 0u);
  for (eng::Sprite* t : sprinkles(thin)) {
    EXPECT_EQ(t->getPositionX(), 94.f);
    EXPECT_GT(t->getPositionY(), 130.f);
    EXPECT_LE(t->getPositionY(), 250.f);
  }
}

TEST_F(SprinkleTest, FlagsReachTheListenerAndSwallowingKeepsTouchesFromBelow) {
  eng::Sprite* food = addBlockFood();
  // A listener on a node drawn below the food.
  eng::Node* below = eng::Node::create();
  scene->addChild(below, -1);
  int belowTouches = 0;
  eng::TouchListener* under = eng::TouchListener::create();
  under->onBegan = [&](eng::Touch*) {
    ++belowTouches;
    return true;
  };
  events().addListenerWithSceneGraphPriority(under, below);

  auto* tool = eng::createAutoreleased<AddSprinkle>();
  ASSERT_TRUE(tool);
  EXPECT_TRUE(tool->isEnable());
  EXPECT_FALSE(tool->isSwallowTouches());
  tool->setEnable(false);
  tool->setSwallowTouches(true);
  EXPECT_EQ(tool->getListener(), nullptr);  // made on entering
  food->addChild(tool);
  ASSERT_NE(tool->getListener(), nullptr);
  EXPECT_FALSE(tool->getListener()->isEnabled());
  EXPECT_TRUE(tool->getListener()->isSwallowTouches());
  tool->caculatePos();
  tool->setSprinklePath({kFrameName});

  const eng::Vec2 onFood = food->convertToWorldSpace(eng::Vec2(100, 400));
  tap(onFood);  // disabled: the touch goes below
  EXPECT_EQ(tool->getChildrenCount(), 0u);
  EXPECT_EQ(belowTouches, 1);

  tool->setEnable(true);
  EXPECT_TRUE(tool->getListener()->isEnabled());
  tap(onFood);
  EXPECT_GT(tool->getChildrenCount(), 0u);
  EXPECT_EQ(belowTouches, 1);  // swallowed

  tool->setSwallowTouches(false);
  EXPECT_FALSE(tool->getListener()->isSwallowTouches());
  tap(onFood);
  EXPECT_EQ(belowTouches, 2);

  // Taken off with cleanup and put back, the same listener hears taps again.
  eng::Ptr<AddSprinkle> keep(tool);
  eng::TouchListener* listener = tool->getListener();
  tool->removeFromParent();
  food->addChild(tool);
  EXPECT_EQ(tool->getListener(), listener);
  const size_t before = tool->getChildrenCount();
  tap(onFood);
  EXPECT_GT(tool->getChildrenCount(), before);

  // Initialising again resets the fields.
  ASSERT_TRUE(tool->init());
  EXPECT_TRUE(tool->getSprinklePath().empty());
  EXPECT_TRUE(tool->getTopOutline().empty());
  EXPECT_EQ(tool->getAreaSize(), eng::Size());
  EXPECT_FALSE(tool->tapCallback);
}

TEST_F(SprinkleTest, PicturesComeFromFramesOrFilesAndMissingOnesAreSkipped) {
  eng::Image file = blockPicture(12, 6, 0, 12, 0, 6);
  ASSERT_TRUE(file.save(files_.dir().write("android/sp/file_sprinkle.png", "")));
  eng::Sprite* food = addBlockFood();
  AddSprinkle* tool = addTool(food, {"sp/file_sprinkle.png"});
  tap(food->convertToWorldSpace(eng::Vec2(100, 600)));
  ASSERT_GT(tool->getChildrenCount(), 0u);
  for (eng::Sprite* s : sprinkles(tool)) EXPECT_EQ(s->getContentSize(), eng::Size(12, 6));

  const size_t before = tool->getChildrenCount();
  tool->setSprinklePath({"sp/no_such_sprinkle.png"});
  tap(food->convertToWorldSpace(eng::Vec2(100, 600)));
  EXPECT_EQ(taps, 2);
  EXPECT_EQ(tool->getChildrenCount(), before);

  // Taking the tool away with its sprinkles mid-fall is safe.
  tool->setSprinklePath({kFrameName});
  tap(food->convertToWorldSpace(eng::Vec2(100, 600)));
  tool->removeFromParent();
  run(1.0f);
}

// The game's own sprinkle sheet, as the decoration screens use it: frame names, not files.
TEST_F(SprinkleTest, GameSheetFramesFallOntoTheFood) {
  const char* game = std::getenv("ZORVIK_RESOURCES");
  if (!game || !*game) GTEST_SKIP() << "built resources not available";
  eng::FileUtils::get().setSearchPaths({std::string(game) + "/studio/", std::string(game) + "/android/"});
  const std::string sheet = "Frappa/PNG/6/sprinkle/Plist.plist";
  ASSERT_TRUE(eng::SpriteFrameCache::get().addSheet(sheet));
  const std::vector<std::string> frames = {"Frappa/PNG/6/sprinkle/sprinkle0_1.png",
                                           "Frappa/PNG/6/sprinkle/sprinkle0_2.png",
                                           "Frappa/PNG/6/sprinkle/sprinkle0_3.png"};
  for (const std::string& f : frames) ASSERT_NE(eng::SpriteFrameCache::get().find(f), nullptr) << f;
  eng::Sprite* food = addBlockFood();
  AddSprinkle* tool = addTool(food, frames);
  tap(food->convertToWorldSpace(eng::Vec2(100, 600)));
  ASSERT_GT(tool->getChildrenCount(), 0u);
  for (eng::Sprite* s : sprinkles(tool)) EXPECT_EQ(s->getContentSize(), eng::Size(24, 24));
  eng::SpriteFrameCache::get().removeSheet(sheet);
}

}  // namespace
