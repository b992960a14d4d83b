// The sandwich decoration step on the built scene and pictures (ZORVIK_RESOURCES; skipped
// without them): what creation hides, fillings flying onto the slice and the "none" icon, where
// the top slice stops, the stick replaced, pushed and locked, the voice, finishing and coming back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CMVisibleRect.h"
#include "FoodData.h"
#include "Sandwich/SandwichDecorationLayer.h"
#include "Sandwich/SandwichFoodData.h"
#include "audio/audio_engine.h"
#include "base/ptr.h"
#include "built_folder_host.h"
#include "built_game_files.h"
#include "common/ads/AdLoadingLayerBase.h"
#include "common/component/DynClassInfo.h"
#include "common/component/DynObject.h"
#include "common/files/FilePathUtil.h"
#include "common/framework/BaseStepLayer.h"
#include "common/framework/IdleHint.h"
#include "common/framework/StudioLayer.h"
#include "common/systemfunction/NativeEntryPoints.h"
#include "common/toolkit/MultiSprite.h"
#include "core/engine.h"
#include "core/scene.h"
#include "events/event_dispatcher.h"
#include "platform/file_utils.h"
#include "raster/image.h"
#include "render/progress_bar.h"
#include "render/render_target.h"
#include "render/sprite_frame_cache.h"
#include "render/texture_cache.h"
#include "screen_fixture.h"
#include "ui/scroll_panel.h"
#include "ui/widget.h"

namespace {

class SandwichDecorTest : public screen_test::SceneWorldTest {
 protected:
  void SetUp() override {
    const char* game = std::getenv("ZORVIK_RESOURCES");
    if (!game || !*game) GTEST_SKIP() << "needs the built resources";
    FoodData::setModuleName("Sandwich");
    host_ = BuiltFolderHost::make(game);
    Java_com_common_android_jni_ToviSystemFunction_nativeInit(host_.get());
    audio_ = recordAudio();
    phoneFrame();
    scene_ = runEmptyScene();
  }

  int effects(const std::string& path) const {
    int n = 0;
    for (auto& call : audio_->callsOf("playEffect")) n += call.path.find(path) != std::string::npos;
    return n;
  }

  SandwichDecorationLayer* open() {
    screen = SandwichDecorationLayer::create();
    if (!screen) return nullptr;
    scene_->addChild(screen.get());
    run(4);
    return screen.get();
  }
  eng::Node* node(const std::string& name) const { return screen->getStudioLayer()->getNodeByName(name); }
  int indexOf(const std::string& category) const {
    const auto& all = screen->getCatagores();
    for (size_t i = 0; i < all.size(); ++i)
      if (all[i] == category) return int(i);
    return -1;
  }
  // Opens the category and taps item k of its strip; the flight is played to the end.
  void choose(const std::string& category, unsigned k) {
    screen->select(nullptr, indexOf(category));
    run(0.1f);
    tapItem(k);
    run(0.8f);
  }
  void tapItem(unsigned k) {
    const auto& items = screen->getItemList()->getItems();
    ASSERT_LT(k, items.size());
    screen->freeClick(items[k].get(), k, screen->getItemList());
  }
  int named(const std::string& name) const {
    int n = 0;
    for (eng::Node* child : node("eatContainer")->getChildren()) n += child->getName() == name;
    return n;
  }
  eng::Node* breadUp() const {
    for (eng::Node* child : node("eatContainer")->getChildren())
      if (child->getName() == "breadUp") return child;
    return nullptr;
  }
  // Next, then the top slice pushed down until it rests.
  void closeTop() {
    screen->showbreadUp();
    run(2.0f);
    ASSERT_TRUE(breadUp());
    for (int i = 0; i < 100 && !node("stickBg")->isVisible(); ++i) screen->moveBreadUp({0, -10});
    run(2.0f);
  }
  // The container drawn as the screen saves it, with `without` left out.
  static eng::Image saved(eng::Node* container, const std::vector<eng::Node*>& without) {
    eng::Size size = container->getContentSize();
    eng::Ptr<eng::RenderTarget> target(eng::RenderTarget::create(int(size.width), int(size.height)));
    eng::Vec2 was = container->getPosition();
    container->setPosition({0, 0});
    for (eng::Node* n : without) n->setVisible(false);
    target->beginWithClear(0, 0, 0, 0);
    target->drawNode(container);
    target->end();
    for (eng::Node* n : without) n->setVisible(true);
    container->setPosition(was);
    return target->newImage();
  }
  eng::ProgressBar* stick() const {
    eng::Node* top = breadUp();
    return top ? dynamic_cast<eng::ProgressBar*>(top->getChildByName("stickdec")) : nullptr;
  }

