#pragma once
// Headless scripts: plain text, one step a line, '#' starts a comment. Parsed whole before the run
// so a syntax error anywhere stops the run before the game starts (exit 2).
#include <string>
#include <vector>

namespace host {

enum class StepKind {
  Wait,
  UntilScreen,
  Tap,
  TapAt,
  Hold,
  Drag,
  DragTo,
  Pinch,
  Turn,
  Back,
  Tilt,
  Shot,
  ExpectScreen,
  ExpectVisible,
  ExpectHidden,
  ExpectSound,
  ExpectFile,
  ExpectCovered,
  ExpectInside,
  ExpectOverlap,
  ExpectSeen,
  ExpectOpaque,
  DragAt,
  HoldAt,
  ExpectInput,
  PrintBox,
  ExpectBox,
  ExpectOn,
  ExpectCentred,
  Frame,
};

struct Step {
  StepKind kind = StepKind::Wait;
  int line = 0;                // 1-based line in the script
  std::string source;          // the script's file when a run joins several (the tour); else empty
  std::string name;            // NODE, screen NAME, shot NAME or PATH
  std::string target;          // drag-to TARGET, expect-inside AREA, expect-overlap B
  double x = 0, y = 0, z = 0;  // tap-at/drag point, tilt sample; pinch factor and turn degrees in x;
                               // expect-opaque MIN MAX in x and y; frame WIDTH HEIGHT in x and y
  double x2 = 0, y2 = 0;       // drag-at end point; expect-box X1 Y1 (X0 Y0 in x, y)
  double fraction = 1;         // expect-inside, expect-overlap, expect-seen; expect-box TOLERANCE;
                               // expect-on PIXELS
  bool on = true;              // expect-input
  double seconds = 0;
};

struct ScriptError {
  int line = 0;
  std::string message;
};

// Default durations of the steps whose SECONDS may be left out.
constexpr double kUntilScreenLimit = 30.0;
constexpr double kGestureSeconds = 0.5;
constexpr double kSeenFraction = 0.5;
constexpr double kBoxTolerance = 0.01;  // of the frame
constexpr double kOnPixels = 8;
// The longest span the virtual clock counts (its frames fit an int); longer ones are refused.
constexpr double kMaxSeconds = 30000000.0;

// A path below a folder, given relative to it: not absolute and never stepping out with "..".
bool isConfinedPath(const std::string& path);

bool parseScript(const std::string& text, std::vector<Step>& steps, ScriptError& error);
const char* stepName(StepKind kind);

}  // namespace host
