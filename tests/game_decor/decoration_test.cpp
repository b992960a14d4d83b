// The decoration-step base: categories, the strip sliding in and out, choosing an item, the reset
// question, and the prompt and Next button of these screens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/actions.h"
#include "common/framework/MyDialog.h"
#include "common/toolkit/BaseDecorationLayer.h"
#include "decor_fixture.h"
#include "ui/widget.h"

namespace {

using decor_test::DecorTest;

// Runs BaseDecorationLayer through DecorScreen, a small screen that loads this scene and records
// the hooks it receives. creatIcon fills the strip with a category's pictures and leaves it out of
// view; showCatagore plays "showIcon", calls showEnd and slides the strip in; hideCatagore plays
// "hideIcon" and ends in hideEnd. A tapped item arrives in freeClick, and the reset button leads
// through a dialog to reset. The scene text, pictures and counts must be registered before a
// screen is opened, which DecorationTest does in its SetUp.
const char* kDecorScene = R"({
  "version": 1,
  "root": { "type": "node", "name": "root", "size": [640, 960], "children": [
    { "type": "sprite", "name": "tabs", "position": [320, 880], "size": [600, 100] },
    { "type": "sprite", "name": "down", "position": [320, 700], "size": [40, 40] },
    { "type": "button", "name": "btn_reset", "position": [60, 900], "size": [80, 80] },
    { "type": "button", "name": "btn_next", "position": [560, 100], "size": [100, 100] }
  ] },
  "timeline": { "duration": 60, "speed": 60,
    "animations": [ { "name": "showIcon", "start": 0, "end": 30 },
                    { "name": "hideIcon", "start": 30, "end": 60 } ],
    "tracks": [ { "node": "tabs", "property": "opacity",
                  "frames": [ { "frame": 0, "value": 0 }, { "frame": 30, "value": 255 },
                              { "frame": 60, "value": 0 } ] } ] }
})";

// The overridden hooks only record, so a change seen in a test comes from the base class and not
// from this screen.
class DecorScreen : public BaseDecorationLayer {
 public:
  static DecorScreen* create(bool vertical, bool withList = true) {
    return eng::createAutoreleased<DecorScreen>([&](DecorScreen* screen) {
      // Both flags are set before init runs, because init reads them to decide whether to build a
      // strip and in which direction.
      screen->vertical_ = vertical;
      screen->withList_ = withList;
      return screen->init();
    });
  }
  bool init() override {
    // Calls BaseStepLayer's init by name, so this screen chooses its own scene, categories and
    // strip.
    if (!BaseStepLayer::init()) return false;
    loadStudioLayer("test/decor.csb");
    // The order gives the index used by creatIcon: 0 is "fruit" and 1 is "candy". The names are
    // also the picture folders.
    catagores_ = {"fruit", "candy"};
    if (withList_) {
      itemList_ = vertical_ ? Orla::MyScollView::create(120, 500) : Orla::MyScollView::create(500, 120);
      itemList_->setDirection(vertical_ ? eng::ScrollArea::Direction::Vertical
                                        : eng::ScrollArea::Direction::Horizontal);
      itemList_->setAnchorPoint({0, 0});
      itemList_->setPosition(vertical_ ? eng::Vec2(20, 200) : eng::Vec2(70, 40));
      // The gap counts in the content length: three fruit pictures of 100 with two gaps of 10 make
      // 320.
      itemList_->setSpace(10);
      addChild(itemList_.get());
    }
    return true;
  }
  void freeClick(Orla::EventSprite* item, unsigned index, Orla::MyScollView*) override {
    chosen.push_back(index);
    chosenItem = item;
  }
  void showEnd() override {
    ++shows;
    // The position is taken inside the hook, because the slide starts right after it and would
    // have moved the strip by the time the test looks.
    containerAtShowEnd = itemList_ ? itemList_->getContainer()->getPosition() : eng::Vec2();
  }
  void hideEnd() override { ++hides; }
  void reset() override { ++resets; }
  using BaseDecorationLayer::catagores_;

  std::vector<unsigned> chosen;
  Orla::EventSprite* chosenItem = nullptr;
  int shows = 0, hides = 0, resets = 0;
  eng::Vec2 containerAtShowEnd;

 private:
  bool vertical_ = false, withList_ = true;
};

