// The dialogs with the game's own two dialog scenes, and the back key reaching the topmost
// interested node.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/framework/KeyBackEvent.h"
#include "common/framework/MyDialog.h"
#include "framework_fixture.h"
#include "test_screens.h"
#include "ui/text_widget.h"

namespace {

using framework_test::FrameworkTest;
using framework_test::TestScreen;

// Opens dialogs over a live TestScreen and checks their scenes, layout, answers and hold on the
// back key. SetUp runs a scene with the screen in it and skips the test when the built game
// resources are absent. open() adds a dialog to that scene and logs its answers through the
// callback, and press() taps one of its named buttons. Timing matters: a test lets "in" play
// before it taps or sends the back key, then runs the clock through "out" before it reads the
// logged answer.
class DialogTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    if (!gameResources()) GTEST_SKIP() << "needs the built game resources (ZORVIK_RESOURCES)";
    screen = TestScreen::create();
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(screen.get());
    runScene(scene);
  }

  // A dialog over the screen, its answers logged; "in" still playing.
  MyDialog* open(const std::string& path, const std::string& text = "Leave the kitchen?") {
    MyDialog* dialog = MyDialog::create(text, path);
    // An ASSERT_ macro returns without a value, so it cannot be used in a function that returns a
    // pointer; the failure is recorded here and null goes back for the caller to assert on.
    EXPECT_NE(dialog, nullptr);
    if (!dialog) return nullptr;
    // The parent is read inside the callback because only there can the order be seen: afterwards
    // the dialog has no parent whether it was removed before or after answering.
    dialog->callback = [this](MyDialog* d, int result) {
      answers.push_back(result);
      parentAtAnswer = d->getParent();
    };
    eng::Engine::get().getRunningScene()->addChild(dialog);
    step();
    return dialog;
  }
  void press(MyDialog* dialog, const std::string& button) {
    eng::Node* node = dialog->getNodeByName(button);
    // A missing button ends press() only; the calling test carries on with the failure recorded.
    ASSERT_NE(node, nullptr) << button;
    tap(centreOf(node));
  }

  eng::Ptr<TestScreen> screen;
  std::vector<int> answers;
  // Starts as an address that is neither null nor a node, so null can only have been written by
  // the callback. It is for comparison and must not be dereferenced.
  eng::Node* parentAtAnswer = reinterpret_cast<eng::Node*>(1);
};

TEST_F(DialogTest, TheDialogScenesHaveWhatTheCodeNames) {
  for (const std::string& path : {MyDialog::oneBtnPath, MyDialog::twoBtnPath}) {
    SCOPED_TRACE(path);
    // Both dialogs share one recorder, so the sounds of the first are dropped before the second is
    // counted.
    audio->calls.clear();
    MyDialog* dialog = open(path, "Save this picture?");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getLocalZOrder(), MyDialog::kZOrder);
    EXPECT_NE(dialog->getBackground(), nullptr);
    auto* text = dialog->getNodeByName<eng::TextWidget>(MyDialog::lableName);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getText(), "Save this picture?");
    ASSERT_NE(dialog->getAction(), nullptr);
    EXPECT_TRUE(dialog->getAction()->hasAnimation("in"));
    EXPECT_TRUE(dialog->getAction()->hasAnimation("out"));
    EXPECT_EQ(audio->callsOf("playEffect").size(), 1u) << "the opening sound of \"showAudio\"";
    // The one-button scene has the ok button and neither yes nor no; the two-button scene is the
    // reverse.
    bool ok = path == MyDialog::oneBtnPath;
    EXPECT_EQ(dialog->getNodeByName(MyDialog::okName) != nullptr, ok);
    EXPECT_EQ(dialog->getNodeByName(MyDialog::yesName) != nullptr, !ok);
    EXPECT_EQ(dialog->getNodeByName(MyDialog::noName) != nullptr, !ok);
    run(1.0f);
    EXPECT_FALSE(dialog->getIsChange()) << "buttons are live once \"in\" has played";
    // Taken down without an answer, so that the next dialog opens over the bare screen.
    dialog->removeFromParent();
  }
}

