/*
 * Checks that script text becomes a list of steps, or an error with its line number and reason.
 * The first two tests feed parseScript valid lines and compare the fields of the resulting steps,
 * defaults included. The others cover which paths a step may name, how lines are counted and what
 * each kind of mistake reports. Nothing is played here: no engine or runner is needed, and each
 * test keeps its steps and error to itself.
 */
#include "script.h"

#include <gtest/gtest.h>

namespace host {
namespace {

// One line of script and the step it must give. The number fields are shared between kinds: pinch
// keeps its factor in x, turn its angle, and expect-opaque its minimum and maximum in x and y. A
// field that a step does not use is expected to be empty or 0.
struct Good {
  const char* line;
  StepKind kind;
  std::string name, target;
  double x, y, z, seconds;
};

TEST(ScriptParser, ReadsEveryStepWithItsArgumentsAndDefaults) {
  // Steps with an optional time appear with and without it, so the default constants are checked
  // too. Quotes keep the space inside a sound's path, and a # after the arguments starts a comment
  // that must not reach the name.
  const Good cases[] = {
      {"wait 1.5", StepKind::Wait, "", "", 0, 0, 0, 1.5},
      {"until-screen HomeLayer", StepKind::UntilScreen, "HomeLayer", "", 0, 0, 0, kUntilScreenLimit},
      {"until-screen HomeLayer 12", StepKind::UntilScreen, "HomeLayer", "", 0, 0, 0, 12},
      {"tap btn_play", StepKind::Tap, "btn_play", "", 0, 0, 0, 0},
      {"tap-at 320 -4.5", StepKind::TapAt, "", "", 320, -4.5, 0, 0},
      {"hold btn_blend 12", StepKind::Hold, "btn_blend", "", 0, 0, 0, 12},
      {"drag knife 100 200", StepKind::Drag, "knife", "", 100, 200, 0, kGestureSeconds},
      {"drag knife 100 200 2", StepKind::Drag, "knife", "", 100, 200, 0, 2},
      {"drag-to bowl jug", StepKind::DragTo, "bowl", "jug", 0, 0, 0, kGestureSeconds},
      {"drag-to bowl jug 1.25", StepKind::DragTo, "bowl", "jug", 0, 0, 0, 1.25},
      {"pinch cheese 1.5", StepKind::Pinch, "cheese", "", 1.5, 0, 0, kGestureSeconds},
      {"turn cheese -90 1", StepKind::Turn, "cheese", "", -90, 0, 0, 1},
      {"back", StepKind::Back, "", "", 0, 0, 0, 0},
      {"tilt 0.5 -0.25 -0.8", StepKind::Tilt, "", "", 0.5, -0.25, -0.8, 0},
      {"shot home", StepKind::Shot, "home", "", 0, 0, 0, 0},
      {"expect-screen ChooseLayer", StepKind::ExpectScreen, "ChooseLayer", "", 0, 0, 0, 0},
      {"expect-visible finger", StepKind::ExpectVisible, "finger", "", 0, 0, 0, 0},
      {"expect-hidden finger", StepKind::ExpectHidden, "finger", "", 0, 0, 0, 0},
      {"expect-sound \"sound/bg/music3 2.mp3\"", StepKind::ExpectSound, "sound/bg/music3 2.mp3", "", 0, 0, 0,
       0},
      {"expect-file Salad.png   # the finished salad", StepKind::ExpectFile, "Salad.png", "", 0, 0, 0, 0},
      {"expect-covered", StepKind::ExpectCovered, "", "", 0, 0, 0, 0},
      {"expect-inside piece bowl", StepKind::ExpectInside, "piece", "bowl", 0, 0, 0, 0},
      {"expect-overlap top bottom 0.8", StepKind::ExpectOverlap, "top", "bottom", 0, 0, 0, 0},
      {"expect-seen btn_next", StepKind::ExpectSeen, "btn_next", "", 0, 0, 0, 0},
      {"expect-opaque Salad.png 0.25 1", StepKind::ExpectOpaque, "Salad.png", "", 0.25, 1, 0, 0},
      {"hold-at 10 20 1.5", StepKind::HoldAt, "", "", 10, 20, 0, 1.5},
      {"drag-at 1 2 3 4 0.25", StepKind::DragAt, "", "", 1, 2, 0, 0.25},
      {"print-box board", StepKind::PrintBox, "board", "", 0, 0, 0, 0},
      {"expect-box board 0.1 0.2 0.9 0.8", StepKind::ExpectBox, "board", "", 0.1, 0.2, 0, 0},
      {"expect-on bowl counter", StepKind::ExpectOn, "bowl", "counter", 0, 0, 0, 0},
      {"expect-centred tray", StepKind::ExpectCentred, "tray", "", 0, 0, 0, 0},
      {"frame 1280 720", StepKind::Frame, "", "", 1280, 720, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<Step> steps;
    ScriptError error;
    // Stops the test on a refusal, and the size check after it guards steps[0] against an empty
    // list.
    ASSERT_TRUE(parseScript(c.line, steps, error)) << error.message;
    ASSERT_EQ(steps.size(), 1u);
    const Step& s = steps[0];
    EXPECT_EQ(s.kind, c.kind);
    EXPECT_EQ(s.name, c.name);
    EXPECT_EQ(s.target, c.target);
    EXPECT_DOUBLE_EQ(s.x, c.x);
    EXPECT_DOUBLE_EQ(s.y, c.y);
    EXPECT_DOUBLE_EQ(s.z, c.z);
    EXPECT_DOUBLE_EQ(s.seconds, c.seconds);
    EXPECT_EQ(s.line, 1);
  }
}

// One field, fraction, serves several meanings: a share of pixels, a tolerance as a part of the
// frame, and for expect-on a distance in pixels. It may therefore exceed 1, as the 3 below does,
// and code that reads it has to go by the kind of step.
TEST(ScriptParser, PictureStepsTakeTheirFractionsAndEndPoints) {
  const struct {
    const char* line;
    double fraction;
  } cases[] = {
      {"expect-inside piece bowl", 1},         {"expect-inside piece screen 0.9", 0.9},
      {"expect-seen btn_next", kSeenFraction}, {"expect-seen btn_next 0.25", 0.25},
      {"expect-overlap top bottom 0.8", 0.8},  {"expect-box b 0 0 1 1", kBoxTolerance},
      {"expect-box b 0 0 1 1 0.05", 0.05},     {"expect-on bowl counter", kOnPixels},
      {"expect-on bowl counter 3", 3},         {"expect-centred tray", kBoxTolerance},
      {"expect-centred tray 0.02", 0.02},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<Step> steps;
    ScriptError error;
    ASSERT_TRUE(parseScript(c.line, steps, error)) << error.message;
    EXPECT_DOUBLE_EQ(steps[0].fraction, c.fraction);
  }
  std::vector<Step> steps;
  ScriptError error;
  ASSERT_TRUE(
      parseScript("drag-at 1 2 3 4 0.25\nexpect-input off\nexpect-box b 0 0.1 0.5 0.6\n", steps, error));
  // The second point of a drag-at or expect-box goes into x2 and y2; the first is in x and y, as
  // the test above checks.
  EXPECT_DOUBLE_EQ(steps[0].x2, 3);
  EXPECT_DOUBLE_EQ(steps[0].y2, 4);
  EXPECT_FALSE(steps[1].on);
  EXPECT_DOUBLE_EQ(steps[2].x2, 0.5);
  EXPECT_DOUBLE_EQ(steps[2].y2, 0.6);
}

TEST(ScriptParser, PathsStayInsideTheirFolders) {
  // What counts is where the path leads, not whether it contains "..": a/../b goes down one, back
  // up and down again without leaving the folder.
  for (const char* good : {"a.png", "pictures/x.jpg", "./a", "a/../b"})
    EXPECT_TRUE(isConfinedPath(good)) << good;
  // a/../../x climbs one level above its start. "a/.." and "." do not leave the folder, but they
  // end at the folder itself and name nothing inside it, so they are refused as well.
  for (const char* bad : {"", "/etc/passwd", "../x", "../../x", "a/../../x", "a/..", "."})
    EXPECT_FALSE(isConfinedPath(bad)) << bad;
}

TEST(ScriptParser, KeepsLineNumbersAcrossCommentsAndBlankLines) {
  std::vector<Step> steps;
  ScriptError error;
  ASSERT_TRUE(parseScript("# start\n\n  wait 1\r\n\t# indented comment\nback\n", steps, error));
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0].line, 3);
  EXPECT_EQ(steps[1].line, 5);
}

TEST(ScriptParser, NamesTheLineOfTheFirstSyntaxError) {
  const struct {
    const char* text;
    int line;
    const char* says;
  } cases[] = {
      {"wait 1\njump 3\n", 2, "unknown step 'jump'"},
      {"wait\n", 1, "wrong number of arguments for 'wait'"},
      {"tap a b\n", 1, "wrong number of arguments"},
      {"wait soon\n", 1, "expected a number for SECONDS"},
      {"wait -1\n", 1, "SECONDS must be at least 0"},
      {"until-screen Home 0\n", 1, "SECONDS must be above 0"},
      {"tap-at 10 ten\n", 1, "expected a number for Y"},
      {"pinch cheese 0\n", 1, "FACTOR must be above 0"},
      {"wait nan\n", 1, "expected a number"},
      {"\n\nexpect-sound \"sound/a.mp3\n", 3, "unclosed quote"},
      {"back now\n", 1, "wrong number of arguments for 'back'"},
      // The clock counts frames in an int: a longer span would come back after one frame.
      {"wait 40000000\n", 1, "SECONDS must be at most"},
      {"hold-at 1 2 1e308\n", 1, "SECONDS must be at most"},
      {"shot ../../x\n", 1, "NAME must stay inside its folder"},
      {"expect-file ../../../etc/passwd\n", 1, "PATH must stay inside its folder"},
      {"expect-opaque /tmp/a.png 0 1\n", 1, "FILE must stay inside its folder"},
      {"expect-opaque a.png 0.5 0.2\n", 1, "MIN and MAX"},
      {"expect-seen a 1.5\n", 1, "FRACTION must be from 0 to 1"},
      {"expect-input maybe\n", 1, "expected on or off"},
      {"drag-at 1 2 3\n", 1, "wrong number of arguments for 'drag-at'"},
      {"expect-box b 0.5 0 0.4 1\n", 1, "X0 Y0 must not lie beyond X1 Y1"},
      {"expect-box b 0 0 1\n", 1, "wrong number of arguments for 'expect-box'"},
      {"expect-on bowl counter -2\n", 1, "PIXELS must be at least 0"},
      {"frame 1280\n", 1, "wrong number of arguments for 'frame'"},
      {"frame 32 720\n", 1, "WIDTH and HEIGHT must be whole pixels"},
      {"frame 720.5 1280\n", 1, "WIDTH and HEIGHT must be whole pixels"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<Step> steps;
    ScriptError error;
    EXPECT_FALSE(parseScript(c.text, steps, error));
    EXPECT_EQ(error.line, c.line);
    // Looks for a part of the message, so its wording may grow around the tested words without
    // breaking the test.
    EXPECT_NE(error.message.find(c.says), std::string::npos) << error.message;
  }
}

}  // namespace
}  // namespace host