class DecorationTest : public DecorTest {
 protected:
  void SetUp() override {
    DecorTest::SetUp();
    resource("studio/test/decor.csb", kDecorScene);
    resource("android/" + std::string(BaseDecorationLayer::kCategorySound), "mp3");
    for (int i = 0; i < 3; ++i) picture("icon_category/fruit/fruit" + std::to_string(i) + ".png", 100, 100);
    for (int i = 0; i < 2; ++i) picture("icon_category/candy/candy" + std::to_string(i) + ".png", 80, 80);
    // The icon paths are numbered from this count, so it has to match the pictures registered
    // above. A folder without a count gives an empty list.
    host->counts["icon_category/fruit"] = 3;
    host->counts["icon_category/candy"] = 2;
  }
  DecorScreen* open(bool vertical, bool withList = true) {
    DecorScreen* screen = DecorScreen::create(vertical, withList);
    // EXPECT is used because the ASSERT macros return without a value and so do not compile in a
    // function that returns a pointer.
    EXPECT_NE(screen, nullptr);
    scene->addChild(screen);
    step(2);
    return screen;
  }
  int soundsPlayed(const std::string& path) {
    int n = 0;
    // Looks for the path as a part of the played one, since the file is registered under a folder
    // such as "android/".
    for (auto& call : audio->callsOf("playEffect")) n += call.path.find(path) != std::string::npos;
    return n;
  }
};

TEST_F(DecorationTest, IconPathsAreCountedInTheCategoryFolder) {
  DecorScreen* screen = open(false);
  EXPECT_EQ(screen->getIconPath("candy"),
            (std::vector<std::string>{"icon_category/candy/candy0.png", "icon_category/candy/candy1.png"}));
  EXPECT_TRUE(screen->getIconPath("nuts").empty());
}

TEST_F(DecorationTest, AChangedCategoryWaitsOutOfViewAndShowingSlidesItBackIn) {
  for (bool vertical : {true, false}) {
    SCOPED_TRACE(vertical ? "vertical" : "horizontal");
    DecorScreen* screen = open(vertical);
    Orla::MyScollView* list = screen->getItemList();
    screen->creatIcon(0);
    ASSERT_EQ(list->getItems().size(), 3u);
    EXPECT_EQ(screen->getCurrentCatagore(), "fruit");
    // The offset at rest. The vertical content is 320 long in a strip of 500, so 180 places it
    // against the top; the horizontal strip rests at 0.
    eng::Vec2 home = vertical ? eng::Vec2(0, 500 - 320) : eng::Vec2(0, 0);
    // The parking distance is 400, upwards for the vertical strip and to the left for the
    // horizontal one. The vertical strip therefore waits at 180 + 400 = 580.
    eng::Vec2 away = vertical ? eng::Vec2(0, 400) : eng::Vec2(-400, 0);
    EXPECT_EQ(list->getContentOffset(), home + away);

    screen->showCatagore();
    // "showIcon" covers 30 frames at 60 per second, so it lasts 0.5 s: 0.4 s is too early for
    // showEnd and 0.55 s is past it.
    run(0.4f);
    EXPECT_EQ(screen->shows, 0) << "the show animation is still playing";
    run(0.15f);
    ASSERT_EQ(screen->shows, 1);
    EXPECT_EQ(screen->containerAtShowEnd, home + away) << "showEnd comes as the slide starts";
    run(0.5f);
    EXPECT_EQ(list->getContentOffset(), home);
    step(2);
    Orla::EventSprite* first = list->getItems()[0].get();
    EXPECT_NE(first->getScaleX() == 1 && first->getScaleY() == 1, true) << "the items wobble";
    run(0.7f);
    EXPECT_FLOAT_EQ(first->getScaleX(), 0.99f) << "where the wobble ends";
    EXPECT_FLOAT_EQ(first->getScaleY(), 1);

    screen->hideCatagore();
    // "hideIcon" runs from frame 30 to 60, again 0.5 s, so hideEnd has come by now.
    run(0.55f);
    EXPECT_EQ(screen->hides, 1);
    screen->creatIcon(1);
    EXPECT_EQ(screen->getCurrentCatagore(), "candy");
    EXPECT_EQ(list->getItems().size(), 2u);
    // Takes this screen out of the scene before the other direction is tried.
    screen->removeFromParent();
  }
}

TEST_F(DecorationTest, ChoosingAnItemPutsTheMarkerBehindItSoundsAndTellsTheScreen) {
  DecorScreen* screen = open(false);
  eng::Node* marker = eng::Node::create();
  screen->setSelectMarker(marker);
  screen->creatIcon(0);
  screen->showCatagore();
  // Long enough for the 0.5 s animation, the slide and the wobble, so the item stands still when
  // its centre is worked out and tapped.
  run(1.8f);
  Orla::MyScollView* list = screen->getItemList();
  Orla::EventSprite* second = list->getItems()[1].get();
  down(centreOf(second));
  up(centreOf(second));
  ASSERT_EQ(screen->chosen, std::vector<unsigned>{1});
  EXPECT_EQ(screen->chosenItem, second);
  EXPECT_EQ(marker->getParent(), second);
  EXPECT_EQ(marker->getLocalZOrder(), -1);
  // The middle of a 100 by 100 fruit picture, in the item's own coordinates. The z order of -1
  // draws the marker behind it.
  EXPECT_EQ(marker->getPosition(), eng::Vec2(50, 50));
  EXPECT_EQ(soundsPlayed(BaseDecorationLayer::kCategorySound), 1);

  // The items are replaced here, so the marker has to leave its item first. The screen still holds
  // it for the next choice.
  screen->creatIcon(1);
  EXPECT_EQ(marker->getParent(), nullptr) << "a new category takes the marker away";
  EXPECT_EQ(screen->getSelectMarker(), marker);
}

