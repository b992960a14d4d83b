#pragma once
// The juice's recipe and choices: the fruit picked on the fruit-choice screen (the flavour), the
// fruits on offer, and the decorations put on the finished glass. Every juice screen turns the
// flavour into its pictures and scene files here, and asks here which screen follows the choice.
// Static only; never made.
#include <map>
#include <string>
#include <vector>

#include "base/ptr.h"
#include "core/node.h"

class JuiceFoodData {
 public:
  using NodeList = std::vector<eng::Ptr<eng::Node>>;

  static std::string flavor;                           // the fruit of the juice being made
  static std::vector<std::string> flavorNames;         // the fruits offered, in display order
  static std::map<std::string, NodeList> decorations;  // decoration nodes on the glass, by category

  static const char* const kCutFruitScreen;  // where a fruit goes when no route names it
  static const char* const kNoDecorationIcon;
  static const char* const kSprinkleSheet;

  static const std::vector<std::string>& getAllFlavor() { return flavorNames; }
  static const std::string& getFlavor() { return flavor; }
  static void setFlavor(const std::string& name) { flavor = name; }

  // The registry class name of the screen after the fruit choice.
  static std::string getChooseNext();
  static std::vector<std::string> getFallThings();
  // One cutting scene file per fruit to cut.
  static std::vector<std::string> getCutPath();
  // Blended juice, crushed fruit.
  static std::vector<std::string> getMixPath();
  // The pouring stream, twice.
  static std::vector<std::string> getFallPath();
  static std::vector<std::string> getInCupPath();
  // Pictures of item `index` of a category; for "sprinkle" these are sprite-frame names.
  static std::vector<std::string> getDecorationPath(const std::string& category, int index);
  // "ui/decorate/no.png", then one icon per file in PNG/juice/juiceicon/<category>.
  static std::vector<std::string> getIconPath(const std::string& category);

  // The list keeps the node alive; a null node is not stored.
  static void addDecoration(const std::string& category, eng::Node* node);
  // A copy holding its own references; empty for an unknown category.
  static NodeList getDecoration(const std::string& category);
  static void eraseDecoration(const std::string& category);
  static void clearDecoration();

  JuiceFoodData() = delete;
};
