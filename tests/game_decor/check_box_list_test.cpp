// The category tabs: one selected box at most, taps undone while disabled, the grey tint, and the
// arrow buttons moving the row by one box.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/widgets/CheckBoxListView.h"
#include "decor_fixture.h"
#include "ui/check_box.h"
#include "ui/scroll_panel.h"

namespace {

using decor_test::DecorTest;

// Taps boxes in a scrolling row and checks that CheckBoxListView keeps at most one of them
// selected. The fixture fills the row first and then hands it to tabs, which reads the spacing of
// the boxes as its step. A tap changes the box itself, and the view then accepts or reverts that
// change and reports it through the two callbacks, which append to log. The arrow tests read the
// position of the row's inner node.
class CheckBoxListTest : public DecorTest {
 protected:
  void SetUp() override {
    DecorTest::SetUp();
    row = eng::ScrollPanel::create();
    row->setContentSize({300, 100});
    row->setDirection(eng::ScrollDirection::Horizontal);
    // The inner width is 600 in a 300 wide view, so the row can travel 300: the inner x runs from
    // 0 at the left end to -300 at the right.
    row->setInnerSize({600, 100});
    row->setPosition({20, 400});
    for (int i = 0; i < 6; ++i) {
      eng::CheckBox* box = eng::CheckBox::create();
      box->setContentSize({80, 80});
      box->setAnchorPoint({0.5f, 0.5f});
      // The centres lie at 50, 150 and so on up to 550. Their distance of 100 is the step the
      // tests expect.
      box->setPosition({50.f + 100 * i, 50});
      row->addChild(box);
      boxes.push_back(box);
    }
    scene->addChild(row);
    step(2);
    tabs.setContainer(row);
    tabs.selectCallback = [this](eng::CheckBox* box, int index) {
      log.push_back({"select", index});
      (void)box;
    };
    tabs.unselectCallback = [this](eng::CheckBox*, int index) { log.push_back({"unselect", index}); };
  }
  void tap(int i) {
    eng::Vec2 at = centreOf(boxes[i]);
    down(at);
    up(at);
  }
  std::vector<bool> states() const {
    std::vector<bool> out;
    for (eng::CheckBox* box : boxes) out.push_back(box->isSelected());
    return out;
  }
  // Lets the scroll started by an arrow finish before the position is read.
  void scrolled() { run(0.3f); }
  float innerX() const { return row->getInner()->getPosition().x; }

