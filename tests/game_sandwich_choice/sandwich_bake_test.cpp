// The toasting step on its built scene: the slices dragged into the toaster (either first), the
// lever clamped to its 60 of travel, the start button pressed once, 10 s of toasting with the oven
// sound, and the hand-over through the advert gate to the cutting step.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "../game_sandwich_fry/sandwich_fixture.h"
#include "Sandwich/SandwichBakeLayer.h"
#include "Sandwich/SandwichFoodData.h"
#include "common/ads/AdLoadingLayerBase.h"
#include "common/component/DynClassInfo.h"
#include "common/component/DynObject.h"
#include "common/component/TouchLineComonent.h"
#include "common/component/TouchMoveComponent.h"
#include "common/framework/BaseStepLayer.h"
#include "render/sprite.h"
#include "render/texture_cache.h"
#include "ui/check_box.h"

namespace {

using sandwich_test::SandwichTest;

// Stands in for the cutting step when it is not built: a bare step screen under its name.
class CutStep : public BaseStepLayer {
 public:
  // Matches the factory signature that DynClassInfo takes, so the step can be created from its
  // registered name alone.
  static DynObject* make() { return eng::createAutoreleased<CutStep>(); }
  DynClassInfo* getClassInfo() const override { return &info; }
  static DynClassInfo info;
};
DynClassInfo CutStep::info("SandwichCutLayer", &CutStep::make);

class SandwichBakeTest : public SandwichTest {
 protected:
  // GTEST_SKIP returns from SetUp and the test body is then not run, so nothing is registered and
  // no scene is opened without the resources.
  void SetUp() override {
    SandwichTest::SetUp();
    if (!gameResources()) GTEST_SKIP() << "needs the built scene (ZORVIK_RESOURCES)";
    DynObject::Register(&CutStep::info);  // the real step wins when it is built
  }

  // Entered until the plate has arrived.
  SandwichBakeLayer* open() {
    // The member keeps its own reference, so a test can still inspect the screen after it leaves
    // the scene. Callers check for null, because a failed create adds nothing to the scene.
    screen = SandwichBakeLayer::create();
    if (!screen) return nullptr;
    scene->addChild(screen.get());
    run(1.7f);
    return screen.get();
  }
  eng::Node* node(const std::string& name) const { return screen->getStudioLayer()->getNodeByName(name); }
  // Slices are looked up by tag, 0 or 1, among the direct children of the plate; the result is
  // null if either the plate or the slice is missing.
  eng::Node* slice(int tag) const { return node("plate") ? node("plate")->getChildByTag(tag) : nullptr; }

  // Moves the finger in eight equal parts with a frame after each, as a real drag would arrive: a
  // drag of 80 gives moves of 10. Points are in world space.
  static void drag(eng::Vec2 from, eng::Vec2 to, int id = 1) {
    events().touchBegan(id, from);
    step();
    for (int i = 1; i <= 8; ++i) {
      events().touchMoved(id, from + (to - from) * (i / 8.f));
      step();
    }
    events().touchEnded(id, to);
    step();
  }
  // The slice is released at the middle of the drop rect. A failed assertion leaves only this
  // helper, not the test that called it.
  void intoToaster(int tag) {
    eng::Node* s = slice(tag);
    ASSERT_TRUE(s) << tag;
    const eng::Rect& r = screen->getDropRect();
    drag(centreOf(s), r.origin + r.size.toVec2() * 0.5f);
  }
  // Both slices in and the toaster in the middle.
  void bothIn() {
    // Slice 0 must go first: it lies over slice 1 and would catch the finger meant for it. The
    // first wait lets it settle, and the last one also covers the toaster's move to the middle.
    intoToaster(0);
    run(0.6f);
    intoToaster(1);
    run(0.6f + 1.0f);
  }
  // The y axis points up, so a positive amount pulls the lever down and a negative one pushes it
  // up. The amount is in screen units, not in the toaster's scaled ones.
  void pullLever(float by) {
    eng::Vec2 at = centreOf(node("machinebtn"));
    drag(at, at - eng::Vec2(0, by));
  }
  // Compares by part of the path under which the texture is cached, so the folder need not be
  // given. A node that is not a sprite, or has no texture, counts as not showing the picture.
  bool showsPicture(const std::string& name, const std::string& picture) const {
    auto* sprite = dynamic_cast<eng::Sprite*>(node(name));
    return sprite && sprite->getTexture() &&
           eng::TextureCache::get().pathOf(sprite->getTexture()).find(picture) != std::string::npos;
  }
  // Reads the registered class name of the first step layer directly under the running scene,
  // which works for either class registered as the cutting step. Empty when there is no scene or
  // no step in it.
  static std::string runningStep() {
    eng::Scene* running = eng::Engine::get().getRunningScene();
    if (!running) return "";
    for (eng::Node* child : running->getChildren())
      if (auto* step = dynamic_cast<BaseStepLayer*>(child)) return step->getClassInfo()->className;
    return "";
  }

