// What every eating screen does the same way, on each screen's built scene: the input held until
// the food has landed (and given back when the screen leaves early), the end bringing Next and
// "eat_again" in, Next's way on, eating again, back with nothing below, and the photo.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "AblumLayer.h"
#include "CMVisibleRect.h"
#include "FoodData.h"
#include "Juice/JuiceEatLayer.h"
#include "Salad/SaladEatLayer.h"
#include "Sandwich/SandwichEatLayer.h"
#include "Tray/EatLayer.h"
#include "audio/audio_engine.h"
#include "base/ptr.h"
#include "common/ads/AdLoadingLayerBase.h"
#include "common/component/DynClassInfo.h"
#include "common/toolkit/BaseEatLayer.h"
#include "common/toolkit/CheckEatPercent.h"
#include "common/toolkit/EatSprite.h"
#include "core/engine.h"
#include "core/scene.h"
#include "eat_screen_fixture.h"
#include "events/event_dispatcher.h"
#include "platform/file_utils.h"
#include "raster/image.h"
#include "render/texture_cache.h"
#include "temp_dir.h"
#include "ui/widget.h"

namespace {

// How each screen differs where the base lets it: when its food has landed, which dish Next
// records, and whether eating again waits for the advert gate.
struct Salad {
  using Screen = SaladEatLayer;
  // Serves three ends: the current dish handed to the fixture, the entry Next is expected to add
  // to madeModules, and the file name of the saved picture.
  static constexpr const char* kDish = "Salad";
  static std::vector<std::string> entryButtons() { return {"btn_home", "btn_camer"}; }
  // The margin is taken off on both sides, so the opaque block is 640 - 120 = 520 wide and 472 -
  // 120 = 352 high.
  static constexpr int kPictureWidth = 640, kPictureHeight = 472, kMargin = 60;  // as the stirring saves it
  // Seconds from entry until the input is given back; the tests wait a little longer than this
  // before they touch anything.
  static constexpr float kLanded = BaseEatLayer::kPlateIn;
  static constexpr bool kRecordsDish = true;
  static constexpr bool kThroughGate = true;
};
struct Sandwich {
  using Screen = SandwichEatLayer;
  static constexpr const char* kDish = "Sandwich";
  // Unlike the salad, this screen lists "btn_pre" among its entry buttons as well, and the order
  // matters because the whole vector is compared.
  static std::vector<std::string> entryButtons() { return {"btn_pre", "btn_home", "btn_camer"}; }
  static constexpr int kPictureWidth = 400, kPictureHeight = 400, kMargin = 40;
  static constexpr float kLanded = BaseEatLayer::kPlateIn;
  static constexpr bool kRecordsDish = true;
  static constexpr bool kThroughGate = true;
};
// Has no picture size or entry buttons, as it takes part only in the tests shared by all four
// screens. Its food starts after a delay, so the landing time is the sum of delay and flight.
struct Juice {
  using Screen = JuiceEatLayer;
  static constexpr const char* kDish = "Juice";
  static constexpr float kLanded = JuiceEatLayer::kFoodDelay + JuiceEatLayer::kCupIn;
  static constexpr bool kRecordsDish = true;
  static constexpr bool kThroughGate = true;
};
struct Tray {  // the meal: every dish was recorded on its own screen already
  using Screen = EatLayer;
  // Only the current dish to start with. Next must leave madeModules as it was, so in the second
  // round the list stays at Salad and Sandwich.
  static constexpr const char* kDish = "Juice";
  static constexpr float kLanded = BaseEatLayer::kPlateIn;
  static constexpr bool kRecordsDish = false;
  static constexpr bool kThroughGate = false;
};

// Binds the screen fixture to one Kind. The base depends on the template parameter, so its members
// are reached through `this->` in the tests.
template <class Kind>
class EatScreensTest : public EatScreenFixture<typename Kind::Screen> {
 protected:
  EatScreensTest() : EatScreenFixture<typename Kind::Screen>(Kind::kDish, Kind::kLanded) {}

