// The salad eating screen on its built scene: the bowl flying in, bites counted by the checker,
// Next and "eat_again" once more than 86 percent is gone (once), the moves on, photo and leaving.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "AblumLayer.h"
#include "AdLoadingLayerBase.h"
#include "BaseStepLayer.h"
#include "CMVisibleRect.h"
#include "CheckEatPercent.h"
#include "ChooseLayer.h"
#include "DynObject.h"
#include "EatSprite.h"
#include "FoodData.h"
#include "Salad/SaladEatLayer.h"
#include "audio/audio_engine.h"
#include "base/ptr.h"
#include "core/engine.h"
#include "core/scene.h"
#include "events/event_dispatcher.h"
#include "platform/file_utils.h"
#include "render/image.h"
#include "render/texture_cache.h"
#include "temp_dir.h"
#include "ui/widget.h"

namespace {

// Stands in for the meal tray while it is not built: a bare step screen under its name.
class TrayStandIn : public BaseStepLayer {
 public:
  static DynObject* make() {
    auto* screen = new TrayStandIn();
    if (!screen->init()) {
      delete screen;
      return nullptr;
    }
    screen->autorelease();
    return screen;
  }
  DynClassInfo* getClassInfo() const override { return &info; }
  static DynClassInfo info;
};
DynClassInfo TrayStandIn::info("DecorationLayer", &TrayStandIn::make);

class SaladEatTest : public testing::Test {
 protected:
  static constexpr float kFrame = 1.f / 60;

  void SetUp() override {
    const char* game = std::getenv("ZORVIK_RESOURCES");
    if (!game || !*game) GTEST_SKIP() << "needs the built scene (ZORVIK_RESOURCES)";
    eng::FileUtils& files = eng::FileUtils::get();
    savedRoot_ = files.getResourceRoot();
    savedPaths_ = files.getSearchPaths();
    savedWritable_ = files.getWritablePath();
    files.setResourceRoot(dir_.path());
    files.setSearchPaths({"studio/", "android/", std::string(game) + "/studio/", std::string(game) + "/android/"});
    files.setWritablePath(dir_.path() + "writable/");
    savedModule_ = FoodData::getModuleName();
    savedMade_ = FoodData::madeModules;
    FoodData::setModuleName("Salad");
    FoodData::madeModules.clear();
    DynObject::Register(&TrayStandIn::info);  // the real tray wins when it is built

    auto backend = std::make_unique<eng::RecordingAudioBackend>();
    audio = backend.get();
    eng::AudioEngine::get().setBackend(std::move(backend));
    eng::Engine& engine = eng::Engine::get();
    engine.reset();
    engine.setDrawEnabled(false);
    engine.eventDispatcher().setEnabled(true);
    engine.setFrameSize(eng::Size(640, 960));
    CMVisibleRect::setupVisibleRect(640, 960);
    scene = eng::Scene::create();
    engine.runWithScene(scene.get());
    step(2);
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

  static void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) eng::Engine::get().frame(kFrame);
  }
  static void run(float seconds) { step(int(seconds * 60 + 0.5f)); }
  static eng::EventDispatcher& events() { return eng::Engine::get().eventDispatcher(); }
  static void tap(eng::Vec2 p) {
    events().touchBegan(1, p);
    step();
    events().touchEnded(1, p);
    step();
  }

  // The salad the stirring step would have saved: an opaque green block the size of its picture.
  void saveSalad() {
    eng::Image picture(640, 472);
    for (int y = 60; y < 412; ++y)
      for (int x = 60; x < 580; ++x) picture.setPixel(x, y, 0x40b040ff);
    std::string path = dir_.write("writable/Salad.png", "");
    ASSERT_TRUE(picture.save(path));
    eng::TextureCache::get().removeByKey(path);
  }