  eng::Ptr<SandwichBakeLayer> screen;
};

TEST_F(SandwichBakeTest, EntryBringsToasterThenPlateWithTouchOffUntilItArrives) {
  screen = SandwichBakeLayer::create();
  ASSERT_TRUE(screen);
  // Creating the screen hides these parts; the machine is seen again only after the screen has
  // been added to the scene below.
  for (const char* name : {"machine", "in_toast0", "in_toast1", "plate"})
    EXPECT_FALSE(node(name)->isVisible());
  EXPECT_FALSE(dynamic_cast<eng::Widget*>(node("btn"))->isEnabled());
  // Orders 4 and 2 leave 3 and 1 for in_toast1 and in_toast0, so the toaster's pieces and the
  // slices can interleave.
  EXPECT_EQ(node("machine1")->getLocalZOrder(), 4);
  EXPECT_EQ(node("machine2")->getLocalZOrder(), 2);
  // The drop rect is the toaster's box raised by 140.
  eng::Node* machine = node("machine");
  // A bounding box is expressed in the parent's space, so its corner is converted through the
  // parent to compare with the world-space drop rect.
  eng::Vec2 low = machine->getParent()->convertToWorldSpace(machine->getBoundingBox().origin);
  EXPECT_NEAR(screen->getDropRect().origin.y, low.y + 140, 0.5f);
  EXPECT_NEAR(screen->getDropRect().size.height, machine->getBoundingBox().size.height, 0.5f);

  scene->addChild(screen.get());
  step(2);
  EXPECT_TRUE(machine->isVisible());
  run(0.35f);
  EXPECT_FALSE(events().isEnabled());
  ASSERT_TRUE(slice(0) && slice(1));
  // A later sibling is drawn over an earlier one, so slice 0 must come after slice 1 in the child
  // list.
  const auto& onPlate = node("plate")->getChildren();
  EXPECT_GT(std::find(onPlate.begin(), onPlate.end(), slice(0)),
            std::find(onPlate.begin(), onPlate.end(), slice(1)))
      << "slice 0 lies on top";
  EXPECT_FALSE(slice(0)->getChildByName("moving")->isVisible());
  EXPECT_EQ(effects(SandwichBakeLayer::kFlyInSound), 2);
  run(1.3f);
  EXPECT_TRUE(events().isEnabled());
  EXPECT_EQ(screen->getSliceDrags().size(), 2u);
}

TEST_F(SandwichBakeTest, ReleasedOutsideTheSliceGoesBackLookingNormal) {
  ASSERT_TRUE(open());
  eng::Node* s = slice(0);
  eng::Vec2 home = s->getPosition();
  events().touchBegan(1, centreOf(s));
  step();
  events().touchMoved(1, centreOf(s) + eng::Vec2(40, 10));
  step();
  EXPECT_EQ(s->getOpacity(), 0);
  EXPECT_TRUE(s->getChildByName("moving")->isVisible());
  // The release point is the slice's own centre, back on the plate and away from the toaster, so
  // the drop does not count.
  events().touchEnded(1, centreOf(s));
  step();
  run(0.6f);
  EXPECT_EQ(s->getOpacity(), 255);
  EXPECT_FALSE(s->getChildByName("moving")->isVisible());
  EXPECT_NEAR(s->getPosition().x, home.x, 0.5f);
  EXPECT_EQ(screen->getSlicesIn(), 0);
}

TEST_F(SandwichBakeTest, EitherSliceFirstPlateAndToasterMoveOnlyAfterBoth) {
  for (int first : {0, 1}) {
    SCOPED_TRACE(first);
    ASSERT_TRUE(open());
    eng::Node* machine = node("machine");
    // Taken before any slice moves, so the same value proves both that the toaster waits after one
    // slice and that it drops by 100 after two.
    const float y0 = machine->getPositionY();
    // Slice 0 lies on top and catches the finger; slice 1 first is its drop handled directly.
    if (first == 0) {
      intoToaster(0);
    } else {
      ASSERT_EQ(slice(1)->getComponents().size() > 0, true);
      // Calls the drop handler without a touch. The in_toast1 checks below rely on entry 0 of the
      // drags belonging to slice 1.
      screen->moveEnd(screen->getSliceDrags().at(0).get(), nullptr);
    }
    run(0.6f);
    const std::string in = "in_toast" + std::to_string(first);
    EXPECT_TRUE(node(in)->isVisible());
    EXPECT_TRUE(showsPicture(in, "toast_whitebread0.png"));
    // Slice 0 gives order 1 and slice 1 gives order 3, whichever went in first.
    EXPECT_EQ(node(in)->getLocalZOrder(), 2 * first + 1);
    EXPECT_NEAR(node("plate")->getPositionX(), 170, 1) << "the plate stays while a slice is on it";
    EXPECT_NEAR(machine->getPositionY(), y0, 0.5f);
    intoToaster(1 - first);
    run(0.6f);
    EXPECT_EQ(screen->getSlicesIn(), 2);
    run(1.0f);
    EXPECT_NEAR(machine->getPositionX(), 320, 0.5f);
    EXPECT_NEAR(machine->getPositionY(), y0 - 100, 0.5f);
    EXPECT_NEAR(machine->getScale(), 1.1f, 0.01f);
    EXPECT_TRUE(screen->getLeverDrag());
    // The screen must be gone before the second pass opens a fresh one, or both would be in the
    // scene taking touches.
    screen->removeFromParent();
    screen.reset();
    step(2);
  }
}

TEST_F(SandwichBakeTest, LeverIsClampedAndLocksExactlyAtTheBottom) {
  ASSERT_TRUE(open());
  bothIn();
  ASSERT_TRUE(screen->getLeverDrag());
  eng::Node* lever = node("machinebtn");
  eng::Node* toast = node("in_toast0");
  const float home = lever->getPositionY();
  const float toastY = toast->getPositionY();
  pullLever(-50);  // up: nothing
  EXPECT_FLOAT_EQ(lever->getPositionY(), home);
  pullLever(30);
  // 30 on the screen is 30 / 1.1, about 27.3, in the toaster's own units.
  EXPECT_NEAR(lever->getPositionY(), home - 30 / 1.1f,
              1);  // the finger moves in screen space; the toaster is at 1.1
  // The toast sinks by exactly the distance the lever has travelled.
  EXPECT_NEAR(toast->getPositionY(), toastY - (home - lever->getPositionY()), 0.01f);
  EXPECT_TRUE(screen->getLeverDrag()->isEnabled());
  EXPECT_FALSE(dynamic_cast<eng::Widget*>(node("btn"))->isEnabled());
  pullLever(200);  // far past the bottom: clamped there, and locked
  EXPECT_FLOAT_EQ(lever->getPositionY(), home - 60);
  EXPECT_NEAR(toast->getPositionY(), toastY - 60, 0.01f);
  EXPECT_FALSE(screen->getLeverDrag()->isEnabled());
  EXPECT_TRUE(dynamic_cast<eng::Widget*>(node("btn"))->isEnabled());
  EXPECT_TRUE(node("down")->isVisible());
  // The lock holds upwards too: a push of 100 would otherwise bring the lever back to its start.
  pullLever(-100);
  EXPECT_FLOAT_EQ(lever->getPositionY(), home - 60);
}

TEST_F(SandwichBakeTest, ToastingRunsTenSecondsOnceThenHandsOverToCutting) {
  ASSERT_TRUE(open());
  bothIn();
  // 100 on the screen is about 91 of travel, past the limit of 60, so the lever locks and the
  // button is enabled.
  pullLever(100);
  auto* button = dynamic_cast<eng::CheckBox*>(node("btn"));
  ASSERT_TRUE(button && button->isEnabled());
  tap(centreOf(button));
  ASSERT_TRUE(screen->isToasting());
  EXPECT_FALSE(button->isTouchEnabled());
  EXPECT_FALSE(node("down")->isVisible());
  EXPECT_TRUE(node("bar_bg")->isVisible());
  EXPECT_FALSE(button->isSelected());  // it lights up at the ding, not at the press
  // The handler is called directly because the button no longer takes touches; the single ding
  // checked later shows that no second run began.
  screen->touchEnd(button);            // a second press changes nothing
  run(1.2f);
  EXPECT_EQ(screen->getLoopSoundId() != -1, true);
  const float leverY = node("machinebtn")->getPositionY();
  // About 6.3 s after the press: the toast has reached its third picture but the ding is still to
  // come. The next 5 s carry the clock past ten.
  run(5.1f);
  EXPECT_TRUE(showsPicture("in_toast1", "toast_whitebread2.png"));
  EXPECT_EQ(effects(SandwichBakeLayer::kDingSound), 0);
  EXPECT_FALSE(button->isSelected());
  run(5.0f);
  EXPECT_EQ(effects(SandwichBakeLayer::kDingSound), 1);
  EXPECT_EQ(screen->getLoopSoundId(), -1);
  EXPECT_TRUE(showsPicture("in_toast0", "toast_whitebread3.png"));
  EXPECT_TRUE(button->isSelected());
  run(1.0f);
  // The lever springs up by 70 from where it stood during toasting.
  EXPECT_NEAR(node("machinebtn")->getPositionY(), leverY + 70, 0.5f);
  EXPECT_NEAR(node("machine")->getScale(), 1.25f, 0.01f);
  // Grown and moved, the whole toaster and its lever are still on the screen.
  for (const char* part : {"machine2", "machinebtn"}) {
    eng::Node* n = node(part);
    const eng::Vec2 low = n->convertToWorldSpace({0, 0});
    // The corners are compared through min and max, so the check also holds for a mirrored node,
    // whose converted corners swap sides.
    const eng::Vec2 high = n->convertToWorldSpace(n->getContentSize().toVec2());
    EXPECT_GE(std::min(low.x, high.x), 0) << part;
    EXPECT_LE(std::max(low.x, high.x), 640) << part;
  }
  run(2.0f + 6.0f + 2.0f);  // celebration, the advert gate, the page turn
  EXPECT_EQ(runningStep(), "SandwichCutLayer");
}

TEST_F(SandwichBakeTest, OtherButtonsAreIgnoredAndLeavingEarlyGivesTouchBack) {
  ASSERT_TRUE(open());
  // The same widget type as the start button but under another name, so the type alone must not
  // start the toasting; neither must a null sender.
  eng::Ptr<eng::Widget> other(eng::CheckBox::create());
  other->setName("down");
  screen->touchEnd(other.get());
  screen->touchEnd(nullptr);
  EXPECT_FALSE(screen->isToasting());
  screen->removeFromParent();
  screen.reset();

  screen = SandwichBakeLayer::create();
  scene->addChild(screen.get());
  // Leaves during the entry, while touch is still off. The event dispatcher outlives the screen,
  // so a screen that did not turn touch back on would leave the next one deaf.
  run(0.4f);
  ASSERT_FALSE(events().isEnabled());
  screen->removeFromParent();
  screen.reset();
  step(2);
  EXPECT_TRUE(events().isEnabled());
}

}  // namespace
