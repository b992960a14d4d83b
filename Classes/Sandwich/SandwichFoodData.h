#pragma once
// The sandwich's recipe and choices: the fillings on offer, the filling picked on the choice
// screen, the bread, toast and decoration pictures, and the decoration nodes that outlive the
// decoration screen (the stick, which the eating screen and the meal tray show again).
// Static only; never made.
#include <map>
#include <string>
#include <vector>

#include "base/ptr.h"
#include "core/node.h"

class SandwichFoodData {
 public:
  static std::vector<std::string> flavorNames;                    // "bacon", "ham", "beef"
  static std::string flavor;                                      // the filling of this sandwich
  static std::map<std::string, eng::Ptr<eng::Node>> decorations;  // kept alive between screens

  static const char* const kNoDecorationIcon;  // "ui/decorate/no.png"
  static const char* const kIconFolder;        // "PNG/sandwich/sandwich/"
  static const char* const kStickCategory;     // "stick"

  static const std::vector<std::string>& getAllFlavor() { return flavorNames; }
  static const std::string& getFlavor() { return flavor; }
  static void setFlavor(const std::string& name);

  // The two bread slices on the toasting screen's plate.
  static std::vector<std::string> getBakeInPlate();
  // The four toasting pictures of a slice, white to dark.
  static std::vector<std::string> getBakeFrontPath();
  // Both sides of a slice look the same.
  static std::vector<std::string> getBakeBackPath();
  // Index 0 the bottom slice, index 1 the top slice.
  static std::vector<std::string> getDecorations();
  // "PNG/sandwich/4/<category>/<category><index + 1>.png", alone in its list.
  static std::vector<std::string> getDecorationPath(const std::string& category, int index);
  // The "none" icon first (except for the stick), then one icon per file of the category's folder.
  static std::vector<std::string> getIconPath(const std::string& category);

  // Replaces whatever was stored under the name; the map keeps the node alive. A null node only
  // removes the old entry.
  static void addDecoration(const std::string& name, eng::Node* node);
  // The stored node or null; no extra reference for the caller.
  static eng::Node* getDecoration(const std::string& name);
  static void clearDecoration();

  SandwichFoodData() = delete;
};
