/*
 * Holds the ingredient names and splits the current choice by isWhole into cutting scenes and
 * bowl-drop scenes, so a picked name lands in exactly one of the two lists.
 */
#include "Salad/SaladFoodData.h"

namespace {
const std::vector<std::string> kAll = {"banana",  "blueberry",  "broccoli",   "cherrytomato", "cucumber",
                                       "grape",   "greenonion", "kiwi",       "lettuce",      "orange",
                                       "pimento", "radish",     "strawberry", "sweetpotato"};
}  // namespace

// kAll must stay above these copies: statics in one file are initialised in order of definition.
std::vector<std::string> SaladFoodData::flavorNames = kAll;
std::vector<std::string> SaladFoodData::chooseFlavors = kAll;

void SaladFoodData::setChooseFlavors(const std::vector<std::string>& names) {
  // getChooseFlavors returns this very vector, so a caller may hand it straight back.
  if (&names == &chooseFlavors) return;
  chooseFlavors = names;
}

bool SaladFoodData::isWhole(const std::string& name) {
  return name == "blueberry" || name == "broccoli" || name == "grape";
}

std::vector<std::string> SaladFoodData::getCutPath() {
  std::vector<std::string> paths;
  for (const std::string& name : chooseFlavors)
    if (!isWhole(name)) paths.push_back("Salad/cutLayer/Cut" + name + ".csb");
  return paths;
}

std::vector<std::string> SaladFoodData::getFallPath() {
  std::vector<std::string> paths;
  for (const std::string& name : chooseFlavors)
    if (isWhole(name)) paths.push_back("Salad/cutLayer/" + name + ".csb");
  return paths;
}
