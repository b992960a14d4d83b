// What widgets show and report: button pictures by state, panels in front of buttons, the
// loading bar's visible part, the scroll bar, a cancelled finger, a second finger.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/file_utils.h"
#include "raster/image.h"
#include "render/sprite.h"
#include "render/sprite_frame_cache.h"
#include "temp_dir.h"
#include "text/label.h"
#include "ui/button.h"
#include "ui/check_box.h"
#include "ui/loading_bar.h"
#include "ui/nine_slice.h"
#include "ui/panel.h"
#include "ui/scroll_panel.h"
#include "ui/text_widget.h"
#include "ui_fixture.h"

using namespace eng;

namespace {

// Fixture that registers four frames in the sprite-frame cache, so the tests can name pictures
// without files on disk. The sizes matter: the 100 x 50 state pictures and the 200 x 20 bar are
// the numbers from which the expected sizes, centres and cut-outs below follow.
class WidgetStates : public uitest::UiTest {
 protected:
  void SetUp() override {
    // The base set-up has to run first: it fills in the running scene to which the tests add their
    // widgets.
    UiTest::SetUp();
    for (const char* name : {"w/normal.png", "w/pressed.png", "w/disabled.png"})
      SpriteFrameCache::get().add(name,
                                  SpriteFrame::create(Texture::createEmpty(100, 50), Rect(0, 0, 100, 50)));
    SpriteFrameCache::get().add("w/bar.png",
                                SpriteFrame::create(Texture::createEmpty(200, 20), Rect(0, 0, 200, 20)));
  }
  // Which state picture is showing: 0 normal, 1 pressed, 2 disabled (-1: none or several).
  static int shown(Button* b) {
    NineSlice* s[] = {b->getNormalRenderer(), b->getPressedRenderer(), b->getDisabledRenderer()};
    int which = -1;
    for (int i = 0; i < 3; ++i) {
      // The first visible picture stores its index and a further one turns the result into -2. It
      // then stays there, because only -1 accepts an index. With normal and pressed both showing,
      // the value goes -1, 0, -2 and so matches no state.
      if (s[i]->isVisible()) which = which == -1 ? i : -2;
    }
    return which;
  }
};

TEST_F(WidgetStates, ButtonShowsThePictureOfItsState) {
  Button* b = Button::create("w/normal.png", "w/pressed.png", "w/disabled.png");
  b->setPosition(Vec2(200, 200));
  b->setZoomOnPress(true);
  // A scale other than 1 shows that the press zoom multiplies the button's own scale: 2 * 1.1 =
  // 2.2, where adding a fixed 0.1 would give 2.1. It also shows that the release goes back to 2
  // and not to 1.
  b->setScale(2);
  scene->addChild(b);
  EXPECT_EQ(b->getContentSize(), Size(100, 50));  // from the normal picture
  EXPECT_EQ(shown(b), 0);
  touches().touchBegan(1, {200, 200});
  EXPECT_EQ(shown(b), 1);
  EXPECT_FLOAT_EQ(b->getScaleX(), 2.2f);  // grows while pressed
  touches().touchMoved(1, {500, 500});    // dragged off: back to normal until it returns
  EXPECT_EQ(shown(b), 0);
  EXPECT_FLOAT_EQ(b->getScaleX(), 2);
  touches().touchMoved(1, {200, 200});
  EXPECT_EQ(shown(b), 1);
  touches().touchEnded(1, {200, 200});
  EXPECT_EQ(shown(b), 0);
  EXPECT_FLOAT_EQ(b->getScaleX(), 2);
  b->setEnabled(false);
  EXPECT_EQ(shown(b), 2);
  b->setEnabled(true);
  EXPECT_EQ(shown(b), 0);

  // Without pressed and disabled pictures the normal one stands in for them.
  Button* plain = Button::create("w/normal.png");
  plain->setPosition(Vec2(400, 400));
  scene->addChild(plain);
  // The finger is held down across the check, since a complete tap would already have left the
  // pressed state.
  touches().touchBegan(2, {400, 400});
  EXPECT_EQ(shown(plain), 0);
  touches().touchEnded(2, {400, 400});
  plain->setEnabled(false);
  EXPECT_EQ(shown(plain), 0);
}

TEST_F(WidgetStates, ButtonTitleTakesTextSizeAndColour) {
  Button* b = Button::create("w/normal.png");
  b->setTitleText("Play");
  b->setTitleFontSize(40);
  b->setTitleColor(Color3B(250, 200, 10));
  ASSERT_NE(b->getTitleLabel(), nullptr);
  EXPECT_EQ(b->getTitleText(), "Play");
  EXPECT_FLOAT_EQ(b->getTitleFontSize(), 40);
  EXPECT_EQ(b->getTitleLabel()->getColor(), Color3B(250, 200, 10));
  // Half of the 100 x 50 taken from the normal picture.
  EXPECT_EQ(b->getTitleLabel()->getPosition(), Vec2(50, 25));  // centred
}

// A panel in front of a button: a plain one lets the finger through, a touchable one takes it.
TEST_F(WidgetStates, PanelsInFrontPassFingersUnlessTouchable) {
  Button* b = Button::create("w/normal.png");
  b->setPosition(Vec2(200, 200));
  int ended = 0;
  // The comparison adds 1 for a touch that ended on the button and 0 for the other phases, so a
  // completed tap counts once.
  b->setTouchHandler([&](Widget*, TouchPhase p) { ended += p == TouchPhase::Ended; });
  scene->addChild(b);
  struct Case {
    const char* what;
    std::function<Widget*()> make;
    // How many Ended phases the button behind should get from one tap: 1 if the front widget lets
    // the finger through, 0 if it takes it.
    int expected;
  } cases[] = {
      {"plain panel", [] { return static_cast<Widget*>(Panel::create()); }, 1},
      {"coloured panel",
       [] {
         Panel* p = Panel::create();
         p->setBackgroundColor(Color3B(0, 0, 0));
         return static_cast<Widget*>(p);
       },
       1},
      {"text", [] { return static_cast<Widget*>(TextWidget::create("hello")); }, 1},
      {"touchable panel",
       [] {
         Panel* p = Panel::create();
         p->setTouchEnabled(true);
         return static_cast<Widget*>(p);
       },
       0},
  };
  for (auto& c : cases) {
    ended = 0;
    Widget* front = c.make();
    // Anchored at its corner and left at the origin, the 640 x 960 front covers the tap at (200,
    // 200). With a centred anchor it would reach only to (320, 480), so the explicit corner keeps
    // the cover the same for each kind of widget.
    front->setAnchorPoint(Vec2(0, 0));
    front->setContentSize(Size(640, 960));
    scene->addChild(front, 10);
    tap({200, 200});
    EXPECT_EQ(ended, c.expected) << c.what;
    // Taken away before the next round, or the fronts would pile up and an earlier one could
    // decide a later case.
    front->removeFromParent();
  }
}

TEST_F(WidgetStates, CancelledFingerAndSecondFinger) {
  Button* b = Button::create("w/normal.png");
  b->setPosition(Vec2(200, 200));
  std::vector<int> phases;
  b->setTouchHandler([&](Widget*, TouchPhase p) { phases.push_back(int(p)); });
  scene->addChild(b);
  touches().touchBegan(1, {200, 200});
  touches().touchBegan(2, {210, 200});  // the button already follows a finger
  touches().touchEnded(2, {210, 200});
  touches().touchCancelled(1, {200, 200});
  // The whole list is compared, so a Began or Ended caused by finger 2 would fail here, not just a
  // missing Cancelled.
  EXPECT_EQ(phases, (std::vector<int>{int(TouchPhase::Began), int(TouchPhase::Cancelled)}));
  EXPECT_FALSE(b->isHighlighted());
  // A widget removed while pressed raises nothing more and does not crash.
  touches().touchBegan(3, {200, 200});
  b->removeFromParent();
  touches().touchEnded(3, {200, 200});
  // Two phases from the cancelled touch plus the Began of finger 3. Neither the removal nor the
  // late lift may add a fourth.
  EXPECT_EQ(phases.size(), 3u);
}

TEST_F(WidgetStates, LoadingBarShowsItsPercentageFromEitherSide) {
  LoadingBar* bar = LoadingBar::create("w/bar.png", 25);
  EXPECT_EQ(bar->kind(), WidgetKind::LoadingBar);
  EXPECT_EQ(bar->getContentSize(), Size(200, 20));
  struct Case {
    LoadingBar::Direction dir;
    float percent;
    Rect rect;
    float x;
  } cases[] = {
      {LoadingBar::Direction::FromLeft, 25, Rect(0, 0, 50, 20), 0},
      {LoadingBar::Direction::FromRight, 25, Rect(150, 0, 50, 20), 150},
      {LoadingBar::Direction::FromLeft, 100, Rect(0, 0, 200, 20), 0},
      {LoadingBar::Direction::FromLeft, 150, Rect(0, 0, 200, 20), 0},  // clamped
  };
  // One bar serves all the cases, so each also checks that nothing is left from the one before,
  // such as the x of 150 when the direction returns to the left.
  for (auto& c : cases) {
    bar->setDirection(c.dir);
    bar->setPercent(c.percent);
    // The cut-out and the sprite's x must move together. At 25 percent the piece is 200 * 0.25 =
    // 50 wide; from the right it starts at 200 - 50 = 150 in the texture and is drawn at 150, so
    // the picture stays in place while its left part is missing.
    EXPECT_EQ(bar->getBarSprite()->getTextureRect(), c.rect) << c.percent;
    EXPECT_FLOAT_EQ(bar->getBarSprite()->getPositionX(), c.x) << c.percent;
    EXPECT_TRUE(bar->getBarSprite()->isVisible());
  }
  bar->setPercent(-5);
  EXPECT_FLOAT_EQ(bar->getPercent(), 0);
  // The last case left the sprite visible, so this is a real change to hidden.
  EXPECT_FALSE(bar->getBarSprite()->isVisible());
  // Comparisons such as less-than are false for NaN, so a clamp made only of those could let it
  // through; the bar has to end at 0 all the same.
  bar->setPercent(std::nanf(""));  // a broken computation shows an empty bar, not garbage
  EXPECT_FLOAT_EQ(bar->getPercent(), 0);
}

TEST_F(WidgetStates, ScrollBarShowsOnlyWhenAskedAndThereIsSomethingToScroll) {
  ScrollPanel* s = ScrollPanel::create();
  s->setContentSize(Size(100, 200));
  scene->addChild(s);
  ASSERT_NE(s->getScrollBar(), nullptr);
  EXPECT_FALSE(s->getScrollBar()->isVisible());  // the content fits
  // 800 of content in a view 200 high leaves 600 to scroll, which is what brings the bar out.
  s->setInnerSize(Size(100, 800));
  EXPECT_TRUE(s->getScrollBar()->isVisible());
  float top = s->getScrollBar()->getPositionY();
  s->jumpToPercentVertical(100);
  EXPECT_LT(s->getScrollBar()->getPositionY(), top);  // the bar follows the content down
  // The content still overflows here, so only the switch can be what hides the bar.
  s->setScrollBarShown(false);
  EXPECT_FALSE(s->getScrollBar()->isVisible());
}

// Pictures by name: a file on disk, a frame of the sprite-frame cache, or whichever exists.
TEST_F(WidgetStates, PicturesComeFromFilesOrSpriteFrames) {
  TempDir res;
  // The widths tell the sources apart. Under the shared name the file is 30 wide and the frame 70,
  // so the measured width shows which one was used; Auto giving 30 means that the file wins when
  // both exist.
  eng::Image(30, 10).save(res.path() + "ui/both.png");
  eng::Image(40, 10).save(res.path() + "ui/file_only.png");
  FileUtils::get().setResourceRoot(res.path());
  FileUtils::get().setSearchPaths({""});
  SpriteFrameCache::get().add("ui/both.png",
                              SpriteFrame::create(Texture::createEmpty(70, 10), Rect(0, 0, 70, 10)));
  struct Case {
    const char* name;
    PictureSource source;
    float width;  // 0: no picture
  } cases[] = {
      {"ui/both.png", PictureSource::File, 30},      {"ui/both.png", PictureSource::Frame, 70},
      {"ui/both.png", PictureSource::Auto, 30},      {"ui/file_only.png", PictureSource::Frame, 0},
      {"ui/file_only.png", PictureSource::Auto, 40}, {"w/normal.png", PictureSource::File, 0},
      {"w/normal.png", PictureSource::Auto, 100},    {"ui/none.png", PictureSource::Auto, 0},
  };
  for (auto& c : cases) {
    Button* b = Button::create(c.name, "", "", c.source);
    // A picture that cannot be found still gives a button, only one whose normal renderer has no
    // picture.
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getNormalRenderer()->hasPicture(), c.width > 0) << c.name << " " << int(c.source);
    if (c.width > 0) {
      EXPECT_FLOAT_EQ(b->getContentSize().width, c.width) << c.name << " " << int(c.source);
    }
  }
  // The cache and the file paths are reached through global accessors and not owned by this test,
  // so it puts back what it changed.
  SpriteFrameCache::get().remove("ui/both.png");
  FileUtils::get().setSearchPaths({});
  FileUtils::get().setResourceRoot("");
}

}  // namespace