  // Hides the base's template of the same name and finds any BaseStepLayer, since the tests must
  // also recognise a next screen of a different type.
  static BaseStepLayer* runningScreen() {
    return EatScreenFixture<typename Kind::Screen>::template runningScreen<BaseStepLayer>();
  }
};

using EatScreens = testing::Types<Salad, Sandwich, Juice, Tray>;
// Each TYPED_TEST of this suite runs once for each of the four kinds, so an expectation that
// differs between screens has to come from TypeParam.
TYPED_TEST_SUITE(EatScreensTest, EatScreens);

TYPED_TEST(EatScreensTest, TheInputIsHeldUntilTheFoodLandsAndLeavingEarlyGivesItBack) {
  ASSERT_TRUE(this->open());
  EXPECT_FALSE(this->events().isEnabled());
  EXPECT_EQ(this->events().inputHolds(), 1);  // one hold, however the entry goes
  this->run(TypeParam::kLanded + 0.2f);
  EXPECT_TRUE(this->events().isEnabled());
  EXPECT_FALSE(this->screen->isHoldingInput());

  // Leaving mid-flight must not take the input along to the next screen.
  this->freshScene();
  // Only the two frames of open() pass here, far less than the landing time, so the hold is still
  // in place when the screen is removed.
  ASSERT_TRUE(this->open());
  ASSERT_TRUE(this->screen->isHoldingInput());
  // The fixture's `screen` pointer keeps the object alive, so the hold must be released by leaving
  // the scene and not by the destructor.
  this->screen->removeFromParent();
  this->step(2);
  EXPECT_EQ(this->events().inputHolds(), 0);
  EXPECT_TRUE(this->events().isEnabled());
}

TYPED_TEST(EatScreensTest, TheEndBringsNextAndEatAgainToWhereEatAgainStood) {
  ASSERT_TRUE(this->openLanded());
  for (const char* name : {"btn_next", "eat_again"}) EXPECT_FALSE(this->node(name)->isVisible()) << name;
  // Taken before the end, while the button is still hidden, so that the position after its
  // entrance can be compared with where it stood.
  const eng::Vec2 again = this->screen->getEatAgainPosition();
  EXPECT_EQ(again, this->node("eat_again")->getPosition());
  // Called directly instead of eating, which lets the same test serve screens whose dish has no
  // saved picture here.
  this->screen->checkEnd();
  this->run(BaseEatLayer::kButtonIn + 0.1f);
  EXPECT_TRUE(this->node("btn_next")->isVisible());
  EXPECT_TRUE(this->node("eat_again")->isVisible());
  EXPECT_TRUE(this->widget("eat_again")->isEnabled());
  EXPECT_EQ(this->node("eat_again")->getPosition(), again);
}

TYPED_TEST(EatScreensTest, NextRecordsTheDishAndOpensTheTrayOnlyOnceEveryDishIsMade) {
  // For the salad, the first round starts from an empty list and ends at the chooser; the second
  // starts from Sandwich and Juice, Next completes the three, and the tray opens.
  for (bool othersMade : {false, true}) {
    SCOPED_TRACE(othersMade ? "the other dishes made" : "nothing made yet");
    std::vector<std::string> before;
    if (othersMade)
      for (const char* dish : {"Salad", "Sandwich", "Juice"})
        if (std::string(dish) != TypeParam::kDish) before.push_back(dish);
    FoodData::madeModules = before;
    ASSERT_TRUE(this->openLanded());
    // The handler is called directly with the widget, so Next works here although the button has
    // not been brought in.
    this->screen->touchEnd(this->widget("btn_next"));
    if (TypeParam::kRecordsDish) {
      // Exactly one entry: the dish must be added, and not twice.
      EXPECT_EQ(std::count(FoodData::madeModules.begin(), FoodData::madeModules.end(), TypeParam::kDish), 1);
    } else {
      EXPECT_EQ(FoodData::madeModules, before);
    }
    this->run(1.5f);
    BaseStepLayer* next = this->runningScreen();
    ASSERT_NE(next, nullptr);
    // A dish goes on to the meal tray once it completes the meal; the meal goes back to the chooser.
    const bool tray = TypeParam::kRecordsDish && othersMade;
    EXPECT_EQ(next->getClassInfo()->className, tray ? "DecorationLayer" : "ChooseLayer");
    EXPECT_EQ(eng::Engine::get().getSceneCount(), 1u);   // nothing kept below the next screen
    EXPECT_TRUE(this->screen->getEatSprites().empty());  // left: its food is gone
    // Drops the left screen and the one Next opened, so the second round starts from a new empty
    // scene.
    this->freshScene();
  }
}

TYPED_TEST(EatScreensTest, EatAgainOpensAFreshScreenOfTheSameKind) {
  ASSERT_TRUE(this->openLanded());
  this->screen->checkEnd();
  this->run(BaseEatLayer::kButtonIn + 0.1f);
  this->screen->touchEnd(this->widget("eat_again"));
  if (TypeParam::kThroughGate) {
    ASSERT_TRUE(AdLoadingLayerBase::loadingDoneCallback);
    EXPECT_EQ(this->runningScreen(), this->screen.get());  // nothing moves until the gate is done
    // Called through a copy because running it is expected to clear the static callback, which
    // would otherwise destroy the function during its own call.
    auto done = AdLoadingLayerBase::loadingDoneCallback;
    done();
    EXPECT_FALSE(AdLoadingLayerBase::loadingDoneCallback);
  } else {
    // The tray sets no gate callback; its fresh screen must come from the touch alone.
    EXPECT_FALSE(AdLoadingLayerBase::loadingDoneCallback);
  }
  this->run(0.5f);
  auto* fresh = dynamic_cast<typename TypeParam::Screen*>(this->runningScreen());
  ASSERT_NE(fresh, nullptr);
  // The old screen is still held by the fixture, so its address cannot be reused and different
  // pointers do mean different screens.
  EXPECT_NE(fresh, this->screen.get());
  EXPECT_FALSE(fresh->isFoodEaten());
  EXPECT_FALSE(fresh->node("btn_next")->isVisible());
}

TYPED_TEST(EatScreensTest, BackWithNothingBelowKeepsTheScreen) {
  ASSERT_TRUE(this->openLanded());
  ASSERT_NE(this->widget("btn_pre"), nullptr);
  this->screen->touchEnd(this->widget("btn_pre"));
  this->run(0.5f);
  // This scene is the only one, so going back has nowhere to lead; both the scene and the screen's
  // place in it must stay unchanged.
  EXPECT_EQ(eng::Engine::get().getRunningScene(), this->scene.get());
  EXPECT_EQ(this->screen->getParent(), this->scene.get());
}

TYPED_TEST(EatScreensTest, ThePhotoOpensTheAlbumAndTheScreenKeepsNoHoldOnTheInput) {
  ASSERT_TRUE(this->openLanded());
  this->screen->touchEnd(this->widget("btn_camer"));
  EXPECT_TRUE(this->node("uiLayer")->isVisible());
  AblumLayer* album = nullptr;
  // The album is looked for among the screen's own children: it opens on top of the screen, not as
  // a new scene.
  for (auto& child : this->screen->getChildren())
    if (auto* a = dynamic_cast<AblumLayer*>(child)) album = a;
  ASSERT_NE(album, nullptr);
  EXPECT_EQ(album->getLocalZOrder(), BaseEatLayer::kAlbumZOrder);
  EXPECT_EQ(this->effects(BaseEatLayer::kPopUpSound), 1);
  EXPECT_EQ(this->effects(BaseEatLayer::kCameraSound), 1);
  // The album's own buttons must answer: a hold kept by the screen would leave them dead.
  EXPECT_FALSE(this->screen->isHoldingInput());
}

// The dishes eaten from the picture their last making step saved.
template <class Kind>
class SavedDishEatTest : public EatScreensTest<Kind> {
 protected:
  // The saved dish: an opaque block inside a transparent margin.
  void saveDish() {
    eng::Image picture(Kind::kPictureWidth, Kind::kPictureHeight);
    for (int y = Kind::kMargin; y < Kind::kPictureHeight - Kind::kMargin; ++y)
      for (int x = Kind::kMargin; x < Kind::kPictureWidth - Kind::kMargin; ++x)
        picture.setPixel(x, y, 0xff40b040);  // opaque (alpha is the top byte)
    // Writing an empty file first creates it in the writable folder and yields the full path,
    // which save() then fills with the picture.
    std::string path = this->scratch().write("writable/" + std::string(Kind::kDish) + ".png", "");
    ASSERT_TRUE(picture.save(path));
    // Textures are cached by path and other tests save to the same name, so a stale entry could
    // hide the picture just written.
    eng::TextureCache::get().removeByKey(path);
  }
};

using SavedDishes = testing::Types<Salad, Sandwich>;
// Juice and Tray are left out because their kinds define no picture size. The tests of the parent
// suite are not repeated for this one.
TYPED_TEST_SUITE(SavedDishEatTest, SavedDishes);

TYPED_TEST(SavedDishEatTest, CreatedWithThePlateHiddenAndTheCheckerAttachedButOff) {
  // Created without open(), so these are the values before the screen has entered any scene.
  this->screen = TypeParam::Screen::create();
  ASSERT_TRUE(this->screen);
  EXPECT_FALSE(this->node("plate")->isVisible());
  EXPECT_EQ(this->screen->getEntryButtons(), TypeParam::entryButtons());
  for (const char* name : {"btn_next", "eat_again"}) EXPECT_FALSE(this->node(name)->isVisible()) << name;
  CheckEatPercent* checker = this->screen->getEatChecker();
  ASSERT_NE(checker, nullptr);
  // The screen's pointer and the attached component must be the same object; two checkers would
  // measure separately.
  EXPECT_EQ(this->screen->getComponent(CheckEatPercent::kComponentName), checker);
  // Matches the half second that eatEverything() waits after each row, so a measurement can fall
  // between rows.
  EXPECT_FLOAT_EQ(checker->getCheckPercent(), 0.5f);
  EXPECT_EQ(checker->getRenderSize(), this->node("eatContainer")->getContentSize());
  EXPECT_FALSE(checker->isEnabled());
  EXPECT_FALSE(this->screen->isFoodEaten());
}

TYPED_TEST(SavedDishEatTest, ThePlateFliesInThenBitingTheDishAwayBringsNextAndEatAgain) {
  this->saveDish();
  ASSERT_TRUE(this->open());
  EXPECT_FALSE(this->events().isEnabled());
  EXPECT_TRUE(this->node("plate")->isVisible());
  EXPECT_EQ(this->effects(BaseEatLayer::kFlyInSound), 1);
  ASSERT_EQ(this->screen->getEatSprites().size(), 1u);
  EatSprite* eat = this->screen->getEatSprites().front().get();
  EXPECT_EQ(eat->getParent(), this->node("eatContainer"));
  EXPECT_TRUE(eat->getEnable());
  // The sprite's own check stays off; the dish is measured by the screen's checker, which has the
  // sprite in its node list.
  EXPECT_FALSE(eat->getCheckEnable());
  EXPECT_EQ(eat->bitePicture, "PNG/eat.png");
  EXPECT_EQ(eat->biteSound, "sound/eat 2.mp3");
  EXPECT_EQ(this->screen->getEatChecker()->getCheckNodes().size(), 1u);
  // Still off during the flight and on after the landing, so the reference is taken from a dish
  // that is whole and in place.
  EXPECT_FALSE(this->screen->getEatChecker()->isEnabled());

  this->run(BaseEatLayer::kPlateIn + 0.2f);
  EXPECT_TRUE(this->events().isEnabled());
  EXPECT_TRUE(this->screen->getEatChecker()->isEnabled());
  eng::Vec2 again = this->screen->getEatAgainPosition();

  // Real taps this time: the bites lower the pixel count, the checker reports the fraction, and
  // the screen ends by itself without a call to checkEnd().
  this->eatEverything();
  EXPECT_TRUE(this->screen->isFoodEaten());
  EXPECT_GT(this->effects("sound/eat 2.mp3"), 0);
  this->run(BaseEatLayer::kButtonIn + 0.1f);
  EXPECT_TRUE(this->node("btn_next")->isVisible());
  EXPECT_TRUE(this->node("eat_again")->isVisible());
  EXPECT_TRUE(this->widget("eat_again")->isEnabled());
  EXPECT_EQ(this->node("eat_again")->getPosition(), again);
}

// The food still arrives and the input comes back, but the one sprite is disabled. The same taps
// that finish a saved dish must then leave the end untouched.
TYPED_TEST(SavedDishEatTest, WithoutTheSavedPictureNothingCanBeEatenAndTheButtonsStayAway) {
  ASSERT_TRUE(this->openLanded());
  ASSERT_EQ(this->screen->getEatSprites().size(), 1u);
  EXPECT_FALSE(this->screen->getEatSprites().front()->getEnable());
  EXPECT_TRUE(this->events().isEnabled());  // the screen is not locked
  this->eatEverything();
  EXPECT_FALSE(this->screen->isFoodEaten());
  EXPECT_FALSE(this->node("btn_next")->isVisible());
  EXPECT_FALSE(this->node("eat_again")->isVisible());
}

TYPED_TEST(SavedDishEatTest, TheEndFiresOnceAndOnlyAboveEightySixPercent) {
  this->saveDish();
  ASSERT_TRUE(this->openLanded());
  CheckEatPercent* checker = this->screen->getEatChecker();
  ASSERT_TRUE(checker->eatCallback);
  // The limit itself does not count: 0.86 leaves the screen as it is, and 0.87 below ends it.
  for (float fraction : {0.f, 0.5f, 0.86f}) checker->eatCallback(fraction);
  EXPECT_FALSE(this->screen->isFoodEaten());
  EXPECT_FALSE(this->node("btn_next")->isVisible());
  checker->eatCallback(0.87f);
  EXPECT_TRUE(this->screen->isFoodEaten());
  // The screen clears the callback during that call, so later measurements can no longer reach it.
  EXPECT_FALSE(checker->eatCallback);
  this->run(BaseEatLayer::kButtonIn + 0.1f);
  // Counted after the buttons have come in, so that any sound of their entrance is already
  // included.
  const size_t sounds = this->audio->callsOf("playEffect").size();
  // Biting on: the buttons are not brought in again.
  this->node("eat_again")->setVisible(false);
  // Goes to the handler directly since the callback is gone. The button hidden above would show
  // again if the end ran a second time.
  this->screen->onEaten(0.95f);
  EXPECT_FALSE(this->node("eat_again")->isVisible());
  EXPECT_EQ(this->audio->callsOf("playEffect").size(), sounds);
}

TYPED_TEST(SavedDishEatTest, EatAgainRebuildsAWholeDishFromTheSamePicture) {
  this->saveDish();
  ASSERT_TRUE(this->openLanded());
  // 0.9 is above the limit, so the end comes without a single bite.
  this->screen->getEatChecker()->eatCallback(0.9f);
  this->run(BaseEatLayer::kButtonIn + 0.1f);
  this->screen->touchEnd(this->widget("eat_again"));
  ASSERT_TRUE(AdLoadingLayerBase::loadingDoneCallback);
  auto done = AdLoadingLayerBase::loadingDoneCallback;
  done();
  this->run(0.5f);
  auto* fresh = dynamic_cast<typename TypeParam::Screen*>(this->runningScreen());
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, this->screen.get());
  ASSERT_EQ(fresh->getEatSprites().size(), 1u);
  // An enabled sprite means the saved picture was found; without it the sprite stays disabled, as
  // the test without a picture shows.
  EXPECT_TRUE(fresh->getEatSprites().front()->getEnable());  // the picture loaded again
}

}  // namespace