TEST_F(DialogTest, ButtonsAndMessageSitInsideThePanelsFrameWithoutOverlapping) {
  // The panel picture's outline and orange frame take about 32 points on every side; the answer
  // buttons and the message box must sit on the cream inside it. The close badge sits on the
  // corner by design and only has to stay on the panel.
  constexpr float kFrame = 32;
  // The node's rectangle in its parent's coordinates, without scale or rotation. At position (100,
  // 50), with size 80 x 40 and anchor (0.5, 0.5), it runs from (60, 30) to (140, 70).
  auto box = [](eng::Node* node) {
    eng::Size s = node->getContentSize();
    eng::Vec2 a = node->getAnchorPoint();
    return eng::Rect(node->getPosition() - eng::Vec2(a.x * s.width, a.y * s.height), s);
  };
  for (const std::string& path : {MyDialog::oneBtnPath, MyDialog::twoBtnPath}) {
    SCOPED_TRACE(path);
    MyDialog* dialog = open(path);
    ASSERT_NE(dialog, nullptr);
    eng::Widget* panel = dialog->getBackground();
    ASSERT_NE(panel, nullptr);
    eng::Size ps = panel->getContentSize();
    ASSERT_GT(ps.width, 2 * kFrame);
    eng::Node* text = dialog->getNodeByName(MyDialog::lableName);
    ASSERT_NE(text, nullptr);
    // box() works in parent coordinates, so comparing with the panel's size only makes sense for
    // direct children of the panel.
    ASSERT_EQ(text->getParent(), panel);
    std::vector<eng::Node*> inner = {text};
    for (const std::string& name : {MyDialog::okName, MyDialog::yesName, MyDialog::noName}) {
      if (eng::Node* button = dialog->getNodeByName(name)) {
        ASSERT_EQ(button->getParent(), panel) << name;
        inner.push_back(button);
      }
    }
    for (eng::Node* node : inner) {
      SCOPED_TRACE(node->getName());
      eng::Rect r = box(node);
      EXPECT_GE(r.minX(), kFrame);
      EXPECT_GE(r.minY(), kFrame);
      EXPECT_LE(r.maxX(), ps.width - kFrame);
      EXPECT_LE(r.maxY(), ps.height - kFrame);
      if (node != text) {
        EXPECT_FALSE(r.intersectsRect(box(text))) << "a button covers the message";
      }
    }
    eng::Node* close = dialog->getNodeByName(MyDialog::closeName);
    ASSERT_NE(close, nullptr);
    eng::Rect c = box(close);
    EXPECT_TRUE(c.minX() >= 0 && c.minY() >= 0 && c.maxX() <= ps.width && c.maxY() <= ps.height);
    dialog->removeFromParent();
  }
}

// Ok and yes answer 0; no, the close badge and the back key answer 1.
TEST_F(DialogTest, EachButtonAndTheBackKeyGiveTheirResultOnceTheDialogHasLeft) {
  struct Case {
    std::string path, button;
    int result;
  } cases[] = {{MyDialog::oneBtnPath, MyDialog::okName, 0}, {MyDialog::twoBtnPath, MyDialog::yesName, 0},
               {MyDialog::twoBtnPath, MyDialog::noName, 1}, {MyDialog::twoBtnPath, MyDialog::closeName, 1},
               {MyDialog::oneBtnPath, "back key", 1},       {MyDialog::twoBtnPath, "back key", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " " + c.button);
    answers.clear();
    // The Ptr keeps the dialog alive after it leaves the scene, since its parent is still read
    // below.
    eng::Ptr<MyDialog> dialog(open(c.path));
    ASSERT_NE(dialog.get(), nullptr);
    run(0.5f);  // "in" has played
    if (c.button == "back key") {
      backKey();
    } else {
      press(dialog.get(), c.button);
    }
    // The result is fixed at the press, while the callback waits until "out" has played.
    EXPECT_EQ(dialog->getResult(), c.result);
    EXPECT_TRUE(answers.empty()) << "no answer while \"out\" plays";
    ASSERT_NE(dialog->getParent(), nullptr);
    run(0.5f);
    EXPECT_EQ(answers, std::vector<int>{c.result});
    EXPECT_EQ(parentAtAnswer, nullptr) << "removed before the callback";
    EXPECT_EQ(dialog->getParent(), nullptr);
  }
  EXPECT_EQ(screen->backCalls, 0);
}