  eng::ScrollPanel* row = nullptr;
  std::vector<eng::CheckBox*> boxes;
  CheckBoxListView tabs;
  std::vector<std::pair<std::string, int>> log;
};

TEST_F(CheckBoxListTest, OneBoxIsSelectedAtATimeAndTappingItAgainUnselectsIt) {
  EXPECT_EQ(tabs.getStep(), 100);
  tap(1);
  tap(2);
  EXPECT_EQ(states(), (std::vector<bool>{false, false, true, false, false, false}));
  EXPECT_EQ(tabs.getSelected(), boxes[2]);
  tap(2);
  EXPECT_EQ(tabs.getSelected(), nullptr);
  EXPECT_EQ(states(), std::vector<bool>(6, false));
  using Entry = std::pair<std::string, int>;
  // Moving from box 1 to box 2 logs no "unselect" for box 1. That callback comes only when the
  // selected box itself is tapped again.
  EXPECT_EQ(log, (std::vector<Entry>{{"select", 1}, {"select", 2}, {"unselect", 2}}));
}

TEST_F(CheckBoxListTest, WithoutAnUnselectCallbackTheSelectedBoxStaysSelectedAndGrey) {
  tabs.unselectCallback = nullptr;
  tabs.setUserGary(true);
  tap(1);
  EXPECT_EQ(boxes[1]->getColor(), CheckBoxListView::kGrey);
  // The tap clears the box, but with no unselect callback set the view selects it again and keeps
  // the tint.
  tap(1);
  EXPECT_TRUE(boxes[1]->isSelected());
  EXPECT_EQ(tabs.getSelected(), boxes[1]);
  EXPECT_EQ(boxes[1]->getColor(), CheckBoxListView::kGrey);
  tap(2);
  EXPECT_EQ(boxes[1]->getColor(), eng::Color3B(255, 255, 255)) << "the old tab is white again";
  EXPECT_FALSE(boxes[1]->isSelected());
  run(0.6f);
  EXPECT_EQ(boxes[2]->getScaleX(), 1) << "the squash wobble ends upright";
  EXPECT_EQ(boxes[2]->getScaleY(), 1);
}

TEST_F(CheckBoxListTest, WhileDisabledATapIsUndone) {
  tap(0);
  tabs.setEnable(false);
  tap(1);
  // Both directions are reverted: box 1 does not become selected and box 0 does not lose its
  // selection. The log keeps its single entry from the tap before disabling.
  tap(0);
  EXPECT_EQ(states(), (std::vector<bool>{true, false, false, false, false, false}));
  EXPECT_EQ(log.size(), 1u);
  tabs.nextScoll();
  scrolled();
  EXPECT_EQ(innerX(), 0) << "the arrows wait too";
}

TEST_F(CheckBoxListTest, ChoosingAnIndexSelectsQuietlyAndResettingClearsTheSelection) {
  tabs.chooseIndex(4);
  EXPECT_EQ(tabs.getSelected(), boxes[4]);
  // Valid indices are 0 to 5. Both 9 and -1 are ignored and leave box 4 selected.
  tabs.chooseIndex(9);
  tabs.chooseIndex(-1);
  EXPECT_EQ(tabs.getSelected(), boxes[4]);
  tabs.chooseIndex(1);
  EXPECT_EQ(states(), (std::vector<bool>{false, true, false, false, false, false}));
  EXPECT_TRUE(log.empty());
  tabs.resetState();
  EXPECT_EQ(tabs.getSelected(), nullptr);
  EXPECT_EQ(states(), std::vector<bool>(6, false));
  // The reset must also forget the remembered box. Otherwise tapping box 1 again could count as
  // unselecting it.
  tap(1);
  EXPECT_EQ(log.back(), (std::pair<std::string, int>{"select", 1})) << "a new choice after the reset";
}

TEST_F(CheckBoxListTest, TheArrowsMoveTheRowOneBoxAndStopAtTheEnds) {
  tabs.preScolll();
  scrolled();
  EXPECT_EQ(innerX(), 0) << "at the left end it stays at 0 %";
  tabs.nextScoll();
  scrolled();
  // One press moves 100 of the 300 travel, a third of the way. The tolerance leaves room for
  // rounding.
  EXPECT_NEAR(innerX(), -100, 0.01f);
  tabs.nextScoll();
  scrolled();
  tabs.nextScoll();
  scrolled();
  EXPECT_NEAR(innerX(), -300, 0.01f);
  // A fourth press would lead to -400, beyond the end, so the position is held at -300.
  tabs.nextScoll();
  scrolled();
  EXPECT_NEAR(innerX(), -300, 0.01f) << "at the right end it stays at 100 %";
  tabs.preScolll();
  scrolled();
  EXPECT_NEAR(innerX(), -200, 0.01f);
}

TEST_F(CheckBoxListTest, APlainContainerCountsItsOwnChildrenAndHasNoArrows) {
  eng::Node* plain = eng::Node::create();
  scene->addChild(plain);
  std::vector<eng::CheckBox*> own;
  for (int i = 0; i < 3; ++i) {
    eng::CheckBox* box = eng::CheckBox::create();
    box->setContentSize({60, 60});
    // The boxes stand at 400, 470 and 540, which gives the step of 70.
    box->setPosition({400.f + 70 * i, 200});
    plain->addChild(box);
    own.push_back(box);
  }
  step(2);
  CheckBoxListView flat;
  std::vector<int> chosen;
  flat.selectCallback = [&](eng::CheckBox*, int index) { chosen.push_back(index); };
  flat.setContainer(plain);
  EXPECT_EQ(flat.getStep(), 70);
  // A plain node is no scroll panel, so there is no list view and both arrow calls below must cope
  // with that.
  EXPECT_EQ(flat.getListView(), nullptr);
  eng::Vec2 at = centreOf(own[2]);
  down(at);
  up(at);
  EXPECT_EQ(chosen, std::vector<int>{2});
  flat.nextScoll();  // nothing to scroll
  flat.preScolll();
}

}  // namespace
