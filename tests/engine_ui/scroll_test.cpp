#include "ui/button.h"
#include "ui/list_panel.h"
#include "ui/scroll_area.h"
#include "ui/scroll_panel.h"
#include "ui_fixture.h"

using namespace eng;

namespace {

class Scrolling : public uitest::UiTest {};

TEST_F(Scrolling, ScrollPanelPercentagesAndDragLimits) {
  ScrollPanel* s = ScrollPanel::create();
  s->setDirection(ScrollDirection::Horizontal);
  s->setContentSize(Size(200, 100));
  s->setInnerSize(Size(600, 100));
  scene->addChild(s);
  EXPECT_EQ(s->getInner()->getPosition(), Vec2(0, 0));
  // The range is 600 - 200 = 400 to the left, so 50 percent is x = -200. The move takes 0.2
  // seconds, or 12 frames; 15 leave a margin.
  s->scrollToPercentHorizontal(50, 0.2f, true);
  frames(15);
  EXPECT_FLOAT_EQ(s->getInner()->getPositionX(), -200);
  EXPECT_FLOAT_EQ(s->getPercentHorizontal(), 50);
  s->jumpToPercentHorizontal(150);  // clamped
  EXPECT_FLOAT_EQ(s->getInner()->getPositionX(), -400);
  // Without bounce a drag never leaves the bounds.
  s->setBounce(false);
  // The content stands at its far end, -400, so a drag to the right can bring it back. The strict
  // check at the end proves that it moved at all.
  drag({100, 50}, {190, 50});
  frames(60);
  EXPECT_LE(s->getInner()->getPositionX(), 0);
  EXPECT_GE(s->getInner()->getPositionX(), -400);
  EXPECT_GT(s->getInner()->getPositionX(), -400);
}

TEST_F(Scrolling, ListPanelStacksItemsFromTheTopWithMargins) {
  ListPanel* list = ListPanel::create();
  list->setContentSize(Size(200, 100));
  list->setItemsMargin(20);
  for (int i = 0; i < 3; ++i) {
    Node* item = Node::create();
    item->setContentSize(Size(50, 40));
    item->setAnchorPoint(Vec2(0.5f, 0.5f));
    list->pushBackItem(item);
  }
  EXPECT_EQ(list->kind(), WidgetKind::ListView);
  // Three items of 40 and two gaps of 20 make 160. The centre of item 0 is at 160 - 20 = 140, and
  // the inner panel sits at 100 - 160 = -60. No frame has run, so the layout must not wait for
  // one.
  EXPECT_EQ(list->getInnerSize(), Size(200, 160));
  EXPECT_EQ(list->getItem(0)->getPosition(), Vec2(100, 140));
  EXPECT_EQ(list->getItem(2)->getPosition(), Vec2(100, 20));
  EXPECT_EQ(list->getInner()->getPosition(), Vec2(0, -60));  // the top shows
}

TEST_F(Scrolling, ScrollAreaOffsetsDragAndBounceBack) {
  ScrollArea* area = ScrollArea::create(Size(100, 300));
  area->setDirection(ScrollArea::Direction::Vertical);
  area->setContentAreaSize(Size(100, 600));
  area->setContentOffset(Vec2(0, -300));
  scene->addChild(area);
  EXPECT_EQ(area->getContentOffset(), Vec2(0, -300));
  // The lower limit is 300 - 600 = -300, where the top of the content shows.
  EXPECT_EQ(area->minContainerOffset(), Vec2(0, -300));

  drag({50, 100}, {90, 160});  // up by 60, sideways ignored
  EXPECT_FLOAT_EQ(area->getContentOffset().x, 0);
  EXPECT_GT(area->getContentOffset().y, -300);
  frames(120);  // glides, then settles inside the bounds
  EXPECT_LE(area->getContentOffset().y, 0.01f);
  EXPECT_FALSE(area->isDecelerating());

  area->setContentOffset(Vec2(0, 100), false);  // bounceable: allowed for a moment
  area->setBounceable(false);
  // With bounce off, the same offset is cut to the upper limit, 0.
  area->setContentOffset(Vec2(0, 100), false);
  EXPECT_EQ(area->getContentOffset(), Vec2(0, 0));
  area->setContentOffset(Vec2(0, -150), true);
  frames(20);
  EXPECT_EQ(area->getContentOffset(), Vec2(0, -150));

  // Outside the view it does not take the finger.
  EXPECT_FALSE(area->isDragging());
  // The view is only 100 wide, so x = 150 misses it.
  touches().touchBegan(1, {150, 100});
  EXPECT_FALSE(area->isDragging());
  touches().touchEnded(1, {150, 100});
}

TEST_F(Scrolling, ScrollAreaClipsTouchesToItsViewAndGlidesAfterAFling) {
  ScrollArea* area = ScrollArea::create(Size(200, 100));
  area->setDirection(ScrollArea::Direction::Horizontal);
  area->setContentAreaSize(Size(800, 100));
  area->setPosition(Vec2(100, 100));
  scene->addChild(area);
  // Two buttons in the strip: one inside the view, one scrolled out to the right of it.
  int inside = 0, outside = 0;
  for (auto [x, counter] : {std::pair<float, int*>{50, &inside}, std::pair<float, int*>{350, &outside}}) {
    Button* b = Button::create();
    b->setContentSize(Size(80, 80));
    b->setPosition(Vec2(x, 50));
    int* count = counter;  // a structured binding is not captured by every compiler
    b->setTouchHandler([count](Widget*, TouchPhase p) { *count += p == TouchPhase::Ended; });
    area->addChild(b);
    EXPECT_EQ(b->getParent(), area->getContainer());
  }
  tap({150, 150});
  tap({450, 150});  // where the second button is drawn, outside the view: clipped away
  EXPECT_EQ(inside, 1);
  EXPECT_EQ(outside, 0);
  area->setClippingToBounds(false);
  tap({450, 150});
  EXPECT_EQ(outside, 1);

  // A quick fling keeps the content moving after the finger lifts, slower and slower, then stops.
  touches().touchBegan(1, {280, 150});
  for (int i = 1; i <= 4; ++i) {
    touches().touchMoved(1, {280.f - 20 * i, 150});
    frames(1);
  }
  touches().touchEnded(1, {200, 150});
  float atRelease = area->getContentOffset().x;
  EXPECT_TRUE(area->isDecelerating());
  frames(1);
  float first = atRelease - area->getContentOffset().x;
  frames(10);
  float later = area->getContentOffset().x;
  frames(1);
  float laterStep = later - area->getContentOffset().x;
  EXPECT_GT(first, 0);
  EXPECT_LT(laterStep, first);
  frames(300);
  EXPECT_FALSE(area->isDecelerating());
  EXPECT_GE(area->getContentOffset().x, area->minContainerOffset().x - 0.01f);
}

}  // namespace
