// The meal tray on the built scene and pictures (ZORVIK_RESOURCES; skipped without them): the
// dishes set out from their sources (or absent), plate with and without a front part, extras in
// their box, fruit pieces accumulating, the "none" items, and Next saving the tray picture and
// opening the tray eating screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CMVisibleRect.h"
#include "FoodData.h"
#include "Juice/JuiceFoodData.h"
#include "Sandwich/SandwichFoodData.h"
#include "Tray/DecorationLayer.h"
#include "audio/audio_engine.h"
#include "base/ptr.h"
#include "built_folder_host.h"
#include "built_game_files.h"
#include "common/ads/AdLoadingLayerBase.h"
#include "common/component/DynClassInfo.h"
#include "common/component/DynObject.h"
#include "common/files/FilePathUtil.h"
#include "common/framework/BaseStepLayer.h"
#include "common/framework/StudioLayer.h"
#include "common/systemfunction/NativeEntryPoints.h"
#include "core/engine.h"
#include "core/scene.h"
#include "events/event_dispatcher.h"
#include "platform/file_utils.h"
#include "raster/image.h"
#include "render/sprite.h"
#include "render/sprite_frame_cache.h"
#include "render/texture_cache.h"
#include "screen_fixture.h"
#include "ui/widget.h"

namespace {

// Stands in for the tray eating screen while it is not built: a bare step screen under its name.
class EatStandIn : public BaseStepLayer {
 public:
  static DynObject* make() { return eng::createAutoreleased<EatStandIn>(); }
  DynClassInfo* getClassInfo() const override { return &info; }
  static DynClassInfo info;
};
// Ties the name "EatLayer" to make(), so a screen created by that name is an EatStandIn once SetUp
// has registered this info.
DynClassInfo EatStandIn::info("EatLayer", &EatStandIn::make);

// Sets up a phone-sized world on the built resources. A test opens a DecorationLayer, picks items
// with choose(), runs the clock past the flight and then compares the layer's nodes with the lists
// FoodData keeps for the later screens.
class TrayTest : public screen_test::SceneWorldTest {
 protected:
  // A chosen thing flies onto the tray and input comes back.
  static constexpr float kFlown = DecorationLayer::kFlyTime + 0.2f;
  void SetUp() override {
    const char* game = std::getenv("ZORVIK_RESOURCES");
    // An unset and an empty variable both skip. This comes first because the host below is made
    // from that path.
    if (!game || !*game) GTEST_SKIP() << "needs the built resources";
    DynObject::Register(&EatStandIn::info);  // the real eating screen wins when it is built
    host_ = BuiltFolderHost::make(game);
    Java_com_common_android_jni_ToviSystemFunction_nativeInit(host_.get());
    audio_ = recordAudio();
    phoneFrame();
    scene_ = runEmptyScene();
    JuiceFoodData::setFlavor("apple");
  }

  // A dish picture as the dish screens leave it in the writable directory.
  void leaveDishPicture(const std::string& file) {
    // Any readable picture will do, since the tests look at whether a dish was set out and not at
    // how it looks. Overwriting lets a test leave the same dish again.
    std::filesystem::copy_file(eng::FileUtils::get().fullPathForFilename("PNG/kitchen/plate.png"),
                               files_.writable() + file, std::filesystem::copy_options::overwrite_existing);
  }

  DecorationLayer* open() {
    screen = DecorationLayer::create();
    if (!screen) return nullptr;
    scene_->addChild(screen.get());
    // Entry takes more than 1 s and is over by 4 s, so the caller gets a screen that already
    // accepts input.
    run(4);
    return screen.get();
  }
  eng::Node* node(const std::string& name) const { return screen->getStudioLayer()->getNodeByName(name); }
  // Gives -1 for an unknown category. choose() passes the result on unchecked, so tests must name
  // a category the layer lists.
  int indexOf(const std::string& category) const {
    const auto& all = screen->getCatagores();
    for (size_t i = 0; i < all.size(); ++i)
      if (all[i] == category) return int(i);
    return -1;
  }
  // Item 0 is the "none" item, so k picks thing k - 1: choose("plate", 3) takes plate 2. It calls
  // the layer's handlers directly instead of sending touches, and returns before the flight has
  // run, so callers add run(kFlown) when something flies.
  void choose(const std::string& category, unsigned k) {
    screen->select(nullptr, indexOf(category));
    run(0.1f);
    const auto& items = screen->getItemList()->getItems();
    // Keeps items[k] in range; on failure just this helper returns and the test goes on.
    ASSERT_LT(k, items.size());
    screen->freeClick(items[k].get(), k, screen->getItemList());
  }
  // Counts direct children of the tray container; each name match adds 1.
  int namedOnTray(const std::string& name) const {
    int n = 0;
    for (eng::Node* child : node("eatContainer")->getChildren()) n += child->getName() == name;
    return n;
  }