  SaladEatLayer* open() {
    screen = SaladEatLayer::create();
    if (!screen) return nullptr;
    scene->addChild(screen.get());
    step(2);
    return screen.get();
  }
  // Opens the screen and waits for the bowl to land.
  SaladEatLayer* openLanded() {
    if (!open()) return nullptr;
    run(SaladEatLayer::kPlateIn + 0.2f);
    return screen.get();
  }
  eng::Node* node(const std::string& name) const { return screen->node(name); }
  eng::Widget* widget(const std::string& name) const { return dynamic_cast<eng::Widget*>(node(name)); }
  // Bites all over the bowl, letting the checker measure between rows.
  void eatEverything() {
    eng::Node* container = node("eatContainer");
    ASSERT_NE(container, nullptr);
    eng::Size size = container->getContentSize();
    for (float y = 20; y < size.height; y += 30) {
      for (float x = 20; x < size.width; x += 30) tap(container->convertToWorldSpace({x, y}));
      run(0.5f);
    }
    run(1);
  }
  int effects(const std::string& path) const {
    int n = 0;
    for (auto& call : audio->callsOf("playEffect")) n += call.path.find(path) != std::string::npos;
    return n;
  }
  template <class T>
  static T* runningScreen() {
    eng::Scene* running = eng::Engine::get().getRunningScene();
    if (!running) return nullptr;
    for (auto& child : running->getChildren())
      if (auto* found = dynamic_cast<T*>(child)) return found;
    return nullptr;
  }

  eng::Ptr<eng::Scene> scene;
  eng::Ptr<SaladEatLayer> screen;
  eng::RecordingAudioBackend* audio = nullptr;
  TempDir dir_;

 private:
  bool active_ = false;
  std::string savedRoot_, savedWritable_, savedModule_;
  std::vector<std::string> savedPaths_, savedMade_;
};

TEST_F(SaladEatTest, CreatedWithTheBowlHiddenAndTheCheckerAttachedButOff) {
  screen = SaladEatLayer::create();
  ASSERT_TRUE(screen);
  EXPECT_FALSE(node("plate")->isVisible());
  EXPECT_EQ(screen->getEntryButtons(), (std::vector<std::string>{"btn_home", "btn_camer"}));
  for (const char* name : {"btn_next", "eat_again", "btn_pre"}) EXPECT_FALSE(node(name)->isVisible()) << name;
  CheckEatPercent* checker = screen->getEatChecker();
  ASSERT_NE(checker, nullptr);
  EXPECT_EQ(screen->getComponent(CheckEatPercent::kComponentName), checker);
  EXPECT_FLOAT_EQ(checker->getCheckPercent(), 0.5f);
  EXPECT_EQ(checker->getRenderSize(), node("eatContainer")->getContentSize());
  EXPECT_FALSE(checker->isEnabled());
  EXPECT_FALSE(screen->isFoodEaten());
}

TEST_F(SaladEatTest, TheBowlFliesInThenBitingTheSaladAwayBringsNextAndEatAgain) {
  saveSalad();
  ASSERT_TRUE(open());
  EXPECT_FALSE(events().isEnabled());
  EXPECT_TRUE(node("plate")->isVisible());
  EXPECT_EQ(effects(SaladEatLayer::kFlyInSound), 1);
  ASSERT_EQ(screen->getEatSprites().size(), 1u);
  EatSprite* eat = screen->getEatSprites().front().get();
  EXPECT_EQ(eat->getParent(), node("eatContainer"));
  EXPECT_TRUE(eat->getEnable());
  EXPECT_FALSE(eat->getCheckEnable());
  EXPECT_EQ(eat->bitePicture, "PNG/eat.png");
  EXPECT_EQ(eat->biteSound, "sound/eat 2.mp3");
  EXPECT_EQ(screen->getEatChecker()->getCheckNodes().size(), 1u);
  EXPECT_FALSE(screen->getEatChecker()->isEnabled());

  run(SaladEatLayer::kPlateIn + 0.2f);
  EXPECT_TRUE(events().isEnabled());
  EXPECT_TRUE(screen->getEatChecker()->isEnabled());
  eng::Vec2 again = screen->getEatAgainPosition();

  eatEverything();
  EXPECT_TRUE(screen->isFoodEaten());
  EXPECT_GT(effects("sound/eat 2.mp3"), 0);
  run(SaladEatLayer::kButtonIn + 0.1f);
  EXPECT_TRUE(node("btn_next")->isVisible());
  EXPECT_TRUE(node("eat_again")->isVisible());
  EXPECT_TRUE(widget("eat_again")->isEnabled());
  EXPECT_EQ(node("eat_again")->getPosition(), again);
}

