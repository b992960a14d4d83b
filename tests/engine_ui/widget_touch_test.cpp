/*
 * Checks which widget gets a finger and which events it raises, for buttons, clipping panels,
 * check boxes and page panels. Handlers append to logs or counters in the fixture or the test, and
 * the tests compare these after touches sent through the dispatcher. Button, clipping and check
 * box results are there as soon as a touch call returns, while the page tests run extra frames so
 * that a page can slide into place.
 */
#include <string>
#include <vector>

#include "ui/button.h"
#include "ui/check_box.h"
#include "ui/image_widget.h"
#include "ui/page_panel.h"
#include "ui/panel.h"
#include "ui_fixture.h"

using namespace eng;

namespace {

class WidgetTouch : public uitest::UiTest {
 protected:
  // Later buttons go in front of earlier ones at the same place. The handler keeps only the
  // pointer to the log, so the log has to outlive the button.
  Button* addButton(Vec2 at, std::vector<std::string>* log, const std::string& name) {
    Button* b = Button::create();
    b->setName(name);
    b->setContentSize(Size(100, 50));
    b->setPosition(at);
    b->setTouchHandler([log](Widget* w, TouchPhase p) {
      // Indexed by the phase value, so the order of these names has to match the order of
      // TouchPhase.
      static const char* names[] = {"began", "moved", "ended", "cancelled"};
      log->push_back(w->getName() + " " + names[int(p)]);
    });
    scene->addChild(b);
    return b;
  }
  std::vector<std::string> log;
};

TEST_F(WidgetTouch, ButtonReportsPhasesAndSwallows) {
  addButton({200, 200}, &log, "below");
  Button* top = addButton({200, 200}, &log, "top");
  EXPECT_EQ(top->kind(), WidgetKind::Button);
  touches().touchBegan(1, {210, 205});
  touches().touchMoved(1, {215, 205});
  touches().touchEnded(1, {215, 205});
  EXPECT_EQ(log, (std::vector<std::string>{"top began", "top moved", "top ended"}));

  log.clear();
  // Without swallowing, a touch goes on to the button below. Each phase reaches both buttons, the
  // front one first, before the next phase begins.
  top->setSwallowTouches(false);
  tap({200, 200});
  EXPECT_EQ(log, (std::vector<std::string>{"top began", "below began", "top ended", "below ended"}));
}

TEST_F(WidgetTouch, ReleaseOutsideIsCancelled) {
  addButton({200, 200}, &log, "b");
  touches().touchBegan(1, {200, 200});
  touches().touchMoved(1, {400, 400});
  touches().touchEnded(1, {400, 400});
  EXPECT_EQ(log.back(), "b cancelled");
}

TEST_F(WidgetTouch, DisabledHiddenOrUntouchableWidgetsIgnoreFingers) {
  Button* b = addButton({200, 200}, &log, "b");
  // Each case sets one reason to ignore a finger and then undoes it, so that no case passes
  // because of the one before.
  struct Case {
    const char* what;
    std::function<void()> set, undo;
  } cases[] = {
      {"disabled", [&] { b->setEnabled(false); }, [&] { b->setEnabled(true); }},
      {"invisible", [&] { b->setVisible(false); }, [&] { b->setVisible(true); }},
      {"parent hidden", [&] { scene->setVisible(false); }, [&] { scene->setVisible(true); }},
      {"touch off", [&] { b->setTouchEnabled(false); }, [&] { b->setTouchEnabled(true); }},
  };
  for (auto& c : cases) {
    c.set();
    tap({200, 200});
    EXPECT_TRUE(log.empty()) << c.what;
    c.undo();
  }
  tap({200, 200});
  // Began and ended make two entries, which proves that the undo steps brought the button back.
  EXPECT_EQ(log.size(), 2u);
  log.clear();
  tap({400, 400});  // outside
  EXPECT_TRUE(log.empty());
}

TEST_F(WidgetTouch, ClippingPanelHidesTouchesOutsideIt) {
  Panel* clip = Panel::create();
  clip->setContentSize(Size(100, 100));
  clip->setClipping(true);
  scene->addChild(clip);
  Button* b = Button::create();
  b->setContentSize(Size(100, 100));
  // The button spans x 50 to 150 and the panel ends at 100. So x = 120 is on the button but
  // clipped, while x = 80 is inside both.
  b->setPosition(Vec2(100, 50));  // half inside the panel
  int began = 0;
  b->setTouchHandler([&](Widget*, TouchPhase p) { began += p == TouchPhase::Began; });
  clip->addChild(b);
  tap({120, 50});
  EXPECT_EQ(began, 0);
  tap({80, 50});
  EXPECT_EQ(began, 1);
}

TEST_F(WidgetTouch, CheckBoxTogglesOnReleaseInside) {
  CheckBox* box = CheckBox::create();
  box->setContentSize(Size(50, 50));
  box->setPosition(Vec2(100, 100));
  std::vector<std::string> events;
  box->setTouchHandler([&](Widget* w, TouchPhase p) {
    // The state is read inside the touch handler to fix the order: the box toggles first, then
    // reports Ended, then calls the selection handler.
    if (p == TouchPhase::Ended)
      events.push_back(static_cast<CheckBox*>(w)->isSelected() ? "ended on" : "ended off");
  });
  box->setSelectionHandler([&](CheckBox*, bool on) { events.push_back(on ? "selected" : "unselected"); });
  scene->addChild(box);
  EXPECT_EQ(box->kind(), WidgetKind::CheckBox);
  tap({100, 100});
  EXPECT_TRUE(box->isSelected());
  tap({100, 100});
  EXPECT_FALSE(box->isSelected());
  EXPECT_EQ(events, (std::vector<std::string>{"ended on", "selected", "ended off", "unselected"}));
  // A release outside does not toggle; setSelected raises no event.
  touches().touchBegan(1, {100, 100});
  touches().touchEnded(1, {300, 300});
  box->setSelected(true);
  // The two taps before gave four events, and nothing has been added since.
  EXPECT_EQ(events.size(), 4u);
}

// Three pages in a view 300 wide, so the inner panel moves by 300 per page. The button covers x 50
// to 250 on its page, and the drags in the threshold test begin on it.
class PageViewTouch : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    pages = PagePanel::create();
    pages->setContentSize(Size(300, 200));
    pages->setCustomScrollThreshold(75);
    for (int i = 0; i < 3; ++i) {
      Panel* p = Panel::create();
      Button* b = Button::create();  // a button on the page: a drag over it still turns the page
      b->setContentSize(Size(200, 150));
      b->setPosition(Vec2(150, 100));
      b->setTouchHandler([this](Widget*, TouchPhase ph) { buttonEnded += ph == TouchPhase::Ended; });
      p->addChild(b);
      pages->addPage(p);
    }
    pages->setPageTurnHandler([this](PagePanel* v) { turns.push_back(v->getCurrentPageIndex()); });
    scene->addChild(pages);
  }
  PagePanel* pages = nullptr;
  std::vector<int> turns;
  int buttonEnded = 0;
};

