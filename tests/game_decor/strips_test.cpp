// The item strips and grids: layout, telling a scroll from a tap, and dragging items out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/component/VexRect.h"
#include "common/toolkit/MoveSprite.h"
#include "common/widgets/MyBaseAdapter.h"
#include "common/widgets/MyGridView.h"
#include "common/widgets/MyScollView.h"
#include "decor_fixture.h"

namespace {

using decor_test::DecorTest;
using Orla::EventSprite;
using Orla::MoveSprite;
using Orla::MyBaseAdapter;
using Orla::MyGridView;
using Orla::MyScollView;

// Makes draggable items that glide back unless dropped on `area`.
class DragAdapter : public MyBaseAdapter {
 public:
  // The adapter shares one area among its items and keeps it alive through area_. A null area is
  // accepted, as the test of free items passes one.
  static DragAdapter* create(const std::vector<std::string>& paths, VexPolygon* area,
                             Orla::MoveSpriteType type = Orla::kMoveBackOutside) {
    auto* adapter = eng::createAutoreleased<DragAdapter>();
    adapter->filePaths = paths;
    adapter->area_ = area;
    adapter->type_ = type;
    return adapter;
  }
  EventSprite* getItem(unsigned index) override {
    // at() throws for an index past the last path, so a wrong index fails loudly. A picture that
    // cannot be loaded gives a null item, which is handed on to the caller.
    MoveSprite* item = MoveSprite::create(filePaths.at(index));
    if (!item) return nullptr;
    item->setMoveType(type_);
    item->setRect(area_.get());
    return item;
  }

