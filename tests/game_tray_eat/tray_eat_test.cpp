// The tray eating screen on its built scene: what is built from the stored tray, salad, sandwich
// and juice, the end reached by eating more than 75 percent and drinking the glass (either order),
// the sandwich's stick flying off once, and the buttons.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../game_album_eat/eat_screen_fixture.h"
#include "AblumLayer.h"
#include "CMVisibleRect.h"
#include "ChooseLayer.h"
#include "FoodData.h"
#include "Juice/JuiceFoodData.h"
#include "Sandwich/SandwichFoodData.h"
#include "Tray/EatLayer.h"
#include "audio/audio_engine.h"
#include "base/ptr.h"
#include "common/component/DynObject.h"
#include "common/component/TouchNodeComponent.h"
#include "common/framework/BaseStepLayer.h"
#include "common/toolkit/CheckEatPercent.h"
#include "common/toolkit/EatSprite.h"
#include "core/engine.h"
#include "core/scene.h"
#include "events/event_dispatcher.h"
#include "platform/file_utils.h"
#include "raster/image.h"
#include "render/progress_bar.h"
#include "render/sprite.h"
#include "render/texture_cache.h"
#include "temp_dir.h"
#include "ui/widget.h"

namespace {

// Tests the tray eating screen by filling the stores that earlier screens would fill, opening an
// EatLayer on a scene and reading back what it built. Pictures go to the writable directory and
// decoration nodes to FoodData, SandwichFoodData and JuiceFoodData, so both must be in place
// before open() or openLanded(). Eating is simulated by calling the callbacks directly or by real
// touches, and drinking by resuming the glass's action or holding its touch area. The outcome is
// read from the screen's flags and from btn_next becoming visible. The stores are static, so a
// test that builds the screen twice has to clear them in between.
class TrayEatTest : public EatScreenFixture<EatLayer> {
 protected:
  TrayEatTest() : EatScreenFixture("", EatLayer::kPlateIn) {}
  void SetUp() override {
    EatScreenFixture::SetUp();
    // A flavour is what makes the screen build a filled glass. The empty-tray test sets it back to
    // "" and then gets no drink sprite.
    JuiceFoodData::setFlavor("apple");
  }

  // An opaque block saved in the writable directory, as the earlier screens leave their pictures.
  void savePicture(const std::string& name, int w, int h, uint32_t colour) {
    eng::Image picture(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) picture.setPixel(x, y, colour);
    // Writing an empty file first yields the full path, and save() then replaces that file with
    // the real picture.
    std::string path = scratch().write("writable/" + name, "");
    ASSERT_TRUE(picture.save(path));
    // Tests reuse the same file names, and the cache is a singleton keyed by path. Dropping the
    // entry keeps a picture loaded earlier from standing in for the one just saved.
    eng::TextureCache::get().removeByKey(path);
  }
  void saveAllPictures() {
    savePicture("fileImage.png", 200, 120, 0xe0a040ff);
    savePicture("Salad.png", 120, 100, 0xff40b040);
    savePicture("Sandwich.png", 160, 160, 0xc08040ff);
  }
  static eng::Sprite* picture(const char* path) { return eng::Sprite::create(path); }
  // What the tray, sandwich and juice screens leave behind.
  void storeDecorations(bool extras = true) {
    FoodData::addDecoration("plate", picture("PNG/alleat/plate/1.png"));
    FoodData::addDecoration("plateUp", picture("PNG/alleat/plate/2_0.png"));
    // Leaving the extras out is how a test gets a tray whose box stays hidden.
    if (extras) FoodData::addDecoration("extras", picture("PNG/alleat/extras/0.png"));
    // The stick is stored hidden, with a place and scale of its own. That lets tests tell that the
    // screen shows it again, and that the copy which flies off starts from the same place at the
    // same scale.
    eng::ProgressBar* stick = eng::ProgressBar::create(picture("PNG/kitchen/plate.png"));
    ASSERT_NE(stick, nullptr);
    stick->setPosition({40, 50});
    stick->setScale(0.5f);
    stick->setVisible(false);
    SandwichFoodData::addDecoration("stick", stick);
    eng::Sprite* straw = picture("PNG/juice/4/straw/0.png");
    // The odd position and scale are markers: the scene's strawDec node must come out with exactly
    // these values.
    straw->setPosition({130, 240});
    straw->setScale(0.8f);
    JuiceFoodData::addDecoration("straw", straw);
    JuiceFoodData::addDecoration("fruit", picture("PNG/alleat/fruit/0.png"));
  }