TEST_F(PageViewTouch, TurnsOnlyPastTheThreshold) {
  EXPECT_EQ(pages->kind(), WidgetKind::PageView);
  drag({200, 100}, {130, 100});  // 70 < 75
  // Half a second lets the content slide back to the page before its position is compared.
  frames(30);
  EXPECT_EQ(pages->getCurrentPageIndex(), 0);
  EXPECT_TRUE(turns.empty());
  EXPECT_FLOAT_EQ(pages->getInner()->getPositionX(), 0);
  EXPECT_EQ(buttonEnded, 0);  // the drag took the press over

  drag({200, 100}, {110, 100});  // 90 > 75
  frames(30);
  EXPECT_EQ(pages->getCurrentPageIndex(), 1);
  EXPECT_EQ(turns, std::vector<int>{1});
  EXPECT_FLOAT_EQ(pages->getInner()->getPositionX(), -300);

  // 90 to the right is past the threshold as well, and this direction goes back a page.
  drag({100, 100}, {190, 100});  // back to the first page
  frames(30);
  EXPECT_EQ(pages->getCurrentPageIndex(), 0);
  tap({150, 100});
  EXPECT_EQ(buttonEnded, 1);  // a plain tap still reaches the page's button
}

TEST_F(PageViewTouch, NoTurnBeforeTheFirstOrAfterTheLastPage) {
  // 150 is well past the threshold, so only the missing neighbour page prevents a turn.
  drag({100, 100}, {250, 100});
  frames(30);
  EXPECT_EQ(pages->getCurrentPageIndex(), 0);
  pages->setCurrentPageIndex(2);
  drag({250, 100}, {50, 100});
  frames(30);
  EXPECT_EQ(pages->getCurrentPageIndex(), 2);
  // The jump to page 2 by code raises no turn event either, or the list would hold an entry.
  EXPECT_TRUE(turns.empty());
}

}  // namespace
