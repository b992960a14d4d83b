#pragma once
// The salad's recipe: the fourteen ingredients on offer and the ones the player put into the basket.
// The choice is turned here into the scene files of the two steps after it: the cutting screen for
// ingredients that are cut, the bowl-drop screen for the small ones that go in whole. Static only;
// never reset, so a second salad starts with the previous choice until the choice screen sets it.
#include <string>
#include <vector>

class SaladFoodData {
 public:
  static std::vector<std::string> flavorNames;    // the ingredients offered, in shelf order
  static std::vector<std::string> chooseFlavors;  // the ingredients picked, in the order picked

  static const std::vector<std::string>& getAllFlavor() { return flavorNames; }
  static const std::vector<std::string>& getChooseFlavors() { return chooseFlavors; }
  static void setChooseFlavors(const std::vector<std::string>& names);

  // Ingredients that go into the bowl whole and are never cut.
  static bool isWhole(const std::string& name);
  // "Salad/cutLayer/Cut<name>.csb" per picked cut ingredient, in choice order.
  static std::vector<std::string> getCutPath();
  // "Salad/cutLayer/<name>.csb" per picked whole ingredient, in choice order.
  static std::vector<std::string> getFallPath();

  SaladFoodData() = delete;
};