  // Drinks without a touch. The 200 is the drink sprite's distance, so 200 divided by the speed is
  // the time in seconds to empty the glass, and one more second is margin. A failed ASSERT here
  // leaves only this helper, not the calling test.
  void drinkAll() {
    ASSERT_NE(screen->getDrinkSprite(), nullptr);
    screen->getDrinkSprite()->resumAction();
    run(200.f / Orla::ShadeSprite::kDefaultSpeed + 1.f);
  }
  bool ended() const { return node("btn_next")->isVisible(); }
};

TEST_F(TrayEatTest, CreatedWithThePlateAndBoxHiddenAndTheCheckerOff) {
  // The screen is only created, not opened, so this is its state before any stored dish is used.
  screen = EatLayer::create();
  ASSERT_TRUE(screen);
  EXPECT_FALSE(node("plateDec")->isVisible());
  EXPECT_FALSE(node("box")->isVisible());
  EXPECT_EQ(screen->getEntryButtons(), (std::vector<std::string>{"btn_home", "btn_camer", "btn_pre"}));
  CheckEatPercent* checker = screen->getEatChecker();
  ASSERT_NE(checker, nullptr);
  // This is not the limit that ends the meal; that one lies just above 0.75 and is tested with
  // eatCallback below.
  EXPECT_FLOAT_EQ(checker->getCheckPercent(), 0.5f);
  EXPECT_EQ(checker->getRenderSize(), eng::Size(600, 600));
  EXPECT_FALSE(checker->isEnabled());
  EXPECT_FALSE(screen->isFoodEaten());
  EXPECT_FALSE(screen->isDrinkDone());
}

TEST_F(TrayEatTest, TheWholeTrayIsBuiltFromTheStoredDishes) {
  saveAllPictures();
  storeDecorations();
  ASSERT_TRUE(open());
  EXPECT_FALSE(events().isEnabled());  // until the plate has landed
  EXPECT_TRUE(node("plateDec")->isVisible());
  EXPECT_TRUE(node("plateUpDec")->isVisible());
  EXPECT_TRUE(node("box")->isVisible());
  // extras, tray picture, salad, sandwich, the juice's fruit
  ASSERT_EQ(screen->getEatSprites().size(), 5u);
  EXPECT_EQ(screen->getEatChecker()->getCheckNodes().size(), 5u);
  // Listed in the order of getEatSprites(), so the index ties each sprite to its holder. A change
  // in the build order breaks this list and the indexed checks after it.
  const char* hosts[] = {"boxUp", "eatContainer", "saladeatContainer", "sandwicheatContainer", "fruitDec"};
  for (int i = 0; i < 5; ++i) {
    EatSprite* eat = screen->getEatSprites()[i].get();
    EXPECT_EQ(eat->getParent(), node(hosts[i])) << hosts[i];
    EXPECT_TRUE(eat->getEnable());
    // The shared checker holds all five sprites as its nodes, while each sprite's own check stays
    // off.
    EXPECT_FALSE(eat->getCheckEnable());
    EXPECT_EQ(eat->biteParticle, "biting.plist");
  }
  EXPECT_EQ(screen->getEatSprites()[0]->getLocalZOrder(), -1);
  EXPECT_EQ(screen->getEatSprites()[0]->biteSound, "");
  EXPECT_EQ(screen->getEatSprites()[1]->bitePicture, "PNG/eat.png");
  EXPECT_EQ(screen->getEatSprites()[2]->bitePicture, "PNG/eat2.png");
  EXPECT_EQ(screen->getEatSprites()[3]->biteSound, "sound/eat 2.mp3");
  // The stored node itself is moved under the sandwich plate, not a copy of it, and it is shown
  // although it was stored hidden.
  eng::Node* stick = SandwichFoodData::getDecoration("stick");
  EXPECT_EQ(stick->getParent(), node("sandwichplate"));
  EXPECT_TRUE(stick->isVisible());
  eng::Node* straw = node("strawDec");
  EXPECT_TRUE(straw->isVisible());
  EXPECT_FLOAT_EQ(straw->getScale(), 0.8f);
  EXPECT_EQ(straw->getPosition(), eng::Vec2(130, 240));
  ASSERT_NE(screen->getDrinkSprite(), nullptr);
  EXPECT_EQ(screen->getDrinkSprite()->getParent(), node("JuiceeatContainer"));
  // drinkAll() relies on this distance for its running time.
  EXPECT_FLOAT_EQ(screen->getDrinkSprite()->getDistance(), 200.f);

  // Input and the checker both come on only once the plate's arrival time has passed; the extra
  // 0.2 seconds is margin.
  run(EatLayer::kPlateIn + 0.2f);
  EXPECT_TRUE(events().isEnabled());
  EXPECT_TRUE(screen->getEatChecker()->isEnabled());
  EXPECT_TRUE(screen->getEatChecker()->eatCallback);
}

TEST_F(TrayEatTest, MissingPicturesAndNoExtrasLeaveThosePartsOut) {
  savePicture("Salad.png", 120, 100, 0xff40b040);  // only the salad was saved
  storeDecorations(false);
  ASSERT_TRUE(openLanded());
  EXPECT_FALSE(node("box")->isVisible());
  // Parts left out close the gap, so the salad is now at index 0 instead of 2. An index names a
  // dish only when the whole tray was built. The fruit is present because it comes from a stored
  // decoration, not from a saved picture.
  ASSERT_EQ(screen->getEatSprites().size(), 2u);  // salad and the juice's fruit
  EXPECT_EQ(screen->getEatChecker()->getCheckNodes().size(), 2u);
  EXPECT_EQ(screen->getEatSprites()[0]->getParent(), node("saladeatContainer"));
  EXPECT_EQ(screen->getSandwichEatSprite(), nullptr);
}

TEST_F(TrayEatTest, NothingStoredBuildsAnEmptyTrayThatStaysUsable) {
  JuiceFoodData::setFlavor("");  // no juice made: no filled glass to drink
  ASSERT_TRUE(openLanded());
  EXPECT_TRUE(screen->getEatSprites().empty());
  EXPECT_EQ(screen->getDrinkSprite(), nullptr);
  EXPECT_FALSE(node("strawDec")->isVisible());
  EXPECT_FALSE(node("plateUpDec")->isVisible());
  EXPECT_TRUE(events().isEnabled());
  // Called directly with the whole meal eaten, since an empty tray has no food to bite.
  screen->onEaten(1.f);
  EXPECT_FALSE(ended());  // the juice is never drunk, so the meal has no end
}

TEST_F(TrayEatTest, EatingAndDrinkingEndTheMealInEitherOrder) {
  // Both orders run in one test body, so each pass has to undo its scene and its stores at the
  // end.
  for (bool drinkFirst : {true, false}) {
    SCOPED_TRACE(drinkFirst ? "drink first" : "eat first");
    saveAllPictures();
    storeDecorations();
    ASSERT_TRUE(openLanded());
    if (drinkFirst) {
      drinkAll();
      EXPECT_TRUE(screen->isDrinkDone());
      EXPECT_EQ(screen->getDrinkSprite(), nullptr);
      EXPECT_FALSE(screen->getDrinkTouch()->isEnabled());
      EXPECT_FALSE(ended());
      screen->getEatChecker()->eatCallback(0.75f);  // exactly 75 percent is not enough
      EXPECT_FALSE(screen->isFoodEaten());
      screen->getEatChecker()->eatCallback(0.76f);
      EXPECT_TRUE(screen->isFoodEaten());
      // The callback is dropped once the food counts as eaten, so later measurements cannot report
      // the end a second time.
      EXPECT_FALSE(screen->getEatChecker()->eatCallback);
    } else {
      screen->getEatChecker()->eatCallback(0.8f);
      EXPECT_TRUE(screen->isFoodEaten());
      EXPECT_FALSE(screen->getEatChecker()->eatCallback);
      // Time passes with the food gone but the glass full, to show that eating alone does not
      // bring the button.
      run(1.5f);
      EXPECT_FALSE(ended());
      drinkAll();
    }
    run(EatLayer::kButtonIn + 0.1f);
    EXPECT_TRUE(ended());
    EXPECT_TRUE(node("eat_again")->isVisible());
    EXPECT_TRUE(widget("eat_again")->isEnabled());
    EXPECT_EQ(node("eat_again")->getPosition(), screen->getEatAgainPosition());
    // The stored stick still hangs under this pass's sandwich plate. The screen and its scene are
    // let go first and the stores cleared after, so the second pass builds from fresh nodes.
    screen.reset();
    scene = eng::Scene::create();
    eng::Engine::get().replaceScene(scene.get());
    step(2);
    FoodData::clearDecoration();
    JuiceFoodData::clearDecoration();
    SandwichFoodData::clearDecoration();
  }
}

TEST_F(TrayEatTest, HoldingTheGlassDrinksOnlyWhileHeld) {
  saveAllPictures();
  storeDecorations();
  ASSERT_TRUE(openLanded());
  eng::Node* area = node("toucNode");
  // The touch goes to the middle of the holding area, converted to world coordinates.
  eng::Vec2 at = area->convertToWorldSpace(area->getContentSize().toVec2() * 0.5f);
  events().touchBegan(1, at);
  run(2.f);
  events().touchEnded(1, at);
  step();
  // If drinking went on after the release, these 10 seconds would finish the glass, because 2 + 6
  // = 8 seconds of holding are enough in the end. The second hold also shows that the first 2
  // seconds are not needed again in full.
  run(10.f);  // let go: the glass waits
  EXPECT_FALSE(screen->isDrinkDone());
  events().touchBegan(1, at);
  run(6.f);
  events().touchEnded(1, at);
  step();
  EXPECT_TRUE(screen->isDrinkDone());
}

TEST_F(TrayEatTest, TheStickFliesOffOnTheFirstSandwichBiteOnly) {
  saveAllPictures();
  storeDecorations();
  ASSERT_TRUE(openLanded());
  EatSprite* sandwich = screen->getSandwichEatSprite();
  ASSERT_NE(sandwich, nullptr);
  ASSERT_TRUE(sandwich->biteCallback);
  eng::Node* plate = node("sandwichplate");
  // The flying stick is an extra child of the plate, so the child count shows when it appears and
  // when it is gone.
  const size_t before = plate->getChildren().size();
  sandwich->biteCallback();
  EXPECT_FALSE(sandwich->biteCallback);  // later bites do nothing more to it
  // The stored stick is hidden but stays on the plate; only the copy flies. The count of one more
  // child, not the same number, proves it.
  EXPECT_FALSE(SandwichFoodData::getDecoration("stick")->isVisible());
  ASSERT_EQ(plate->getChildren().size(), before + 1);
  // Read before any frame runs, so the copy is still at its starting place. It is the last child
  // because it was just added.
  eng::Node* copy = plate->getChildren().back();
  EXPECT_FLOAT_EQ(copy->getScale(), 0.5f);
  EXPECT_EQ(copy->getPosition(), eng::Vec2(40, 50));
  run(0.5f);
  EXPECT_NE(copy->getPosition(), eng::Vec2(40, 50));
  // With the half second before, 1.2 seconds have passed, which must cover the whole flight.
  run(0.7f);
  EXPECT_EQ(plate->getChildren().size(), before);  // gone after its flight
}

// A tap bites only the dish drawn under the finger: beside the sandwich, though inside its holder,
// nothing happens to it (its stick stays in); on the bare tray nothing crunches at all. Every dish
// takes bites of one size on screen, whatever the scale of its holder.
TEST_F(TrayEatTest, TapsOffTheFoodBiteNothingAndBitesAreOneSizeOnScreen) {
  saveAllPictures();
  storeDecorations();
  ASSERT_TRUE(openLanded());
  EatSprite* sandwich = screen->getSandwichEatSprite();
  ASSERT_NE(sandwich, nullptr);
  eng::Node* holder = node("sandwicheatContainer");
  eng::Node* tray = node("eatContainer");
  // Both points lie near a corner, inside the holder but away from the food drawn in it.
  for (eng::Vec2 off : {holder->convertToWorldSpace({20, 20}), tray->convertToWorldSpace({15, 15})}) {
    tap(off);
    step(2);
  }
  EXPECT_TRUE(sandwich->biteCallback) << "the stick is still in";
  EXPECT_TRUE(SandwichFoodData::getDecoration("stick")->isVisible());
  EXPECT_EQ(effects("sound/eat 2.mp3"), 0);

  tap(centreOf(holder));  // on the sandwich
  EXPECT_FALSE(sandwich->biteCallback);
  EXPECT_EQ(effects("sound/eat 2.mp3"), 1);
  for (auto& eat : screen->getEatSprites()) {
    eng::Sprite* bite = eng::Sprite::create(eat->bitePicture);
    ASSERT_TRUE(bite);
    eng::Affine t = eat->getNodeToWorldTransform();
    // The root of the determinant is the scale of the whole chain of parents, whatever the
    // rotation. With a uniform scale of 0.5 it is sqrt(0.25) = 0.5, so biteScale must be twice as
    // large there to give the same width on screen.
    float onScreen = bite->getContentSize().width * eat->biteScale * std::sqrt(t.a * t.d - t.b * t.c);
    EXPECT_NEAR(onScreen, EatLayer::kBiteWidth, 0.5f) << eat->getParent()->getName();
  }
}

TEST_F(TrayEatTest, NextOpensTheChooserAndEatAgainATrayWholeAgain) {
  saveAllPictures();
  storeDecorations();
  ASSERT_TRUE(openLanded());
  screen->touchEnd(widget("eat_again"));
  run(0.5f);
  EatLayer* fresh = runningScreen<EatLayer>();
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, screen.get());
  // The old screen is still held by the fixture, so it can be inspected after it was replaced. The
  // new one gets all five dishes from the same stores, without storing them again.
  EXPECT_TRUE(screen->getEatSprites().empty());  // the old one let go of its food
  EXPECT_EQ(fresh->getEatSprites().size(), 5u);
  EXPECT_FALSE(fresh->isFoodEaten());
  run(EatLayer::kPlateIn + 0.2f);
  // The handler is called directly, so it works here although this fresh meal has not been eaten.
  fresh->touchEnd(dynamic_cast<eng::Widget*>(fresh->node("btn_next")));
  run(1.5f);
  EXPECT_NE(runningScreen<ChooseLayer>(), nullptr);
}

TEST_F(TrayEatTest, BackPopsToTheTrayBelowOrStaysWhenAlone) {
  saveAllPictures();
  ASSERT_TRUE(openLanded());
  screen->touchEnd(widget("btn_pre"));
  run(0.5f);
  EXPECT_EQ(eng::Engine::get().getRunningScene(), scene.get());  // nothing below: kept

  // Now the fixture's scene lies below on the stack, so the same button has somewhere to return
  // to.
  eng::Ptr<eng::Scene> above(eng::Scene::create());
  eng::Ptr<EatLayer> pushed(EatLayer::create());
  above->addChild(pushed.get());
  eng::Engine::get().pushScene(above.get());
  step(2);
  run(EatLayer::kPlateIn + 0.2f);
  pushed->touchEnd(dynamic_cast<eng::Widget*>(pushed->node("btn_pre")));
  run(0.5f);
  // It must be the very same scene object, not a newly built tray.
  EXPECT_EQ(eng::Engine::get().getRunningScene(), scene.get());
}

}  // namespace