  // Keeps the layer alive even after the scene lets go of it, so a test can still compare its
  // address with that of a newer layer.
  eng::Ptr<DecorationLayer> screen;
  eng::Ptr<eng::Scene> scene_;
  eng::RecordingAudioBackend* audio_ = nullptr;
  BuiltGameFiles files_;
  eng::Ptr<BuiltFolderHost> host_;
};

// The layer is not added to a scene here, so what is checked is the work of create() alone, before
// any entry animation.
TEST_F(TrayTest, CreationClearsTheTrayDecorationsAndHidesTheScreen) {
  FoodData::addDecoration("plate", eng::Node::create());
  screen = DecorationLayer::create();
  ASSERT_TRUE(screen && screen->getStudioLayer());
  EXPECT_TRUE(FoodData::getDecoration("plate").empty());
  for (const char* name : {"btn_next", "btn_reset", "fruitPos", "icon_bg", "plateDec", "box", "decBg"})
    EXPECT_FALSE(node(name)->isVisible()) << name;
  // The order matters as well: select() takes a position in this list.
  EXPECT_EQ(screen->getCatagores(),
            (std::vector<std::string>{"plate", "extras", "fruit", "candy", "sprinkle"}));
}

TEST_F(TrayTest, EntryPlacesTheDishesThatExistAndTurnsTouchOnAtTheEnd) {
  struct Case {
    bool salad, sandwich, juiceDecor;
  };
  for (Case c : {Case{true, true, true}, Case{false, false, false}}) {
    SCOPED_TRACE(c.salad);
    // The first pass leaves pictures and juice decorations behind, which the pass without dishes
    // must not find. Removing a file that does not exist is harmless.
    std::filesystem::remove(files_.writable() + "Salad.png");
    std::filesystem::remove(files_.writable() + "Sandwich.png");
    JuiceFoodData::clearDecoration();
    if (c.salad) leaveDishPicture("Salad.png");
    if (c.sandwich) leaveDishPicture("Sandwich.png");
    if (c.juiceDecor) {
      eng::Sprite* straw = eng::Sprite::create("PNG/juice/4/straw/0.png");
      ASSERT_TRUE(straw);
      // Scale and position differ from a new sprite's defaults, so finding them on strawDec shows
      // they were carried over.
      straw->setScale(0.7f);
      straw->setPosition({12, 34});
      JuiceFoodData::addDecoration("straw", straw);
      JuiceFoodData::addDecoration("fruit", eng::Sprite::create("PNG/juice/4/fruit/0.png"));
    }
    screen = DecorationLayer::create();
    scene_->addChild(screen.get());
    run(1);
    // After 1 s the dishes are already out but the entry is still running, so input must stay off.
    EXPECT_FALSE(inputOn());
    EXPECT_TRUE(node("plateDec")->isVisible());
    EXPECT_EQ(node("saladeatContainer")->getChildren().size(), c.salad ? 1u : 0u);
    EXPECT_EQ(node("sandwicheatContainer")->getChildren().size(), c.sandwich ? 1u : 0u);
    EXPECT_EQ(node("strawDec")->isVisible(), c.juiceDecor);
    if (c.juiceDecor) {
      EXPECT_FLOAT_EQ(node("strawDec")->getScale(), 0.7f);
      EXPECT_FLOAT_EQ(node("strawDec")->getPosition().x, 12);
    }
    // The fruit is added as a child of its slot, whereas the straw shows through the slot's own
    // visibility.
    EXPECT_EQ(node("fruitDec")->getChildren().size(), c.juiceDecor ? 1u : 0u);
    // Three in both cases, because the slots stay in place when there is nothing to put in them.
    EXPECT_EQ(node("JuiceeatContainer")->getChildren().size(), 3u);  // straw + fruit slots + the glass
    run(3);
    EXPECT_TRUE(inputOn());
    EXPECT_TRUE(node("btn_next")->isVisible());
    EXPECT_TRUE(node("icon_bg")->isVisible());
    EXPECT_NEAR(node("plate")->getScale(), 1, 0.01);
    // Both the scene and the member hold the layer; releasing both lets the next pass start with a
    // new one alone.
    screen->removeFromParent();
    screen.reset();
  }
}

TEST_F(TrayTest, PlateWithAndWithoutFrontPartAndTheNoneItem) {
  ASSERT_TRUE(open());
  choose("plate", 1);  // plate 0: no front part
  // Two steps into the flight input is locked; it returns once kFlown has passed.
  step(2);
  EXPECT_FALSE(inputOn());
  run(kFlown);
  EXPECT_TRUE(inputOn());
  ASSERT_EQ(FoodData::getDecoration("plate").size(), 1u);
  // What is kept is the tray's own plate node, not a copy of it.
  EXPECT_EQ(FoodData::getDecoration("plate")[0].get(), node("plateDec"));
  EXPECT_FALSE(node("plateUp")->isVisible());
  EXPECT_TRUE(FoodData::getDecoration("plateUp").empty());

  choose("plate", 3);  // plate 2 has a front part
  run(kFlown);
  EXPECT_TRUE(node("plateUp")->isVisible());
  ASSERT_EQ(FoodData::getDecoration("plateUp").size(), 1u);
  // A second plate replaces the first in the list instead of joining it.
  EXPECT_EQ(FoodData::getDecoration("plate").size(), 1u);

  // The none item works at once, with no flight, so the checks follow without running the clock.
  choose("plate", 0);
  EXPECT_FALSE(node("plateUp")->isVisible());
  EXPECT_TRUE(FoodData::getDecoration("plate").empty());
  EXPECT_TRUE(FoodData::getDecoration("plateUp").empty());
  EXPECT_TRUE(node("plateDec")->isVisible());  // the first plate is shown again
}

TEST_F(TrayTest, ExtrasLandInTheBoxAreKeptAndRemoved) {
  ASSERT_TRUE(open());
  choose("extras", 2);
  run(kFlown);
  EXPECT_TRUE(inputOn());
  EXPECT_TRUE(node("box")->isVisible());
  EXPECT_TRUE(node("extrasDec")->isVisible());
  ASSERT_EQ(FoodData::getDecoration("extras").size(), 1u);
  choose("extras", 0);
  // The box is shown along with an extra and has to go when the extra does.
  EXPECT_FALSE(node("box")->isVisible());
  EXPECT_TRUE(FoodData::getDecoration("extras").empty());
}

TEST_F(TrayTest, FruitPiecesAccumulateApartAndNoneRemovesThemAll) {
  ASSERT_TRUE(open());
  // A fixed seed makes anything drawn from std::rand the same on each run.
  std::srand(7);
  for (int i = 0; i < 3; ++i) {
    // Picks items 1, 2 and 1, so the last pick repeats an earlier one and must still add a piece.
    choose("fruit", 1 + i % 2);
    run(kFlown);
  }
  EXPECT_TRUE(inputOn());
  EXPECT_EQ(namedOnTray("fruitdec"), 3);
  EXPECT_TRUE(FoodData::getDecoration("fruit").empty());  // not kept
  choose("fruit", 0);
  EXPECT_EQ(namedOnTray("fruitdec"), 0);
}

TEST_F(TrayTest, NextSavesTheTrayPictureWithItsMarginAndOpensEating) {
  ASSERT_TRUE(open());
  eng::Node* tray = node("eatContainer");
  const eng::Vec2 position = tray->getPosition();
  ASSERT_TRUE(screen->saveTrayPicture());
  // Saving must leave the tray where it was on screen.
  EXPECT_EQ(tray->getPosition(), position);
  eng::Image picture;
  ASSERT_TRUE(picture.load(files_.writable() + "fileImage.png"));
  // The margin adds 150 to each dimension in total, after the content size is cut to a whole
  // number.
  EXPECT_EQ(picture.width(), int(tray->getContentSize().width) + 150);
  EXPECT_EQ(picture.height(), int(tray->getContentSize().height) + 150);

  screen->openEating();
  step(2);
  EXPECT_TRUE(AdLoadingLayerBase::loadingDoneCallback == nullptr);
}

// The dishes ride on the tray's plate as it flies in, and the saved tray picture holds only what
// the player put on the tray (the eating screen sets out the plate and the dishes itself).
TEST_F(TrayTest, DishesRideOnThePlateAndTheTrayPictureHoldsOnlyWhatWasPutOnIt) {
  leaveDishPicture("Salad.png");
  leaveDishPicture("Sandwich.png");
  screen = DecorationLayer::create();
  scene_->addChild(screen.get());
  // Early in the entry, while the plate is still flying in, so the dishes must already hang below
  // it.
  run(0.3f);
  eng::Node* plate = node("plateDec");
  for (const char* holder :
       {"saladeatContainer", "sandwicheatContainer", "JuiceeatContainer", "box", "extrasDec"}) {
    bool onPlate = false;
    // Climbs from the holder through its parents until it meets the plate or runs out of nodes.
    for (eng::Node* n = node(holder); n && !onPlate; n = n->getParent()) onPlate = n == plate;
    EXPECT_TRUE(onPlate) << holder;
  }
  run(4);
  choose("plate", 1);
  run(kFlown);
  choose("extras", 1);
  run(kFlown);
  // Saves the tray and returns the share of its pixels with alpha above 10, alpha being the fourth
  // of each pixel's four bytes. A picture without pixels gives 1.0, which fails both the check for
  // 0 and the one for less than 0.25, so an empty image cannot pass as a clear one.
  auto opaque = [&] {
    EXPECT_TRUE(screen->saveTrayPicture());
    eng::Image picture;
    EXPECT_TRUE(picture.load(files_.writable() + "fileImage.png"));
    size_t n = 0, all = size_t(picture.width()) * picture.height();
    for (size_t i = 0; i < all; ++i) n += picture.data()[i * 4 + 3] > 10;
    return all ? double(n) / double(all) : 1.0;
  };
  EXPECT_EQ(opaque(), 0);  // plate, dishes and the boxed extra are not part of it
  eng::Sprite* candy = eng::Sprite::create("PNG/juice/4/fruit/0.png");
  ASSERT_TRUE(candy);
  candy->setName("candydec");
  // In the middle of the tray, well away from the picture's edges.
  candy->setPosition(node("eatContainer")->getContentSize().toVec2() * 0.5f);
  node("eatContainer")->addChild(candy);
  const double withCandy = opaque();
  EXPECT_GT(withCandy, 0);
  // One small piece must not fill the picture; a larger share would mean that something else was
  // drawn too.
  EXPECT_LT(withCandy, 0.25);
}

TEST_F(TrayTest, TheSandwichStickMovesOntoTheTraysSandwichPlate) {
  // Held here so that the old parent is still there to be checked after the stick has left it.
  eng::Ptr<eng::Node> oldPlate(eng::Node::create());
  eng::Node* stick = eng::Sprite::create("PNG/juice/4/straw/0.png");
  ASSERT_TRUE(stick);
  // Hidden first, so that being visible later proves that the tray showed it.
  stick->setVisible(false);
  oldPlate->addChild(stick);
  SandwichFoodData::addDecoration("stick", stick);
  ASSERT_TRUE(open());
  EXPECT_EQ(stick->getParent(), node("sandwichplate"));
  EXPECT_TRUE(stick->isVisible());
  EXPECT_TRUE(oldPlate->getChildren().empty());
}

// After Next the screen stays below the eating screen; coming back only shows Next again and
// does not set the dishes out a second time.
TEST_F(TrayTest, ComingBackShowsOnlyNextAgain) {
  leaveDishPicture("Salad.png");
  ASSERT_TRUE(open());
  // Passes the button as a finished touch would, which also ends the first entry.
  screen->touchEnd(dynamic_cast<eng::Widget*>(node("btn_next")));
  EXPECT_FALSE(screen->isFirstEntry());
  // Hidden by hand, so that seeing it again must come from the second entry.
  node("btn_next")->setVisible(false);
  // Called directly to stand for the return from the eating screen.
  screen->onEnterTransitionDidFinish();
  run(2);
  EXPECT_TRUE(node("btn_next")->isVisible());
  // Setting the dishes out again would make this 2.
  EXPECT_EQ(node("saladeatContainer")->getChildren().size(), 1u);
}

TEST_F(TrayTest, ResetStartsAFreshUndecoratedTray) {
  ASSERT_TRUE(open());
  choose("extras", 1);
  run(kFlown);
  ASSERT_EQ(FoodData::getDecoration("extras").size(), 1u);
  screen->reset();
  step(2);
  EXPECT_TRUE(FoodData::getDecoration("extras").empty());
  // Asks the engine for the scene instead of using scene_, as the new tray need not be in the old
  // scene.
  eng::Scene* running = eng::Engine::get().getRunningScene();
  ASSERT_TRUE(running);
  DecorationLayer* fresh = nullptr;
  for (eng::Node* child : running->getChildren())
    if (auto* found = dynamic_cast<DecorationLayer*>(child)) fresh = found;
  ASSERT_TRUE(fresh);
  // The old layer is still held by the fixture, so its address cannot have been reused for the new
  // one.
  EXPECT_NE(fresh, screen.get());
  EXPECT_TRUE(fresh->isFirstEntry());
}

}  // namespace
