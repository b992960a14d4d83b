/*
 * Turns the text of a script into a list of steps, or into the number of the first bad line and a
 * reason. parseScript takes the text line by line: tokenize cuts a line into words, kGrammar gives
 * the step's kind and argument counts, and fill converts and range-checks the arguments. The
 * counts must be checked before fill runs, because it indexes the required arguments directly.
 * Nothing is carried out here; names of nodes, screens and sounds are stored without checking that
 * they exist.
 */
#include "script.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace host {

namespace {

// The argument counts leave out the step's own name.
struct Grammar {
  const char* name;
  StepKind kind;
  int minArgs, maxArgs;
};

// fill relies on minArgs: "expect-box" reads a[0] to a[4] unchecked and treats only a[5] as
// optional. Change a row and its case in fill together.
const Grammar kGrammar[] = {
    {"wait", StepKind::Wait, 1, 1},
    {"until-screen", StepKind::UntilScreen, 1, 2},
    {"tap", StepKind::Tap, 1, 1},
    {"tap-at", StepKind::TapAt, 2, 2},
    {"hold", StepKind::Hold, 2, 2},
    {"drag", StepKind::Drag, 3, 4},
    {"drag-to", StepKind::DragTo, 2, 3},
    {"pinch", StepKind::Pinch, 2, 3},
    {"turn", StepKind::Turn, 2, 3},
    {"back", StepKind::Back, 0, 0},
    {"tilt", StepKind::Tilt, 3, 3},
    {"shot", StepKind::Shot, 1, 1},
    {"expect-screen", StepKind::ExpectScreen, 1, 1},
    {"expect-visible", StepKind::ExpectVisible, 1, 1},
    {"expect-hidden", StepKind::ExpectHidden, 1, 1},
    {"expect-sound", StepKind::ExpectSound, 1, 1},
    {"expect-file", StepKind::ExpectFile, 1, 1},
    {"expect-covered", StepKind::ExpectCovered, 0, 0},
    {"expect-inside", StepKind::ExpectInside, 2, 3},
    {"expect-overlap", StepKind::ExpectOverlap, 3, 3},
    {"expect-seen", StepKind::ExpectSeen, 1, 2},
    {"expect-opaque", StepKind::ExpectOpaque, 3, 3},
    {"drag-at", StepKind::DragAt, 5, 5},
    {"hold-at", StepKind::HoldAt, 3, 3},
    {"expect-input", StepKind::ExpectInput, 1, 1},
    {"print-box", StepKind::PrintBox, 1, 1},
    {"expect-box", StepKind::ExpectBox, 5, 6},
    {"expect-on", StepKind::ExpectOn, 2, 3},
    {"expect-centred", StepKind::ExpectCentred, 1, 2},
    {"frame", StepKind::Frame, 2, 2},
};

// Splits on blanks; "double quotes" keep blanks (sound paths have them); '#' outside quotes ends the line.
bool tokenize(const std::string& line, std::vector<std::string>& out, std::string& error) {
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    // A carriage return counts as a blank, so scripts with Windows line ends parse the same.
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#') {
      break;
    } else if (c == '"') {
      // There is no escape for a quote inside quotes. An empty pair gives an empty word, and the
      // closing quote ends the word even when no blank follows.
      auto close = line.find('"', i + 1);
      if (close == std::string::npos) {
        error = "unclosed quote";
        return false;
      }
      out.push_back(line.substr(i + 1, close - i - 1));
      i = close + 1;
    } else {
      // A quote inside a bare word is an ordinary character, so a name with blanks must be quoted
      // from its start. A '#' ends the word and with it the line.
      size_t start = i;
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#') ++i;
      out.push_back(line.substr(start, i - start));
    }
  }
  return true;
}

bool number(const std::string& text, double& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  // strtod sets errno only on failure, so an old value must be cleared first.
  errno = 0;
  out = std::strtod(text.c_str(), &end);
  // Refuses "1e999" by errno, "12px" by the leftover text, and "inf" and "nan" by the finite test.
  return errno == 0 && *end == '\0' && std::isfinite(out);
}

