#pragma once
// The state of this run shared by all dishes and the meal tray. Never saved: a restart makes nothing.
#include <string>
#include <unordered_map>
#include <vector>

#include "base/ptr.h"
#include "core/node.h"

class FoodData {
 public:
  using NodeList = std::vector<eng::Ptr<eng::Node>>;

  static std::vector<std::string> ModuleNames;  // "Sandwich", "Salad", "Juice": the chooser's page order
  static std::string moduleName;                // the dish being made
  static std::vector<std::string> madeModules;  // finished dishes, each once, in finishing order
  static std::unordered_map<std::string, NodeList> decorations;  // tray decorations by category

  static const std::vector<std::string>& getAllModuleNames() { return ModuleNames; }
  static const std::string& getModuleName() { return moduleName; }
  static void setModuleName(const std::string& name) { moduleName = name; }
  static void saveMakdeFood();
  static bool isMadeAllFood();

  static void addDecoration(const std::string& category, eng::Node* node);
  static NodeList getDecoration(const std::string& category);
  static void eraseDecoration(const std::string& category);
  static void clearDecoration();

  static std::vector<std::string> getIconPath(const std::string& category);
  static std::vector<std::string> getDecorationPath(const std::string& category, int index);

  FoodData() = delete;
};
