/*
 * Holds the choices and picture paths of the sandwich in static members that its screens share.
 * The paths are put together from fixed folders, a category or flavor name and a number; the icon
 * list alone looks into a folder to learn how many files there are. Stored nodes stay alive until
 * they are replaced or cleared, so one screen can leave a node here and a later screen can fetch
 * it by name.
 */
#include "Sandwich/SandwichFoodData.h"

#include <cstdio>

#include "common/files/FilePathUtil.h"

std::vector<std::string> SandwichFoodData::flavorNames = {"bacon", "ham", "beef"};
std::string SandwichFoodData::flavor = "bacon";
std::map<std::string, eng::Ptr<eng::Node>> SandwichFoodData::decorations;

const char* const SandwichFoodData::kNoDecorationIcon = "ui/decorate/no.png";
const char* const SandwichFoodData::kIconFolder = "PNG/sandwich/sandwich/";
const char* const SandwichFoodData::kStickCategory = "stick";

namespace {
std::string format(const char* pattern, const std::string& a, const std::string& b, int n) {
  // Category names are short folder names; a long one is cut rather than overrun.
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, pattern, a.c_str(), b.c_str(), n);
  return buffer;
}
}  // namespace

void SandwichFoodData::setFlavor(const std::string& name) {
  if (name == flavor) return;
  flavor = name;
}

std::vector<std::string> SandwichFoodData::getBakeInPlate() {
  return {"PNG/sandwich/2/plate_whitebread0.png", "PNG/sandwich/2/plate_whitebread1.png"};
}

std::vector<std::string> SandwichFoodData::getBakeFrontPath() {
  std::vector<std::string> paths;
  for (int i = 0; i < 4; ++i) paths.push_back("PNG/sandwich/2/toast_whitebread" + std::to_string(i) + ".png");
  return paths;
}

std::vector<std::string> SandwichFoodData::getBakeBackPath() { return getBakeFrontPath(); }

std::vector<std::string> SandwichFoodData::getDecorations() {
  return {"PNG/sandwich/4/whitebread_down.png", "PNG/sandwich/4/whitebread_up.png"};
}

std::vector<std::string> SandwichFoodData::getDecorationPath(const std::string& category, int index) {
  // The category is used twice, as folder and as file prefix, and the files count from 1: "stick"
  // with index 0 gives "PNG/sandwich/4/stick/stick1.png".
  return {format("PNG/sandwich/4/%s/%s%d.png", category, category, index + 1)};
}

std::vector<std::string> SandwichFoodData::getIconPath(const std::string& category) {
  std::vector<std::string> icons;
  if (category != kStickCategory) icons.push_back(kNoDecorationIcon);
  const std::string folder = kIconFolder + category;
  const int count = FilePathUtil::getFileNum(folder);
  // Relies on files named 0.png, 1.png and so on without gaps. With the "none" icon in front, file
  // n stands at list position n + 1.
  for (int i = 0; i < count; ++i) icons.push_back(folder + "/" + std::to_string(i) + ".png");
  return icons;
}

void SandwichFoodData::addDecoration(const std::string& name, eng::Node* node) {
  decorations.erase(name);  // drops the old node's reference
  if (node) decorations[name] = node;
}

eng::Node* SandwichFoodData::getDecoration(const std::string& name) {
  auto it = decorations.find(name);
  return it == decorations.end() ? nullptr : it->second.get();
}

void SandwichFoodData::clearDecoration() { decorations.clear(); }
