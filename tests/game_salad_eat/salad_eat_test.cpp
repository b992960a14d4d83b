// The salad eating screen on its built scene: the bowl flying in, bites counted by the checker,
// Next and "eat_again" once more than 86 percent is gone (once), the moves on, photo and leaving.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../game_album_eat/eat_screen_fixture.h"
#include "AblumLayer.h"
#include "CMVisibleRect.h"
#include "ChooseLayer.h"
#include "FoodData.h"
#include "Salad/SaladEatLayer.h"
#include "audio/audio_engine.h"
#include "base/ptr.h"
#include "common/ads/AdLoadingLayerBase.h"
#include "common/component/DynObject.h"
#include "common/framework/BaseStepLayer.h"
#include "common/toolkit/CheckEatPercent.h"
#include "common/toolkit/EatSprite.h"
#include "core/engine.h"
#include "core/scene.h"
#include "events/event_dispatcher.h"
#include "platform/file_utils.h"
#include "raster/image.h"
#include "render/texture_cache.h"
#include "temp_dir.h"
#include "ui/widget.h"

namespace {

class SaladEatTest : public EatScreenFixture<SaladEatLayer> {
 protected:
  SaladEatTest() : EatScreenFixture("Salad", SaladEatLayer::kPlateIn) {}

  // The salad the stirring step would have saved: an opaque green block the size of its picture.
  void saveSalad() {
    eng::Image picture(640, 472);
    for (int y = 60; y < 412; ++y)
      for (int x = 60; x < 580; ++x) picture.setPixel(x, y, 0xff40b040);  // packed a << 24 | b | g | r
    std::string path = scratch().write("writable/Salad.png", "");
    ASSERT_TRUE(picture.save(path));
    eng::TextureCache::get().removeByKey(path);
  }
};

TEST_F(SaladEatTest, AnotherDishsPictureIsNeverShownAsTheSalad) {
  // Opened on its own while another dish is current: only the salad's own picture counts.
  FoodData::setModuleName("Sandwich");
  eng::Image picture(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) picture.setPixel(x, y, 0xc08040ff);
  ASSERT_TRUE(picture.save(scratch().write("writable/Sandwich.png", "")));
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

// Eat-again flies in from the top across the bowl: a tap on the salad under it on the way is a
// bite, not a press of the button; the button takes touches once it has landed beside the food.
TEST_F(SaladEatTest, ATapOnTheSaladUnderTheArrivingEatAgainIsABite) {
  saveSalad();
  ASSERT_TRUE(openLanded());
  eng::Node* container = node("eatContainer");
  eng::Widget* again = widget("eat_again");
  ASSERT_TRUE(container && again);
  // The saved salad's green block, in world space.
  const eng::Vec2 a = container->convertToWorldSpace({60, 60}),
                  b = container->convertToWorldSpace({580, 412});
  const eng::Rect food(a, eng::Size(b.x - a.x, b.y - a.y));
  screen->checkEnd();
  bool crossed = false;
  for (int frame = 0; frame < 66 && !crossed; ++frame) {
    step();
    const eng::Vec2 centre = centreOf(again);
    if (!food.containsPoint(centre)) continue;
    crossed = true;
    EXPECT_FALSE(again->isEnabled()) << "not pressable while it crosses the food";
    const int bites = effects("sound/eat 2.mp3");
    tap(centre);
    EXPECT_EQ(effects("sound/eat 2.mp3"), bites + 1) << "the tap bit the salad";
  }
  ASSERT_TRUE(crossed) << "eat-again crosses the salad on its way in";
  run(1.2f);
  EXPECT_TRUE(again->isEnabled());
  EXPECT_FALSE(food.containsPoint(centreOf(again))) << "it lands beside the food";
  EXPECT_EQ(runningScreen<SaladEatLayer>(), screen.get()) << "nothing restarted the meal";
}

}  // namespace