 private:
  eng::Ptr<VexPolygon> area_;
  Orla::MoveSpriteType type_ = Orla::kMoveBackOutside;
};

// The item is a plain pointer and keeps nothing alive, so compare it only while the list or the
// test still holds that item.
struct Click {
  EventSprite* item;
  unsigned index;
};

class StripTest : public DecorTest {
 protected:
  // The names depend on the index alone, so a second call in the same test gives the same paths
  // again, whatever size it asks for.
  std::vector<std::string> icons(int n, int w = 100, int h = 100) {
    std::vector<std::string> paths;
    for (int i = 0; i < n; ++i) paths.push_back(picture("icons/i" + std::to_string(i) + ".png", w, h));
    return paths;
  }
  // A strip of view size w x h with its bottom-left corner at `at`, in the scene.
  template <class T = MyScollView>
  T* strip(float w, float h, bool vertical, eng::Vec2 at = {0, 0}) {
    T* list = T::create(w, h);
    list->setDirection(vertical ? eng::ScrollArea::Direction::Vertical
                                : eng::ScrollArea::Direction::Horizontal);
    list->setAnchorPoint({0, 0});
    list->setPosition(at);
    scene->addChild(list);
    return list;
  }
  void logClicks(MyBaseAdapter* adapter) {
    // The callback captures the fixture and appends to its log, so clicks from several adapters in
    // one test land in the same vector until it is cleared.
    adapter->setItemClick([this](EventSprite* item, unsigned index, MyScollView*) {
      clicks.push_back({item, index});
    });
  }
  // These are positions in the parent's coordinates, not on the screen. A strip's own place and
  // its scroll offset do not enter into them.
  static std::vector<eng::Vec2> positions(MyScollView* list) {
    std::vector<eng::Vec2> out;
    for (auto& item : list->getItems()) out.push_back(item->getPosition());
    return out;
  }
  std::vector<Click> clicks;
};

TEST_F(StripTest, StripsLayTheirItemsOutWithTheSpaceAndMargins) {
  struct Case {
    const char* what;
    bool vertical;
    eng::Size view;
    float space, left, right, top, bottom;
    std::vector<eng::Vec2> centres;
    eng::Size content;
  };
  // Along a vertical strip one space lies between items: 3 * 100 + 2 * 10 = 320, the first centre
  // at 320 - 50 = 270. Along a horizontal one the centres are a width plus two spaces apart (100 +
  // 20 = 120) and one space is left at the end: 290 + 50 + 10 = 350. Across the strip the centre
  // is half the view plus the left or bottom margin, as in 200 / 2 + 5 = 105, and the content is
  // half the view, half the item and both margins: 100 + 50 + 5 + 7 = 162.
  const Case cases[] = {
      {"vertical", true, {100, 200}, 10, 0, 0, 0, 0, {{50, 270}, {50, 160}, {50, 50}}, {100, 320}},
      {"horizontal", false, {300, 100}, 10, 0, 0, 0, 0, {{50, 50}, {170, 50}, {290, 50}}, {350, 100}},
      {"vertical, margins, wide view",
       true,
       {200, 300},
       10,
       5,
       7,
       3,
       11,
       {{105, 281}, {105, 171}, {105, 61}},
       {162, 334}},
      {"horizontal, margins, tall view",
       false,
       {300, 160},
       4,
       6,
       9,
       2,
       8,
       {{56, 88}, {164, 88}, {272, 88}},
       {335, 140}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MyScollView* list = strip(c.view.width, c.view.height, c.vertical);
    list->setSpace(c.space);
    list->setMarginLeft(c.left);
    list->setMarginRight(c.right);
    list->setMarginTop(c.top);
    list->setMarginBottom(c.bottom);
    // The adapter comes last, once the direction, space and margins are set, so that the layout it
    // brings can use them.
    list->setAdapter(MyBaseAdapter::create(icons(3)));
    EXPECT_EQ(positions(list), c.centres);
    EXPECT_EQ(list->getContentAreaSize(), c.content);
    // Content taller than its view needs a negative offset to show its top: 200 - 320 = -120 in
    // the first case, 300 - 334 = -34 in the third.
    eng::Vec2 offset = c.vertical ? eng::Vec2(0, c.view.height - c.content.height) : eng::Vec2(0, 0);
    EXPECT_EQ(list->getContentOffset(), offset) << "the top (or the left) of the list shows";
    for (auto& item : list->getItems()) EXPECT_EQ(item->getParent(), list->getContainer());
    // The strip goes before the next case adds its own, so the cases never share the scene.
    list->removeFromParent();
  }
}

TEST_F(StripTest, PicturesThatCannotBeLoadedLeaveNoGapAndAnEmptyListHasTheMarginsOnly) {
  MyScollView* list = strip(300, 100, false);
  std::vector<std::string> paths = icons(2);
  // The missing picture sits between two good ones, where a gap would show: the second good item
  // must be centred at 150, directly after the first, and not at 250.
  paths.insert(paths.begin() + 1, "icons/missing.png");
  list->setAdapter(MyBaseAdapter::create(paths));
  EXPECT_EQ(positions(list), (std::vector<eng::Vec2>{{50, 50}, {150, 50}}));
  list->changeAdapter(MyBaseAdapter::create({}));
  list->setMarginLeft(5);
  list->setMarginRight(5);
  // The margins were changed after the previous adapter, so a new one is given to have the list
  // laid out with them: 5 + 5 - 0 = 10 wide and 100 / 2 = 50 high.
  list->changeAdapter(MyBaseAdapter::create({}));
  EXPECT_TRUE(list->getItems().empty());
  EXPECT_EQ(list->getContentAreaSize(), eng::Size(10, 50)) << "margins minus the space, half the view high";
}

TEST_F(StripTest, GridsLayTheirItemsOutInReadingOrderWithTheirIndexAsTag) {
  MyGridView* vertical = strip<MyGridView>(300, 300, true);
  vertical->setCol(2);
  vertical->setSpace(5);
  vertical->setAdapter(MyBaseAdapter::create(icons(3, 80, 80)));
  // The numbers fit cells of 115 with a space of 5: centres at 57.5 and 115 + 5 + 57.5 = 177.5,
  // content 2 * 115 + 5 = 235. The third item wraps to the lower row, and the offset that shows
  // the top is 300 - 235 = 65.
  EXPECT_EQ(positions(vertical), (std::vector<eng::Vec2>{{57.5f, 177.5f}, {177.5f, 177.5f}, {57.5f, 57.5f}}));
  EXPECT_EQ(vertical->getContentAreaSize(), eng::Size(235, 235));
  EXPECT_EQ(vertical->getContentOffset(), eng::Vec2(0, 65));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(vertical->getItems()[i]->getTag(), i);

  MyGridView* across = strip<MyGridView>(300, 300, false);
  across->setRow(2);
  across->setSpace(5);
  across->setMarginLeft(10);
  across->setAdapter(MyBaseAdapter::create(icons(3, 80, 80)));
  // With rows set, the items fill a column from top to bottom before the next one starts, so the
  // second lies below the first. The left margin of 10 moves each column and widens the content to
  // 245.
  EXPECT_EQ(positions(across), (std::vector<eng::Vec2>{{67.5f, 177.5f}, {67.5f, 57.5f}, {187.5f, 177.5f}}));
  EXPECT_EQ(across->getContentAreaSize(), eng::Size(245, 235));
  EXPECT_EQ(across->getContentOffset(), eng::Vec2(0, 0));
}

TEST_F(StripTest, TheDirectionOfTheFingerTellsAScrollFromATap) {
  struct Case {
    const char* what;
    bool vertical;
    eng::Vec2 travel;
    bool click;
  };
  // What counts is the larger part of the travel: 20 sideways with 8 upwards on a vertical strip
  // is still a tap, while 20 along the strip is a scroll.
  const Case cases[] = {
      {"vertical strip, straight up", true, {0, 20}, false},
      {"vertical strip, sideways, a little up", true, {20, 8}, true},
      {"vertical strip, no movement", true, {0, 0}, true},
      {"horizontal strip, sideways", false, {20, 0}, false},
      {"horizontal strip, straight up", false, {0, 20}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clicks.clear();
    // Both views are 220 long and the contents 320 and 350, so there is room to scroll and the
    // second item is fully in view.
    MyScollView* list = c.vertical ? strip(100, 220, true, {100, 100}) : strip(220, 100, false, {100, 100});
    list->setSpace(10);
    MyBaseAdapter* adapter = MyBaseAdapter::create(icons(3));
    logClicks(adapter);
    list->setAdapter(adapter);
    step();
    EventSprite* second = list->getItems()[1].get();
    // From 20 below and left of the centre, a travel of 20 ends well within the item's half size
    // of 50. A missing click is therefore due to the scroll, not to a finger that left the item.
    eng::Vec2 start = centreOf(second) - eng::Vec2(20, 20);  // inside, with room to move
    slide(start, start + c.travel, 4);
    up(start + c.travel);
    // An ASSERT, because clicks[0] is read next and must exist.
    ASSERT_EQ(clicks.size(), c.click ? 1u : 0u);
    if (c.click) {
      EXPECT_EQ(clicks[0].item, second);
      EXPECT_EQ(clicks[0].index, 1u);
    }
    EXPECT_EQ(list->getHeldItem(), nullptr);
    list->removeFromParent();
  }
}

TEST_F(StripTest, AnItemOutsideAClippedViewIsNotTouched) {
  MyScollView* list = strip(100, 100, false, {100, 100});
  MyBaseAdapter* adapter = MyBaseAdapter::create(icons(3));
  logClicks(adapter);
  list->setAdapter(adapter);
  step();
  // Without space the third centre is 250 in the content, and the strip's x of 100 puts it at 350.
  // The view ends at 200.
  eng::Vec2 hidden = centreOf(list->getItems()[2].get());  // x 330: right of the view
  down(hidden);
  up(hidden);
  EXPECT_TRUE(clicks.empty());
  // The same touch is repeated with only the clipping changed, so the clipping alone explains the
  // different result.
  list->setClippingToBounds(false);
  down(hidden);
  up(hidden);
  EXPECT_EQ(clicks.size(), 1u);
}

class DragOutTest : public StripTest {
 protected:
  void SetUp() override {
    StripTest::SetUp();
    // Three items of 100 fit into the 340 wide view, so the first one stands at x 50 with no
    // offset. Its y is 120 / 2 = 60, plus the strip's 100.
    list = strip(340, 120, false, {0, 100});
    MyBaseAdapter* adapter = DragAdapter::create(icons(3), VexRect::create(eng::Rect(200, 500, 200, 200)));
    logClicks(adapter);
    list->setAdapter(adapter);
    step();
    item = static_cast<MoveSprite*>(list->getItems()[0].get());
    start = centreOf(item);  // (50, 160)
  }
  // Presses the first item and pulls it upwards out of the strip to `to`.
  void pullTo(eng::Vec2 to) {
    // The short pull across the strip comes first, because the direction of the early travel
    // decides between scrolling and taking the item out. Only then does the finger jump to its
    // goal.
    slide(start, start + eng::Vec2(0, 20), 2);
    move(to);
  }
  MyScollView* list = nullptr;
  MoveSprite* item = nullptr;
  eng::Vec2 start;
};

TEST_F(DragOutTest, AnItemDroppedOutsideItsAreaGlidesBackIntoTheStrip) {
  // The area spans x 200 to 400 and y 500 to 700, so this point misses it on both axes.
  pullTo({100, 400});
  ASSERT_EQ(item->getParent(), list->getDragLayer()) << "drawn above the clipped content";
  EXPECT_EQ(centreOf(item), eng::Vec2(100, 400));
  up({100, 400});
  EXPECT_TRUE(clicks.empty());
  run(0.2f);
  EXPECT_EQ(item->getParent(), list->getContainer());
  // Positions are in the container again: the 160 on the screen less the strip's y of 100.
  EXPECT_EQ(item->getPosition(), eng::Vec2(50, 60));
  EXPECT_EQ(item->getLocalZOrder(), 0);
  EXPECT_TRUE(list->getDragLayer()->getChildren().empty());

  // A tap is a release outside the area too: no click, and the item can be pulled out again.
  down(start);
  up(start);
  run(0.2f);
  EXPECT_TRUE(clicks.empty());
  // This is the middle of the area. The one click logged afterwards can only come from this drop,
  // since the log was still empty after the tap.
  pullTo({300, 600});
  up({300, 600});
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].index, 0u);
}

TEST_F(DragOutTest, AnItemDroppedOnItsAreaCountsAsAClickAndCanBePickedUpAgain) {
  pullTo({300, 600});
  up({300, 600});
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].item, item);
  EXPECT_EQ(clicks[0].index, 0u);
  EXPECT_EQ(item->getParent(), list->getDragLayer()) << "the screen decides what happens to it";

  // While it is out, the strip takes no touches and only that item can be taken, wherever it lies.
  MoveSprite* other = static_cast<MoveSprite*>(list->getItems()[1].get());
  eng::Vec2 otherAt = centreOf(other);
  eng::Vec2 offset = list->getContentOffset();
  // The finger moves along the strip, which would otherwise be the gesture for scrolling.
  slide(otherAt, otherAt - eng::Vec2(60, 0), 3);
  up(otherAt - eng::Vec2(60, 0));
  EXPECT_EQ(list->getContentOffset(), offset);
  EXPECT_EQ(clicks.size(), 1u);
  // Near values are compared below because 200 / 3 and 150 / 3 do not both add up exactly in
  // floats. The end point lies outside the area, so the release sends the item home.
  slide({300, 600}, {100, 450}, 3);
  EXPECT_NEAR(centreOf(item).x, 100, 1e-3f);
  EXPECT_NEAR(centreOf(item).y, 450, 1e-3f);
  up({100, 450});
  run(0.2f);
  EXPECT_EQ(item->getParent(), list->getContainer());

  // A later finger on the strip but on no item pulls nothing out.
  slide({60, 215}, {60, 245}, 3);
  // The items reach from y 110 to 210 and the view from 100 to 220, so a finger at 215 is on the
  // strip but above them.
  EXPECT_TRUE(list->getDragLayer()->getChildren().empty());
  up({60, 245});
  EXPECT_EQ(item->getParent(), list->getContainer());
}