// Fills the step from its arguments; returns an error message, empty when fine.
std::string fill(Step& s, const std::vector<std::string>& a) {
  auto num = [&](size_t i, double& out, const char* what) -> std::string {
    if (!number(a[i], out)) return std::string("expected a number for ") + what + ", got '" + a[i] + "'";
    return {};
  };
  // Sets s.seconds from argument i, or to `def` when the line stops before it. `positive` also
  // refuses 0: a wait of 0 is fine, a drag must take some time.
  auto seconds = [&](size_t i, double def, bool positive) -> std::string {
    s.seconds = def;
    if (i >= a.size()) return {};
    if (auto e = num(i, s.seconds, "SECONDS"); !e.empty()) return e;
    if (s.seconds < 0 || (positive && s.seconds == 0))
      return "SECONDS must be " + std::string(positive ? "above" : "at least") + " 0";
    if (s.seconds > kMaxSeconds) return "SECONDS must be at most " + std::to_string(long(kMaxSeconds));
    return {};
  };
  // Both ends are allowed, so 0 and 1 are valid shares.
  auto fraction = [&](size_t i, double def) -> std::string {
    s.fraction = def;
    if (i >= a.size()) return {};
    if (auto e = num(i, s.fraction, "FRACTION"); !e.empty()) return e;
    if (s.fraction < 0 || s.fraction > 1) return "FRACTION must be from 0 to 1";
    return {};
  };
  // An optional margin of a picture step (a share of the frame, or pixels), in `fraction`.
  auto margin = [&](size_t i, double def, const char* what) -> std::string {
    s.fraction = def;
    if (i >= a.size()) return {};
    if (auto e = num(i, s.fraction, what); !e.empty()) return e;
    if (s.fraction < 0) return std::string(what) + " must be at least 0";
    return {};
  };
  // For steps whose name is a file path: the path is refused while parsing if it could climb out
  // of its folder.
  auto confined = [&](const char* what) -> std::string {
    s.name = a[0];
    if (!isConfinedPath(s.name))
      return std::string(what) + " must stay inside its folder, got '" + s.name + "'";
    return {};
  };
  std::string e;
  switch (s.kind) {
    case StepKind::Wait:
      return seconds(0, 0, false);
    case StepKind::UntilScreen:
      s.name = a[0];
      return seconds(1, kUntilScreenLimit, true);
    case StepKind::Tap:
    case StepKind::ExpectScreen:
    case StepKind::ExpectVisible:
    case StepKind::ExpectHidden:
    case StepKind::ExpectSound:
      s.name = a[0];
      return {};
    case StepKind::Shot:
      return confined("NAME");
    case StepKind::ExpectFile:
      return confined("PATH");
    case StepKind::ExpectCovered:
      return {};
    case StepKind::PrintBox:
      s.name = a[0];
      return {};
    case StepKind::ExpectBox:
      s.name = a[0];
      if (!(e = num(1, s.x, "X0")).empty() || !(e = num(2, s.y, "Y0")).empty() ||
          !(e = num(3, s.x2, "X1")).empty() || !(e = num(4, s.y2, "Y1")).empty())
        return e;
      // Equal corners pass, so a box without width or height can be expected.
      if (s.x > s.x2 || s.y > s.y2) return "X0 Y0 must not lie beyond X1 Y1";
      return margin(5, kBoxTolerance, "TOLERANCE");
    case StepKind::ExpectCentred:
      s.name = a[0];
      return margin(1, kBoxTolerance, "TOLERANCE");
    case StepKind::ExpectOn:
      s.name = a[0], s.target = a[1];
      return margin(2, kOnPixels, "PIXELS");
    case StepKind::ExpectInside:
    case StepKind::ExpectOverlap:
      s.name = a[0], s.target = a[1];
      return fraction(2, 1);
    case StepKind::ExpectSeen:
      s.name = a[0];
      return fraction(1, kSeenFraction);
    case StepKind::ExpectOpaque:
      if (auto c = confined("FILE"); !c.empty()) return c;
      // The shares travel in x and y. Testing MIN against 0, MAX against 1 and MIN against MAX
      // bounds both of them.
      if (!(e = num(1, s.x, "MIN")).empty() || !(e = num(2, s.y, "MAX")).empty()) return e;
      if (s.x < 0 || s.y > 1 || s.x > s.y) return "MIN and MAX must be shares with 0 <= MIN <= MAX <= 1";
      return {};
    case StepKind::DragAt:
      if (!(e = num(0, s.x, "X1")).empty() || !(e = num(1, s.y, "Y1")).empty() ||
          !(e = num(2, s.x2, "X2")).empty() || !(e = num(3, s.y2, "Y2")).empty())
        return e;
      return seconds(4, kGestureSeconds, true);
    case StepKind::HoldAt:
      if (!(e = num(0, s.x, "X")).empty() || !(e = num(1, s.y, "Y")).empty()) return e;
      return seconds(2, 0, false);
    case StepKind::ExpectInput:
      if (a[0] != "on" && a[0] != "off") return "expected on or off, got '" + a[0] + "'";
      s.on = a[0] == "on";
      return {};
    case StepKind::TapAt:
      if (!(e = num(0, s.x, "X")).empty()) return e;
      return num(1, s.y, "Y");
    case StepKind::Hold:
      s.name = a[0];
      return seconds(1, 0, false);
    case StepKind::Drag:
      s.name = a[0];
      if (!(e = num(1, s.x, "X")).empty() || !(e = num(2, s.y, "Y")).empty()) return e;
      return seconds(3, kGestureSeconds, true);
    case StepKind::DragTo:
      s.name = a[0], s.target = a[1];
      return seconds(2, kGestureSeconds, true);
    case StepKind::Pinch:
      s.name = a[0];
      if (!(e = num(1, s.x, "FACTOR")).empty()) return e;
      // A factor multiplies a distance, so zero and negative values have no meaning.
      if (s.x <= 0) return "FACTOR must be above 0";
      return seconds(2, kGestureSeconds, true);
    case StepKind::Turn:
      s.name = a[0];
      if (!(e = num(1, s.x, "DEGREES")).empty()) return e;
      return seconds(2, kGestureSeconds, true);
    case StepKind::Back:
      return {};
    case StepKind::Tilt:
      if (!(e = num(0, s.x, "X")).empty() || !(e = num(1, s.y, "Y")).empty()) return e;
      return num(2, s.z, "Z");
    case StepKind::Frame:
      if (!(e = num(0, s.x, "WIDTH")).empty() || !(e = num(1, s.y, "HEIGHT")).empty()) return e;
      // The range is tested before the conversions to int, which would be undefined for a huge
      // number. 720.5 differs from its int value 720 and is refused.
      if (s.x < 64 || s.y < 64 || s.x > 8192 || s.y > 8192 || s.x != int(s.x) || s.y != int(s.y))
        return "WIDTH and HEIGHT must be whole pixels from 64 to 8192, as --device";
      return {};
  }
  return {};
}

}  // namespace

