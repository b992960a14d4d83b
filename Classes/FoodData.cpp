/*
 * Holds the run's cooking progress and tray decorations in static members, so all callers share
 * one copy, and builds picture paths from a category and a number. The current dish is set first,
 * and saveMakdeFood then records whichever name is current.
 */
#include "FoodData.h"

#include <algorithm>
#include <cstdio>

#include "common/files/FilePathUtil.h"
#include "platform/file_utils.h"

std::vector<std::string> FoodData::ModuleNames = {"Sandwich", "Salad", "Juice"};
std::string FoodData::moduleName = "Sandwich";
std::vector<std::string> FoodData::madeModules;
std::unordered_map<std::string, FoodData::NodeList> FoodData::decorations;

namespace {
std::string format(const char* fmt, const std::string& text, int number) {
  char buf[512];
  std::snprintf(buf, sizeof buf, fmt, text.c_str(), number);
  return buf;
}
}  // namespace

void FoodData::saveMakdeFood() {
  if (std::find(madeModules.begin(), madeModules.end(), moduleName) == madeModules.end()) {
    madeModules.push_back(moduleName);
  }
}

// Comparing the two sizes is enough because saveMakdeFood never stores a name twice.
bool FoodData::isMadeAllFood() { return madeModules.size() == ModuleNames.size(); }

void FoodData::addDecoration(const std::string& category, eng::Node* node) {
  decorations[category].emplace_back(node);
}

FoodData::NodeList FoodData::getDecoration(const std::string& category) {
  auto it = decorations.find(category);
  return it == decorations.end() ? NodeList() : it->second;
}

void FoodData::eraseDecoration(const std::string& category) { decorations.erase(category); }

void FoodData::clearDecoration() { decorations.clear(); }

// The "no" icon comes first, so picture i stands at place i + 1: three files give four entries,
// the last being 2.png.
std::vector<std::string> FoodData::getIconPath(const std::string& category) {
  std::vector<std::string> paths = {"ui/decorate/no.png"};
  std::string folder = "PNG/allicon/" + category;
  int n = FilePathUtil::getFileNum(folder);
  for (int i = 0; i < n; ++i) paths.push_back(format("%s/%d.png", folder, i));
  return paths;
}

// A plate may have one more layer under either spelling: for index 2, 2_0.png and 2-0.png are
// added after 2.png if they exist.
std::vector<std::string> FoodData::getDecorationPath(const std::string& category, int index) {
  std::vector<std::string> paths = {format("PNG/alleat/%s/%d.png", category, index)};
  if (category == "plate") {
    auto& files = eng::FileUtils::get();
    for (const char* layer : {"PNG/alleat/%s/%d_0.png", "PNG/alleat/%s/%d-0.png"}) {
      std::string path = format(layer, category, index);
      if (files.isFileExist(path)) paths.push_back(path);
    }
  }
  return paths;
}
