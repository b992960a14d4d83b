#pragma once
// Picture recipes: one line per picture,
//   OUTPUT/PATH.png = SOURCE [WxH] [| STEP ARG...]...
// with SOURCE one of emoji:NAME, svg:FILE[?key=value&...], pic:OTHER/OUTPUT.png, blank.
// Sprite sheets: sheet OUTPUT/NAME.plist = OUTPUT/A.png OUTPUT/B.png ...
// '#' starts a comment line. docs/art.md describes the steps.
#include <string>
#include <vector>

namespace art {

struct Step {
  std::string name;
  std::vector<std::string> args;
};

struct Recipe {
  std::string output;  // path below the output folder
  std::string where;   // "file:line", for messages
  bool sheet = false;  // a sprite sheet: `frames` lists its pictures
  std::vector<std::string> frames;
  std::string source;         // emoji:..., svg:..., pic:..., blank
  int width = 0, height = 0;  // 0: natural size (pic: only)
  std::vector<Step> steps;
};

// Reads recipe files; throws std::runtime_error naming file and line on a malformed line
// or a picture defined twice.
std::vector<Recipe> readRecipes(const std::vector<std::string>& files);

// "120x80" -> (120, 80); false if the token is not a size.
bool parseSize(const std::string& token, int& w, int& h);

}  // namespace art