// Works on the text alone, so the file need not exist. Depth counts the folders entered: "a/../b"
// goes 1, 0, 1 and passes, while "a/../../b" reaches -1 and fails at once, even though it comes
// back to 0.
bool isConfinedPath(const std::string& path) {
  if (path.empty() || path[0] == '/') return false;
  int depth = 0;
  std::istringstream parts(path);
  for (std::string part; std::getline(parts, part, '/');) {
    if (part == "..") {
      if (--depth < 0) return false;
    } else if (!part.empty() && part != ".") {
      ++depth;
    }
  }
  // Depth 0 means the path names the folder itself, as "." or "a/.." do, and not something in it.
  return depth > 0;
}

// The reverse lookup in the same table; a kind without a row gives "?".
const char* stepName(StepKind kind) {
  for (const auto& g : kGrammar)
    if (g.kind == kind) return g.name;
  return "?";
}

// Appends to `steps` without clearing it, and on an error leaves the steps of the earlier lines
// there, so the list is complete only when this returns true.
bool parseScript(const std::string& text, std::vector<Step>& steps, ScriptError& error) {
  std::istringstream in(text);
  std::string line;
  // Blank and comment lines are counted too, so the number matches what an editor shows.
  for (int number = 1; std::getline(in, line); ++number) {
    std::vector<std::string> tokens;
    std::string why;
    if (!tokenize(line, tokens, why)) {
      error = {number, why};
      return false;
    }
    if (tokens.empty()) continue;
    const Grammar* g = nullptr;
    for (const auto& candidate : kGrammar)
      if (tokens[0] == candidate.name) g = &candidate;
    if (!g) {
      error = {number, "unknown step '" + tokens[0] + "'"};
      return false;
    }
    std::vector<std::string> args(tokens.begin() + 1, tokens.end());
    if (int(args.size()) < g->minArgs || int(args.size()) > g->maxArgs) {
      error = {number, std::string("wrong number of arguments for '") + g->name + "'"};
      return false;
    }
    // A fresh step for each line, so no value from the previous one carries over into fields this
    // kind does not set.
    Step step;
    step.kind = g->kind;
    step.line = number;
    if (auto e = fill(step, args); !e.empty()) {
      error = {number, std::string(g->name) + ": " + e};
      return false;
    }
    steps.push_back(step);
  }
  return true;
}

}  // namespace host
