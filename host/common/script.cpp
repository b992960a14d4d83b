#include "script.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace host {

namespace {

struct Grammar {
  const char* name;
  StepKind kind;
  int minArgs, maxArgs;
};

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
};

// Splits on blanks; "double quotes" keep blanks (sound paths have them); '#' outside quotes ends the line.
bool tokenize(const std::string& line, std::vector<std::string>& out, std::string& error) {
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#') {
      break;
    } else if (c == '"') {
      auto close = line.find('"', i + 1);
      if (close == std::string::npos) {
        error = "unclosed quote";
        return false;
      }
      out.push_back(line.substr(i + 1, close - i - 1));
      i = close + 1;
    } else {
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
  errno = 0;
  out = std::strtod(text.c_str(), &end);
  return errno == 0 && *end == '\0' && std::isfinite(out);
}

// Fills the step from its arguments; returns an error message, empty when fine.
std::string fill(Step& s, const std::vector<std::string>& a) {
  auto num = [&](size_t i, double& out, const char* what) -> std::string {
    if (!number(a[i], out)) return std::string("expected a number for ") + what + ", got '" + a[i] + "'";
    return {};
  };
  auto seconds = [&](size_t i, double def, bool positive) -> std::string {
    s.seconds = def;
    if (i >= a.size()) return {};
    if (auto e = num(i, s.seconds, "SECONDS"); !e.empty()) return e;
    if (s.seconds < 0 || (positive && s.seconds == 0))
      return "SECONDS must be " + std::string(positive ? "above" : "at least") + " 0";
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
    case StepKind::Shot:
    case StepKind::ExpectScreen:
    case StepKind::ExpectVisible:
    case StepKind::ExpectHidden:
    case StepKind::ExpectSound:
    case StepKind::ExpectFile:
      s.name = a[0];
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
  }
  return {};
}

}  // namespace

const char* stepName(StepKind kind) {
  for (const auto& g : kGrammar)
    if (g.kind == kind) return g.name;
  return "?";
}

bool parseScript(const std::string& text, std::vector<Step>& steps, ScriptError& error) {
  std::istringstream in(text);
  std::string line;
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