  eng::Ptr<SandwichDecorationLayer> screen;
  eng::Ptr<eng::Scene> scene_;
  eng::RecordingAudioBackend* audio_ = nullptr;
  eng::Ptr<BuiltFolderHost> host_;
  BuiltGameFiles files_;
};

TEST_F(SandwichDecorTest, CreationHidesTheScreenAndForgetsOldDecorations) {
  SandwichFoodData::addDecoration("stick", eng::Node::create());
  screen = SandwichDecorationLayer::create();
  ASSERT_TRUE(screen && screen->getStudioLayer());
  EXPECT_EQ(SandwichFoodData::getDecoration("stick"), nullptr);
  EXPECT_EQ(screen->getCatagores(),
            (std::vector<std::string>{"cheese", "meat", "others", "vegetable", "stick"}));
  for (const char* name : {"btn_next", "btn_reset", "plate", "icon_bg"})
    EXPECT_FALSE(node(name)->isVisible()) << name;
  EXPECT_FLOAT_EQ(node("cheese")->getScale(), 0);
  EXPECT_TRUE(screen->isFirstEntry());
  EXPECT_EQ(screen->getVoiceCount(), 0);
}

TEST_F(SandwichDecorTest, EntryBringsThePlateAndSliceAndThenTheCategories) {
  screen = SandwichDecorationLayer::create();
  scene_->addChild(screen.get());
  step(2);
  EXPECT_FALSE(inputOn());
  EXPECT_TRUE(node("plate")->isVisible());
  run(4);
  EXPECT_TRUE(inputOn());
  // The bottom slice, and on it the meat the child fried.
  EXPECT_EQ(node("eatContainer")->getChildren().size(), 2u);
  EXPECT_EQ(named("meatdec"), 1);
  EXPECT_NEAR(node("vegetable")->getScale(), 1, 0.01);
  EXPECT_EQ(effects("decoration page.mp3"), 1);
  EXPECT_EQ(effects("ingredients_fly_in.mp3"), 2);
}

// A filling flies (touch off) and lands on the sandwich as a movable picture named after its
// category; "none" takes the category away and, with the sandwich bare, the buttons go again.
TEST_F(SandwichDecorTest, FillingsLandAndNoneRemovesThem) {
  ASSERT_TRUE(open());
  screen->select(nullptr, indexOf("cheese"));
  run(0.1f);
  tapItem(1);
  step(2);
  EXPECT_FALSE(inputOn());
  run(0.8f);
  EXPECT_TRUE(inputOn());
  ASSERT_EQ(named("cheesedec"), 1);
  EXPECT_TRUE(node("btn_next")->isVisible());
  EXPECT_TRUE(node("btn_reset")->isVisible());
  choose("meat", 2);
  choose("meat", 1);
  EXPECT_EQ(named("meatdec"), 3);  // with the fried one

  choose("meat", 0);
  EXPECT_EQ(named("meatdec"), 0);
  EXPECT_TRUE(node("btn_next")->isVisible());  // the cheese is still there
  choose("cheese", 0);
  EXPECT_FALSE(node("btn_next")->isVisible());
  EXPECT_FALSE(node("btn_reset")->isVisible());
  choose("vegetable", 3);
  EXPECT_TRUE(node("btn_next")->isVisible());
  EXPECT_GE(effects("decoration_others.mp3"), 4);
}

// The categories stand in a column: the arrows move it by one box, down to the last one and back.
TEST_F(SandwichDecorTest, TheArrowsMoveTheCategoryColumn) {
  ASSERT_TRUE(open());
  auto* column = dynamic_cast<eng::ScrollPanel*>(node("ScrollView"));
  auto* down = dynamic_cast<eng::Widget*>(node("bottom"));
  auto* up = dynamic_cast<eng::Widget*>(node("top"));
  ASSERT_TRUE(column && down && up);
  EXPECT_GT(screen->getCategoryList().getStep(), 0);
  EXPECT_NEAR(column->getPercentVertical(), 0, 0.5f);
  screen->touchEnd(down);
  run(0.5f);
  EXPECT_GT(column->getPercentVertical(), 50);  // one box on: the last category is in view
  screen->touchEnd(up);
  run(0.5f);
  EXPECT_NEAR(column->getPercentVertical(), 0, 0.5f);
}

TEST_F(SandwichDecorTest, TheVoicePlaysOnTheFirstCallAndEveryEighth) {
  ASSERT_TRUE(open());
  auto voices = [&] { return effects("tasty.mp3") + effects("yummy.mp3"); };
  const struct {
    int calls;
    int expected;
  } table[] = {{1, 1}, {8, 1}, {9, 2}, {17, 3}};
  int made = 0;
  for (auto c : table) {
    while (made < c.calls) {
      screen->playVoice();
      ++made;
    }
    EXPECT_EQ(voices(), c.expected) << c.calls;
  }
}

// The slice stops at 300 over low fillings, else 20 above the highest; it never moves up past
// the top of the screen.
TEST_F(SandwichDecorTest, TheTopSliceStopsAboveTheHighestFilling) {
  const struct {
    float fillingY;
    float stop;
  } table[] = {{-1, 300}, {250, 300}, {400, 420}};
  for (auto c : table) {
    SCOPED_TRACE(c.fillingY);
    ASSERT_TRUE(open());
    choose("cheese", 1);
    if (c.fillingY >= 0) {
      for (eng::Node* child : node("eatContainer")->getChildren())
        if (child->getName() == "cheesedec") child->setPositionY(c.fillingY);
    } else {
      choose("cheese", 0);
    }
    screen->showbreadUp();
    run(2.0f);
    EXPECT_FLOAT_EQ(screen->getTopStop(), c.stop);
    eng::Node* top = breadUp();
    ASSERT_TRUE(top);
    EXPECT_TRUE(node("ya")->isVisible());
    const eng::Vec2 before = top->getPosition();
    screen->moveBreadUp({0, 2000});
    EXPECT_EQ(top->getPosition(), before);
    while (!node("stickBg")->isVisible()) screen->moveBreadUp({0, -5});
    EXPECT_GE(top->getPositionY(), c.stop);
    EXPECT_FALSE(node("ya")->isVisible());
    screen->removeFromParent();
    screen.reset();
    SandwichFoodData::clearDecoration();
    run(0.1f);
  }
}

// A second stick replaces the first; pulling up does nothing; it locks exactly 60 below where it
// rested, the bar showing only the part above the bread; then Next appears.
TEST_F(SandwichDecorTest, TheStickIsReplacedPushedAndLocked) {
  ASSERT_TRUE(open());
  choose("cheese", 1);
  closeTop();
  ASSERT_TRUE(node("stickBg")->isVisible());
  EXPECT_EQ(screen->getCurrentCatagore(), "stick");
  tapItem(0);
  run(0.7f);
  eng::ProgressBar* first = stick();
  ASSERT_TRUE(first);
  tapItem(1);
  run(0.7f);
  eng::ProgressBar* second = stick();
  ASSERT_TRUE(second);
  EXPECT_NE(first, second);
  int sticks = 0;
  for (eng::Node* child : breadUp()->getChildren()) sticks += child->getName() == "stickdec";
  EXPECT_EQ(sticks, 1);

  const eng::Vec2 rest = screen->getStickRest();
  screen->moveStick({0, 30});
  EXPECT_EQ(second->getPosition(), rest);
  const float height = second->getSprite()->getContentSize().height;
  screen->moveStick({0, -20});
  EXPECT_FLOAT_EQ(second->getPositionY(), rest.y - 20);
  EXPECT_NEAR(second->getPercentage(), 100 - 20 * 100 / height, 0.01);
  EXPECT_FALSE(node("btn_next1")->isVisible());
  screen->moveStick({0, -100});
  EXPECT_FLOAT_EQ(second->getPositionY(), rest.y - 60);
  EXPECT_NEAR(second->getPercentage(), 100 - 60 * 100 / height, 0.01);
  EXPECT_TRUE(node("btn_next1")->isVisible());
  screen->moveStick({0, -10});
  EXPECT_FLOAT_EQ(second->getPositionY(), rest.y - 60);  // locked
}

// The sticks' strip is where a child most often waits: after 3 s without a touch the finger shows
// the first stick, then the stick to push; choosing or pushing it ends that hint.
TEST_F(SandwichDecorTest, TheStickStageHintsAfterAQuietSpell) {
  ASSERT_TRUE(open());
  closeTop();
  run(1.2f);  // the strip arrives and its sticks pop
  IdleHint* hint = screen->getStickHint();
  ASSERT_TRUE(hint);
  EXPECT_FALSE(hint->isShowing());
  run(IdleHint::kQuietSeconds + 0.2f);
  EXPECT_TRUE(hint->isShowing());
  tapItem(0);
  EXPECT_FALSE(hint->isShowing());
  run(0.7f);
  ASSERT_TRUE(stick());
  run(IdleHint::kQuietSeconds + 1.f);
  EXPECT_TRUE(hint->isShowing());  // now over the stick, to push it in
  screen->moveStick({0, -100});
  EXPECT_FALSE(hint->isWaiting());
}

// The meat fried on the stove is laid on the bottom slice, whichever it was.
TEST_F(SandwichDecorTest, TheFriedMeatIsOnTheSandwich) {
  const struct {
    const char* fried;
    const char* picture;
  } table[] = {{"ham", "PNG/sandwich/4/meat/meat1.png"},
               {"bacon", "PNG/sandwich/4/meat/meat2.png"},
               {"beef", "PNG/sandwich/4/meat/meat3.png"}};
  for (auto c : table) {
    SCOPED_TRACE(c.fried);
    SandwichFoodData::setFlavor(c.fried);
    ASSERT_TRUE(open());
    ASSERT_EQ(named("meatdec"), 1);
    auto* meat = dynamic_cast<eng::Sprite*>(node("eatContainer")->getChildByName("meatdec"));
    eng::Sprite* expected = eng::Sprite::create(c.picture);
    ASSERT_TRUE(meat && expected);
    EXPECT_EQ(meat->getTexture(), expected->getTexture());
    screen->removeFromParent();
  }
  SandwichFoodData::setFlavor("bacon");
}

// Fillings land spread round the bread, not on one spot, and none above its middle, so each
// peeks out on a side of its own and the top slice still closes on the bottom one.
TEST_F(SandwichDecorTest, FillingsLandApartAndLowEnoughForTheTopToClose) {
  ASSERT_TRUE(open());
  choose("cheese", 1);
  choose("others", 1);
  choose("vegetable", 2);
  std::vector<eng::Vec2> at;
  for (eng::Node* child : node("eatContainer")->getChildren())
    if (dynamic_cast<Orla::MultiSprite*>(child)) at.push_back(child->getPosition());
  ASSERT_EQ(at.size(), 4u);  // with the fried meat
  for (size_t i = 0; i < at.size(); ++i)
    for (size_t j = i + 1; j < at.size(); ++j) EXPECT_GT(at[i].distance(at[j]), 35) << i << " " << j;
  screen->showbreadUp();
  run(2.0f);
  EXPECT_FLOAT_EQ(screen->getTopStop(), SandwichDecorationLayer::kTopStopMin);
}

// The saved sandwich shows what is in it: with the top slice and the stick on, every filling still
// makes at least a tenth of its own picture seen (the picture changes there without it), with one
// filling of each kind on the slice, and with each filling alone beside the fried meat.
TEST_F(SandwichDecorTest, EveryFillingShowsInTheSavedSandwich) {
  const std::vector<std::vector<std::pair<const char*, unsigned>>> sandwiches = {
      {{"cheese", 1}, {"others", 1}, {"vegetable", 2}},
      {{"cheese", 1}},
      {{"cheese", 2}},
      {{"meat", 1}},
      {{"meat", 2}},
      {{"meat", 3}},
      {{"others", 1}},
      {{"others", 2}},
      {{"others", 3}},
      {{"vegetable", 1}},
      {{"vegetable", 2}},
      {{"vegetable", 3}},
      {{"vegetable", 4}},
      {{"vegetable", 5}},
      {{"vegetable", 6}},
      {{"vegetable", 7}}};
  for (const auto& fillingsChosen : sandwiches) {
    SCOPED_TRACE(std::string(fillingsChosen.front().first) + " " +
                 std::to_string(fillingsChosen.front().second));
    ASSERT_TRUE(open());
    for (auto [category, item] : fillingsChosen) choose(category, item);
    closeTop();
    tapItem(0);
    run(0.7f);
    screen->moveStick({0, -100});
    eng::Node* container = node("eatContainer");
    std::vector<eng::Node*> fillings, others;
    for (eng::Node* child : container->getChildren())
      (dynamic_cast<Orla::MultiSprite*>(child) ? fillings : others).push_back(child);
    ASSERT_EQ(fillings.size(), fillingsChosen.size() + 1);  // with the fried meat
    const eng::Image whole = saved(container, {});
    for (eng::Node* filling : fillings) {
      const eng::Image without = saved(container, {filling});
      std::vector<eng::Node*> allBut = others;
      for (eng::Node* f : fillings)
        if (f != filling) allBut.push_back(f);
      const eng::Image alone = saved(container, allBut);
      size_t drawn = 0, seen = 0;
      for (int y = 0; y < whole.height(); ++y)
        for (int x = 0; x < whole.width(); ++x) {
          bool mine = (alone.pixel(x, y) >> 24) >= 128;
          drawn += mine;
          seen += mine && whole.pixel(x, y) != without.pixel(x, y);
        }
      ASSERT_GT(drawn, 0u);
      EXPECT_GE(double(seen) / double(drawn), 0.1) << filling->getName();
    }
    screen->removeFromParent();
    SandwichFoodData::clearDecoration();
  }
}

// Finishing keeps the stick (in the plate's space), saves the picture, and leaves the screen ready
// for coming back: the fillings movable again and the plate where it was.
TEST_F(SandwichDecorTest, FinishingKeepsTheStickAndComingBackRestoresTheScreen) {
  ASSERT_TRUE(open());
  const eng::Vec2 platePos = node("plate")->getPosition();
  choose("cheese", 1);
  closeTop();
  tapItem(0);
  run(0.7f);
  screen->moveStick({0, -100});
  screen->finish();
  EXPECT_FALSE(screen->isFirstEntry());
  EXPECT_NE(SandwichFoodData::getDecoration("stick"), nullptr);
  EXPECT_EQ(SandwichFoodData::getDecoration("stick")->getParent(), nullptr);
  EXPECT_EQ(breadUp(), nullptr);
  EXPECT_FALSE(node("plate")->isVisible());
  EXPECT_TRUE(std::filesystem::exists(eng::FileUtils::get().getWritablePath() + "Sandwich.png"));

  screen->onEnterTransitionDidFinish();
  EXPECT_TRUE(node("plate")->isVisible());
  EXPECT_EQ(node("plate")->getPosition(), platePos);
  for (eng::Node* child : node("eatContainer")->getChildren())
    if (auto* filling = dynamic_cast<Orla::MultiSprite*>(child)) {
      EXPECT_TRUE(filling->isEnable());
    }
  // Back to add more: the buttons are there at once, and the second top slice closes like the first.
  EXPECT_TRUE(node("uiLayer")->isVisible());
  EXPECT_TRUE(node("btn_next")->isVisible());
  EXPECT_TRUE(node("btn_reset")->isVisible());
  choose("meat", 1);
  closeTop();
  EXPECT_TRUE(node("stickBg")->isVisible());
}

// The lowest stop of the top slice lies on the bottom slice, and a filling can be moved over the
// bread and no further: the finished sandwich is closed, not two slices apart.
TEST_F(SandwichDecorTest, TheTopSliceClosesOnTheBreadAndFillingsStayOnIt) {
  ASSERT_TRUE(open());
  eng::Node* container = node("eatContainer");
  eng::Node* bottom = container->getChildByName("breadDown");
  ASSERT_TRUE(bottom);
  const eng::Size bread = bottom->getContentSize();
  EXPECT_NEAR(SandwichDecorationLayer::kTopStopMin, bottom->getPositionY(), bread.height * 0.1f);

  choose("cheese", 1);
  auto* cheese = dynamic_cast<Orla::MultiSprite*>(container->getChildByName("cheesedec"));
  ASSERT_TRUE(cheese && cheese->getLimit());
  const eng::Vec2 low = bottom->convertToWorldSpace({0, 0});
  const eng::Vec2 high = bottom->convertToWorldSpace(bread.toVec2());
  float top = -1e9f, floor = 1e9f;
  for (eng::Vec2 corner : cheese->getLimit()->points) {
    EXPECT_GE(corner.x, low.x);
    EXPECT_LE(corner.x, high.x);
    top = std::max(top, corner.y);
    floor = std::min(floor, corner.y);
  }
  EXPECT_LE(top, high.y);                              // not above the top crust
  EXPECT_LE(floor, low.y + (high.y - low.y) * 0.25f);  // and down onto the lower half

  // A filling in the middle of the slice: the saved picture is not much taller than it is wide.
  cheese->setPosition(bottom->getPosition());
  closeTop();
  tapItem(0);
  run(0.7f);
  screen->moveStick({0, -100});
  screen->finish();
  eng::Image picture;
  ASSERT_TRUE(picture.load(eng::FileUtils::get().getWritablePath() + "Sandwich.png"));
  int left = picture.width(), right = -1, lowest = picture.height(), highest = -1;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if (picture.data()[(size_t(y) * picture.width() + x) * 4 + 3] > 10) {
        left = std::min(left, x), right = std::max(right, x);
        lowest = std::min(lowest, y), highest = std::max(highest, y);
      }
  ASSERT_GE(right, left) << "nothing drawn";
  // The fillings peek out below; a top slice left standing open would add a hundred points more.
  EXPECT_LE(highest - lowest + 1, 1.35f * (right - left + 1));
}

}  // namespace