TEST_F(DecorationTest, AnUnknownCategoryIndexChangesNothingAndWithoutAStripOnlyTheCategoryChanges) {
  DecorScreen* screen = open(false);
  screen->creatIcon(1);
  // The first index past the end and the first below zero. Starting from "candy" makes a fall back
  // to the first category visible.
  for (int index : {2, -1}) {
    screen->creatIcon(index);
    EXPECT_EQ(screen->getCurrentCatagore(), "candy");
    EXPECT_EQ(screen->getItemList()->getItems().size(), 2u);
  }
  // Without a strip the category still changes and showEnd still comes, so neither call may rely
  // on the list being there.
  DecorScreen* bare = open(false, /*withList=*/false);
  bare->creatIcon(0);
  EXPECT_EQ(bare->getCurrentCatagore(), "fruit");
  bare->showCatagore();
  run(0.6f);
  EXPECT_EQ(bare->shows, 1);
}

TEST_F(DecorationTest, ThePromptsArrowAndTheNextButtonStayStill) {
  DecorScreen* screen = open(false);
  eng::Node* next = screen->getStudioLayer()->getNodeByName("btn_next");
  eng::Node* arrow = screen->getStudioLayer()->getNodeByName("down");
  ASSERT_NE(next, nullptr);
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(next->getNumberOfRunningActions(), 0u) << "no pulse on decoration screens";
  // An action that repeats forever does not end by itself, so a count of zero afterwards can only
  // come from stopPrompt.
  arrow->runAction(eng::repeatForever(eng::moveBy(0.5f, {0, 10})));
  screen->stopPrompt();
  EXPECT_FALSE(arrow->isVisible());
  EXPECT_EQ(arrow->getNumberOfRunningActions(), 0u);
}

class ResetQuestionTest : public DecorationTest {
 protected:
  void SetUp() override {
    DecorationTest::SetUp();
    // A skip in SetUp also keeps the test body from running, so the dialog is not opened without
    // its resources.
    if (!gameResources()) GTEST_SKIP() << "needs the built game resources (ZORVIK_RESOURCES)";
  }
  MyDialog* ask(DecorScreen* screen) {
    // Hands the button straight to the screen's handler instead of sending a touch, so its place
    // on the screen does not matter.
    screen->touchEnd(screen->getStudioLayer()->getNodeByName<eng::Widget>("btn_reset"));
    step();
    // The dialog is expected directly under the scene, beside the screen and not inside it. Null
    // means that no question was asked.
    for (eng::Node* child : scene->getChildren()) {
      if (auto* dialog = dynamic_cast<MyDialog*>(child)) return dialog;
    }
    return nullptr;
  }
};

TEST_F(ResetQuestionTest, YesResetsAndNoLeavesEverythingAsItWas) {
  struct Case {
    const char* button;
    int resets;
  };
  for (const Case& c : {Case{"btn_yes", 1}, Case{"btn_no", 0}}) {
    SCOPED_TRACE(c.button);
    DecorScreen* screen = open(false);
    screen->creatIcon(0);
    eng::Ptr<MyDialog> dialog(ask(screen));  // kept to look at after it has left
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getText(), "Are you sure you want to reset?");
    run(1.0f);
    eng::Node* button = dialog->getNodeByName(c.button);
    ASSERT_NE(button, nullptr);
    down(centreOf(button));
    up(centreOf(button));
    run(1.0f);
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_EQ(screen->resets, c.resets);
    // The category and the strip stay the same even after "yes": the base only calls reset, and
    // this screen's reset just counts.
    EXPECT_EQ(screen->getCurrentCatagore(), "fruit");
    EXPECT_EQ(screen->getItemList()->getItems().size(), 3u);
    screen->removeFromParent();
  }
}

TEST_F(ResetQuestionTest, OtherButtonsAskNothing) {
  DecorScreen* screen = open(false);
  screen->touchEnd(screen->getStudioLayer()->getNodeByName<eng::Widget>("btn_next"));
  // The handler must accept a null widget and ask nothing.
  screen->touchEnd(nullptr);
  step();
  for (eng::Node* child : scene->getChildren()) EXPECT_EQ(dynamic_cast<MyDialog*>(child), nullptr);
}

}  // namespace