TEST_F(DragOutTest, TheStripDoesNotScrollWhileAnItemIsOut) {
  pullTo({60, 400});
  eng::Vec2 offset = list->getContentOffset();
  // The finger runs along the strip's own direction and past the left edge of the screen, the
  // movement most likely to scroll it.
  for (float x : {20.f, -80.f, -200.f}) {
    move({x, 400});
    EXPECT_EQ(list->getContentOffset(), offset);
  }
  EXPECT_EQ(centreOf(item), eng::Vec2(-200, 400));
  up({-200, 400});
}

TEST_F(StripTest, ScrollingAStripOfFreeItemsIsNoClickButATapIs) {
  // The content is 300 wide in a view of 220, which leaves 80 to scroll, more than the 40 of the
  // slide.
  MyScollView* list = strip(220, 120, false, {0, 100});
  MyBaseAdapter* adapter = DragAdapter::create(icons(3), nullptr, Orla::kMoveFree);
  logClicks(adapter);
  list->setAdapter(adapter);
  step();
  EventSprite* item = list->getItems()[1].get();
  eng::Vec2 start = centreOf(item);
  slide(start, start - eng::Vec2(40, 0), 4);
  up(start - eng::Vec2(40, 0));
  EXPECT_TRUE(clicks.empty()) << "the free item lifted its lock on release, but it never left the strip";
  EXPECT_EQ(item->getParent(), list->getContainer());
  EXPECT_LT(list->getContentOffset().x, 0) << "the strip scrolled";
  run(0.5f);
  // The content has moved with the scroll, so the centre must be read again before the tap.
  start = centreOf(item);
  down(start);
  up(start);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].index, 1u);
}

TEST_F(DragOutTest, ChangingTheAdapterDropsTheOldItemsAndThePulledOutOne) {
  pullTo({300, 600});
  up({300, 600});
  // This reference keeps the item alive after the list lets go of it, so that its parent and count
  // can be checked.
  eng::Ptr<EventSprite> old(item);
  // A container that is already shifted makes the later check of a zero offset prove a reset and
  // not just an untouched start.
  list->getContainer()->setPosition(-30, 0);
  list->changeAdapter(MyBaseAdapter::create(icons(2)));
  EXPECT_EQ(old->getParent(), nullptr);
  EXPECT_EQ(old->referenceCount(), 1u) << "only this test still holds it";
  EXPECT_EQ(list->getItems().size(), 2u);
  EXPECT_EQ(list->getContentOffset(), eng::Vec2(0, 0));
  EXPECT_TRUE(list->getDragLayer()->getChildren().empty());
  EXPECT_EQ(list->getDragLayer()->getPosition(), eng::Vec2(0, 0));
  list->setAdapter(nullptr);
  EXPECT_EQ(list->getAdapter(), nullptr);
}

}  // namespace
