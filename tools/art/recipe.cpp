/*
 * Turns recipe text into Recipe records. readRecipes trims each line, skips blanks and '#' lines,
 * and passes the rest to parseLine with a "file:line" label that goes into the error messages.
 * Only the shape of a line is checked here: step names and arguments are stored as they stand. The
 * first error throws, so a caller gets either all recipes or none.
 */
#include "recipe.h"

#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

namespace art {
namespace {

// Stripping '\r' as well lets files with Windows line ends parse the same.
std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

std::vector<std::string> words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// For example, "a.png = emoji:apple 64x64 | tint ff0000 0.5" gives output "a.png", source
// "emoji:apple", size 64 by 64 and one step "tint" with two arguments.
Recipe parseLine(const std::string& line, const std::string& where) {
  // The spaces are part of the separator, so the '=' in "svg:a.svg?key=value" doesn't split the
  // line.
  size_t eq = line.find(" = ");
  if (eq == std::string::npos) throw std::runtime_error(where + ": expected 'PATH = SOURCE ...'");
  Recipe r;
  r.where = where;
  r.output = trim(line.substr(0, eq));
  std::string rest = line.substr(eq + 3);
  if (r.output.rfind("sheet ", 0) == 0) {
    r.sheet = true;
    r.output = trim(r.output.substr(6));
    r.frames = words(rest);
    if (r.frames.empty()) throw std::runtime_error(where + ": a sheet needs pictures");
    return r;
  }
  std::vector<std::string> parts;
  std::stringstream ss(rest);
  // getline yields no piece after a final '|', so a trailing bar is accepted, while "a | | b"
  // produces an empty piece that is rejected below.
  for (std::string p; std::getline(ss, p, '|');) parts.push_back(trim(p));
  std::vector<std::string> head = words(parts.at(0));
  if (head.empty() || head.size() > 2) throw std::runtime_error(where + ": expected 'SOURCE [WxH]'");
  r.source = head[0];
  if (head.size() == 2 && !parseSize(head[1], r.width, r.height))
    throw std::runtime_error(where + ": bad size \"" + head[1] + "\"");
  // Width is still 0 only when no size was given, since parseSize accepts positive numbers only.
  if (r.width == 0 && r.source.rfind("pic:", 0) != 0)
    throw std::runtime_error(where + ": " + r.source + " needs a size WxH");
  for (size_t i = 1; i < parts.size(); ++i) {
    std::vector<std::string> w = words(parts[i]);
    if (w.empty()) throw std::runtime_error(where + ": empty step");
    r.steps.push_back({w[0], {w.begin() + 1, w.end()}});
  }
  return r;
}

}  // namespace

// Comparing `used` with each part's length rejects trailing characters: in "12ax80" stoi stops
// after 2 of 3. Its exceptions become false too. w and h may already be overwritten when the
// result is false.
bool parseSize(const std::string& token, int& w, int& h) {
  size_t x = token.find('x');
  if (x == std::string::npos || x == 0 || x + 1 >= token.size()) return false;
  try {
    size_t used = 0;
    w = std::stoi(token.substr(0, x), &used);
    if (used != x) return false;
    h = std::stoi(token.substr(x + 1), &used);
    if (used != token.size() - x - 1) return false;
  } catch (...) {
    return false;
  }
  return w > 0 && h > 0;
}

std::vector<Recipe> readRecipes(const std::vector<std::string>& files) {
  std::vector<Recipe> all;
  // Shared by all files, so one path defined in two files is an error as well.
  std::set<std::string> seen;
  for (const std::string& file : files) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error(file + ": cannot read recipe file");
    int n = 0;
    for (std::string line; std::getline(in, line);) {
      // Counted before blank and comment lines are skipped, so the label matches the line in the
      // file.
      ++n;
      std::string t = trim(line);
      if (t.empty() || t[0] == '#') continue;
      Recipe r = parseLine(t, file + ":" + std::to_string(n));
      if (!seen.insert(r.output).second)
        throw std::runtime_error(r.where + ": " + r.output + " is defined twice");
      all.push_back(std::move(r));
    }
  }
  return all;
}

}  // namespace art