TEST_F(SaladEatTest, WithoutTheSavedPictureNothingCanBeEatenAndTheButtonsStayAway) {
  ASSERT_TRUE(openLanded());
  ASSERT_EQ(screen->getEatSprites().size(), 1u);
  EXPECT_FALSE(screen->getEatSprites().front()->getEnable());
  EXPECT_TRUE(events().isEnabled());  // the screen is not locked
  eatEverything();
  EXPECT_FALSE(screen->isFoodEaten());
  EXPECT_FALSE(node("btn_next")->isVisible());
  EXPECT_FALSE(node("eat_again")->isVisible());
}

TEST_F(SaladEatTest, AnotherDishsPictureIsNeverShownAsTheSalad) {
  // Opened on its own while another dish is current: only the salad's own picture counts.
  FoodData::setModuleName("Sandwich");
  eng::Image picture(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) picture.setPixel(x, y, 0xc08040ff);
  ASSERT_TRUE(picture.save(dir_.write("writable/Sandwich.png", "")));
  ASSERT_TRUE(openLanded());
  EXPECT_FALSE(screen->getEatSprites().front()->getEnable());
  screen.reset();
  scene = eng::Scene::create();
  eng::Engine::get().replaceScene(scene.get());
  step(2);
  saveSalad();
  ASSERT_TRUE(openLanded());
  EXPECT_TRUE(screen->getEatSprites().front()->getEnable());
}

TEST_F(SaladEatTest, TheEndFiresOnceAndOnlyAboveEightySixPercent) {
  saveSalad();
  ASSERT_TRUE(openLanded());
  ASSERT_TRUE(screen->getEatChecker()->eatCallback);
  for (float fraction : {0.f, 0.5f, 0.86f}) screen->getEatChecker()->eatCallback(fraction);
  EXPECT_FALSE(screen->isFoodEaten());
  EXPECT_FALSE(node("btn_next")->isVisible());
  screen->getEatChecker()->eatCallback(0.87f);
  EXPECT_TRUE(screen->isFoodEaten());
  EXPECT_FALSE(screen->getEatChecker()->eatCallback);
  run(SaladEatLayer::kButtonIn + 0.1f);
  const int sounds = audio->callsOf("playEffect").size();
  // Biting on: the buttons are not brought in again.
  node("eat_again")->setVisible(false);
  screen->onEaten(0.95f);
  EXPECT_FALSE(node("eat_again")->isVisible());
  EXPECT_EQ(int(audio->callsOf("playEffect").size()), sounds);
}

TEST_F(SaladEatTest, EatAgainRebuildsAWholeSaladFromTheSamePicture) {
  saveSalad();
  ASSERT_TRUE(openLanded());
  screen->getEatChecker()->eatCallback(0.9f);
  run(SaladEatLayer::kButtonIn + 0.1f);
  screen->touchEnd(widget("eat_again"));
  ASSERT_TRUE(AdLoadingLayerBase::loadingDoneCallback);
  auto done = AdLoadingLayerBase::loadingDoneCallback;
  done();
  EXPECT_FALSE(AdLoadingLayerBase::loadingDoneCallback);
  run(0.5f);
  SaladEatLayer* fresh = runningScreen<SaladEatLayer>();
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, screen.get());
  EXPECT_FALSE(fresh->isFoodEaten());
  ASSERT_EQ(fresh->getEatSprites().size(), 1u);
  EXPECT_TRUE(fresh->getEatSprites().front()->getEnable());  // the picture loaded again
  EXPECT_FALSE(fresh->node("btn_next")->isVisible());
}

}  // namespace
