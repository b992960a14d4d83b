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
#include "AdLoadingLayerBase.h"
#include "BaseEatLayer.h"
#include "CMVisibleRect.h"
#include "DynClassInfo.h"
#include "FoodData.h"
#include "Juice/JuiceEatLayer.h"
#include "Salad/SaladEatLayer.h"
#include "Sandwich/SandwichEatLayer.h"
#include "Tray/EatLayer.h"
#include "audio/audio_engine.h"
#include "base/ptr.h"
#include "core/engine.h"
#include "core/scene.h"
#include "events/event_dispatcher.h"
#include "platform/file_utils.h"
#include "render/texture_cache.h"
#include "temp_dir.h"
#include "ui/widget.h"

namespace {

// How each screen differs where the base lets it: when its food has landed, which dish Next
// records, and whether eating again waits for the advert gate.
struct Salad {
  using Screen = SaladEatLayer;
  static constexpr const char* kDish = "Salad";
  static constexpr float kLanded = BaseEatLayer::kPlateIn;
  static constexpr bool kRecordsDish = true;
  static constexpr bool kThroughGate = true;
};
struct Sandwich {
  using Screen = SandwichEatLayer;
  static constexpr const char* kDish = "Sandwich";
  static constexpr float kLanded = BaseEatLayer::kPlateIn;
  static constexpr bool kRecordsDish = true;
  static constexpr bool kThroughGate = true;
};
struct Juice {
  using Screen = JuiceEatLayer;
  static constexpr const char* kDish = "Juice";
  static constexpr float kLanded = JuiceEatLayer::kFoodDelay + JuiceEatLayer::kCupIn;
  static constexpr bool kRecordsDish = true;
  static constexpr bool kThroughGate = true;
};
struct Tray {  // the meal: every dish was recorded on its own screen already
  using Screen = EatLayer;
  static constexpr const char* kDish = "Juice";
  static constexpr float kLanded = BaseEatLayer::kPlateIn;
  static constexpr bool kRecordsDish = false;
  static constexpr bool kThroughGate = false;
};

template <class Kind>
class EatScreensTest : public testing::Test {
 protected:
  using Screen = typename Kind::Screen;
  static constexpr float kFrame = 1.f / 60;

  void SetUp() override {
    const char* game = std::getenv("ZORVIK_RESOURCES");
    if (!game || !*game) GTEST_SKIP() << "needs the built scenes (ZORVIK_RESOURCES)";
    eng::FileUtils& files = eng::FileUtils::get();
    savedRoot_ = files.getResourceRoot();
    savedPaths_ = files.getSearchPaths();
    savedWritable_ = files.getWritablePath();
    files.setResourceRoot(dir_.path());
    files.setSearchPaths(
        {"studio/", "android/", std::string(game) + "/studio/", std::string(game) + "/android/"});
    files.setWritablePath(dir_.path() + "writable/");
    savedModule_ = FoodData::getModuleName();
    savedMade_ = FoodData::madeModules;
    FoodData::setModuleName(Kind::kDish);
    FoodData::madeModules.clear();

    auto backend = std::make_unique<eng::RecordingAudioBackend>();
    audio = backend.get();
    eng::AudioEngine::get().setBackend(std::move(backend));
    eng::Engine& engine = eng::Engine::get();
    engine.reset();
    engine.setDrawEnabled(false);
    engine.eventDispatcher().setEnabled(true);
    engine.setFrameSize(eng::Size(640, 960));
    CMVisibleRect::setupVisibleRect(640, 960);
    freshScene();
    active_ = true;
  }

  void TearDown() override {
    if (!active_) return;
    AdLoadingLayerBase::loadingDoneCallback = nullptr;
    screen.reset();
    scene.reset();
    eng::Engine::get().reset();
    step(1);
    eng::TextureCache::get().removeUnused();
    eng::FileUtils& files = eng::FileUtils::get();
    files.setResourceRoot(savedRoot_);
    files.setSearchPaths(savedPaths_);
    files.setWritablePath(savedWritable_);
    FoodData::setModuleName(savedModule_);
    FoodData::madeModules = savedMade_;
  }

