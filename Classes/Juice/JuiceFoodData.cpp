/*
 * Turns the current flavour, a plain static string, into the file names and screen names the juice
 * steps need. Names are put together from the flavour's own spelling, so a value that matches no
 * picture or scene file still gives a path, just one that leads nowhere. The decoration lists are
 * static as well: they outlive a screen and hold their nodes until a category is erased or the map
 * is cleared.
 */
#include "Juice/JuiceFoodData.h"

#include <algorithm>
#include <utility>

#include "common/files/FilePathUtil.h"
#include "common/framework/Numbered.h"
#include "render/sprite_frame_cache.h"

std::string JuiceFoodData::flavor = "apple";
std::vector<std::string> JuiceFoodData::flavorNames = {"apple",  "blueberry",  "pineapple", "mango",
                                                       "kiwi",   "lemon",      "peach",     "orange",
                                                       "banana", "strawberry", "grape",     "raspberry"};
std::map<std::string, JuiceFoodData::NodeList> JuiceFoodData::decorations;

const char* const JuiceFoodData::kCutFruitScreen = "JuiceCutFruitLayer";
const char* const JuiceFoodData::kNoDecorationIcon = "ui/decorate/no.png";
const char* const JuiceFoodData::kSprinkleSheet = "Frappa/PNG/6/sprinkle/Plist.plist";

namespace {

bool contains(const std::vector<std::string>& list, const std::string& name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

// Screens other than the cutting one, with the fruits that go there; the first match wins.
const std::vector<std::pair<std::string, std::vector<std::string>>>& chooseRoutes() {
  // Built on the first call and kept, so the returned reference stays valid.
  static const std::vector<std::pair<std::string, std::vector<std::string>>> routes = {
      {"JuiceTouchFallLayer", {"blueberry", "grape"}}};
  return routes;
}

// How many fruits of the flavour go on the board: small fruits take more.
int cutCount(const std::string& fruit) {
  // "kiwi" gives 2, "raspberry" 4, and a name in neither list, such as "mango", gives 1.
  if (contains({"apple", "kiwi", "orange", "banana"}, fruit)) return 2;
  if (contains({"strawberry", "raspberry"}, fruit)) return 4;
  return 1;
}

}  // namespace

std::string JuiceFoodData::getChooseNext() {
  for (const auto& [screen, fruits] : chooseRoutes()) {
    if (contains(fruits, flavor)) return screen;
  }
  return kCutFruitScreen;
}

std::vector<std::string> JuiceFoodData::getFallThings() { return {"ice", "fruit"}; }

std::vector<std::string> JuiceFoodData::getCutPath() {
  // Count-and-value constructor: for "kiwi" the result is "Juice/cutLayer/Cutkiwi.csb" twice.
  return std::vector<std::string>(cutCount(flavor), "Juice/cutLayer/Cut" + flavor + ".csb");
}

std::vector<std::string> JuiceFoodData::getMixPath() {
  return {"PNG/juice/2/mixture_" + flavor + ".png", "PNG/juice/2/crashed_" + flavor + ".png"};
}

std::vector<std::string> JuiceFoodData::getFallPath() {
  return std::vector<std::string>(2, "PNG/juice/3/juice_" + flavor + ".png");
}

std::vector<std::string> JuiceFoodData::getInCupPath() { return {"PNG/juice/3/glass_" + flavor + ".png"}; }

std::vector<std::string> JuiceFoodData::getDecorationPath(const std::string& category, int index) {
  if (category != "sprinkle") return {"PNG/juice/4/" + category + "/" + std::to_string(index) + ".png"};
  eng::SpriteFrameCache& frames = eng::SpriteFrameCache::get();
  frames.addSheet(kSprinkleSheet);  // loading it again is harmless
  std::vector<std::string> names;
  std::string plain = numbered("Frappa/PNG/6/sprinkle/sprinkle%d.png", index);
  if (frames.find(plain)) names.push_back(plain);
  // Variants count from 1 and the search stops at the first gap: with _1, _2 and _4 in the sheet,
  // _4 is not reached. The result is empty when neither the plain frame nor variant 1 exists.
  for (int i = 1; i <= 9; ++i) {
    std::string variant = numbered("Frappa/PNG/6/sprinkle/sprinkle%d_%d.png", index, i);
    if (!frames.find(variant)) break;
    names.push_back(variant);
  }
  return names;
}

std::vector<std::string> JuiceFoodData::getIconPath(const std::string& category) {
  // The "no" icon takes position 0, so file 0.png sits at position 1. The files must be numbered
  // from 0 without gaps, because just their count is read.
  std::vector<std::string> paths = {kNoDecorationIcon};
  std::string dir = "PNG/juice/juiceicon/" + category;
  int count = FilePathUtil::getFileNum(dir);
  for (int i = 0; i < count; ++i) paths.push_back(dir + "/" + std::to_string(i) + ".png");
  return paths;
}

void JuiceFoodData::addDecoration(const std::string& category, eng::Node* node) {
  if (!node) return;
  // The first node of a category creates its list; adding the same node twice stores it twice.
  decorations[category].emplace_back(node);
}

JuiceFoodData::NodeList JuiceFoodData::getDecoration(const std::string& category) {
  // Looked up with find, since operator[] would add an empty category to the map.
  auto it = decorations.find(category);
  return it == decorations.end() ? NodeList() : it->second;
}

void JuiceFoodData::eraseDecoration(const std::string& category) { decorations.erase(category); }

void JuiceFoodData::clearDecoration() { decorations.clear(); }