TEST_F(DialogTest, BackKeyOverAScreenIsTakenByTheDialogOnly) {
  eng::Ptr<MyDialog> dialog(open(MyDialog::twoBtnPath));
  run(0.5f);
  backKey();
  EXPECT_EQ(screen->backCalls, 0) << "the dialog is on top and consumed the press";
  EXPECT_TRUE(KeyBackEvent::onBackFalag);
  backKey();  // during "out": still the dialog's, and no second answer
  EXPECT_EQ(screen->backCalls, 0);
  run(0.5f);
  EXPECT_EQ(answers, std::vector<int>{1});
  backKey();  // the dialog has gone: the screen's handler now
  EXPECT_EQ(screen->backCalls, 1);
}

TEST_F(DialogTest, BackKeyDuringInIsConsumedAndDoesNothing) {
  eng::Ptr<MyDialog> dialog(open(MyDialog::twoBtnPath));
  ASSERT_TRUE(dialog->getIsChange());
  backKey();
  // The press is not remembered either: after the long run below there is still no answer.
  EXPECT_EQ(dialog->getResult(), MyDialog::kNoAnswer);
  EXPECT_EQ(screen->backCalls, 0);
  run(1.5f);
  EXPECT_TRUE(answers.empty());
  EXPECT_EQ(dialog->getParent(), eng::Engine::get().getRunningScene()) << "still up, waiting";
  EXPECT_FALSE(dialog->getIsChange());
}

TEST_F(DialogTest, ButtonsAreDeadDuringInAndOut) {
  eng::Ptr<MyDialog> dialog(open(MyDialog::twoBtnPath));
  press(dialog.get(), MyDialog::yesName);  // during "in"
  EXPECT_EQ(dialog->getResult(), MyDialog::kNoAnswer);
  run(0.5f);
  // Only this press counts. Had the early yes been taken, the log would hold 0; had the later two
  // been taken, it would hold more than one entry.
  press(dialog.get(), MyDialog::noName);
  press(dialog.get(), MyDialog::yesName);  // during "out"
  press(dialog.get(), MyDialog::closeName);
  run(0.5f);
  EXPECT_EQ(answers, std::vector<int>{1});
}

TEST_F(DialogTest, OtherNamesDismissOnlyOnceAnswered) {
  eng::Ptr<MyDialog> dialog(open(MyDialog::oneBtnPath));
  run(0.5f);
  // Called directly, since neither null nor the panel is a button to tap. Neither may set an
  // answer or start the dismissal.
  dialog->clickBtn(nullptr);
  dialog->clickBtn(dialog->getBackground());
  run(0.5f);
  EXPECT_TRUE(answers.empty());
  EXPECT_NE(dialog->getParent(), nullptr);
}

TEST_F(DialogTest, ABrokenDialogFileStillAnswersAndLetsThePlayerOn) {
  // No file at all: an empty layer without "in" or "out"; it must not hold the back key forever.
  eng::Ptr<MyDialog> dialog(open("popLayer/no_such_dialog.csb"));
  ASSERT_NE(dialog.get(), nullptr);
  EXPECT_EQ(dialog->getBackground(), nullptr);
  backKey();
  // Checked with no run() in between, because there is no "out" animation to wait for.
  EXPECT_EQ(answers, std::vector<int>{1});
  backKey();
  EXPECT_EQ(screen->backCalls, 1);
}

}  // namespace