  void freshScene() {
    screen.reset();
    scene = eng::Scene::create();
    eng::Engine& engine = eng::Engine::get();
    engine.getRunningScene() ? engine.replaceScene(scene.get()) : engine.runWithScene(scene.get());
    step(2);
  }
  static void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) eng::Engine::get().frame(kFrame);
  }
  static void run(float seconds) { step(int(seconds * 60 + 0.5f)); }
  static eng::EventDispatcher& events() { return eng::Engine::get().eventDispatcher(); }

  Screen* open() {
    screen = Screen::create();
    if (!screen) return nullptr;
    scene->addChild(screen.get());
    step(2);
    return screen.get();
  }
  Screen* openLanded() {
    if (!open()) return nullptr;
    run(Kind::kLanded + 0.2f);
    return screen.get();
  }
  eng::Node* node(const std::string& name) const { return screen->node(name); }
  eng::Widget* widget(const std::string& name) const { return dynamic_cast<eng::Widget*>(node(name)); }
  int effects(const std::string& path) const {
    int n = 0;
    for (auto& call : audio->callsOf("playEffect")) n += call.path.find(path) != std::string::npos;
    return n;
  }
  static BaseStepLayer* runningScreen() {
    eng::Scene* running = eng::Engine::get().getRunningScene();
    if (!running) return nullptr;
    for (auto& child : running->getChildren())
      if (auto* found = dynamic_cast<BaseStepLayer*>(child)) return found;
    return nullptr;
  }

  eng::Ptr<eng::Scene> scene;
  eng::Ptr<Screen> screen;
  eng::RecordingAudioBackend* audio = nullptr;
  TempDir dir_;

 private:
  bool active_ = false;
  std::string savedRoot_, savedWritable_, savedModule_;
  std::vector<std::string> savedPaths_, savedMade_;
};

using EatScreens = testing::Types<Salad, Sandwich, Juice, Tray>;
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
  ASSERT_TRUE(this->open());
  ASSERT_TRUE(this->screen->isHoldingInput());
  this->screen->removeFromParent();
  this->step(2);
  EXPECT_EQ(this->events().inputHolds(), 0);
  EXPECT_TRUE(this->events().isEnabled());
}

TYPED_TEST(EatScreensTest, TheEndBringsNextAndEatAgainToWhereEatAgainStood) {
  ASSERT_TRUE(this->openLanded());
  for (const char* name : {"btn_next", "eat_again"}) EXPECT_FALSE(this->node(name)->isVisible()) << name;
  const eng::Vec2 again = this->screen->getEatAgainPosition();
  EXPECT_EQ(again, this->node("eat_again")->getPosition());
  this->screen->checkEnd();
  this->run(BaseEatLayer::kButtonIn + 0.1f);
  EXPECT_TRUE(this->node("btn_next")->isVisible());
  EXPECT_TRUE(this->node("eat_again")->isVisible());
  EXPECT_TRUE(this->widget("eat_again")->isEnabled());
  EXPECT_EQ(this->node("eat_again")->getPosition(), again);
}

TYPED_TEST(EatScreensTest, NextRecordsTheDishAndOpensTheTrayOnlyOnceEveryDishIsMade) {
  for (bool othersMade : {false, true}) {
    SCOPED_TRACE(othersMade ? "the other dishes made" : "nothing made yet");
    std::vector<std::string> before;
    if (othersMade)
      for (const char* dish : {"Salad", "Sandwich", "Juice"})
        if (std::string(dish) != TypeParam::kDish) before.push_back(dish);
    FoodData::madeModules = before;
    ASSERT_TRUE(this->openLanded());
    this->screen->touchEnd(this->widget("btn_next"));
    if (TypeParam::kRecordsDish) {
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
    auto done = AdLoadingLayerBase::loadingDoneCallback;
    done();
    EXPECT_FALSE(AdLoadingLayerBase::loadingDoneCallback);
  } else {
    EXPECT_FALSE(AdLoadingLayerBase::loadingDoneCallback);
  }
  this->run(0.5f);
  auto* fresh = dynamic_cast<typename TypeParam::Screen*>(this->runningScreen());
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, this->screen.get());
  EXPECT_FALSE(fresh->isFoodEaten());
  EXPECT_FALSE(fresh->node("btn_next")->isVisible());
}

TYPED_TEST(EatScreensTest, BackWithNothingBelowKeepsTheScreen) {
  ASSERT_TRUE(this->openLanded());
  ASSERT_NE(this->widget("btn_pre"), nullptr);
  this->screen->touchEnd(this->widget("btn_pre"));
  this->run(0.5f);
  EXPECT_EQ(eng::Engine::get().getRunningScene(), this->scene.get());
  EXPECT_EQ(this->screen->getParent(), this->scene.get());
}

TYPED_TEST(EatScreensTest, ThePhotoOpensTheAlbumAndTheScreenKeepsNoHoldOnTheInput) {
  ASSERT_TRUE(this->openLanded());
  this->screen->touchEnd(this->widget("btn_camer"));
  EXPECT_TRUE(this->node("uiLayer")->isVisible());
  AblumLayer* album = nullptr;
  for (auto& child : this->screen->getChildren())
    if (auto* a = dynamic_cast<AblumLayer*>(child)) album = a;
  ASSERT_NE(album, nullptr);
  EXPECT_EQ(album->getLocalZOrder(), BaseEatLayer::kAlbumZOrder);
  EXPECT_EQ(this->effects(BaseEatLayer::kPopUpSound), 1);
  EXPECT_EQ(this->effects(BaseEatLayer::kCameraSound), 1);
  // The album's own buttons must answer: a hold kept by the screen would leave them dead.
  EXPECT_FALSE(this->screen->isHoldingInput());
}

}  // namespace
