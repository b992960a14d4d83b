// The salad's recipe data: the fixed ingredient list and how a choice splits into the scenes of
// the cutting screen and of the bowl-drop screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Salad/SaladFoodData.h"
#include "game_world.h"

namespace {

using Names = std::vector<std::string>;

using SaladFoodDataTest = world::GameWorldTest;

// Serves both as the expected shelf list and as the fullest possible choice. Vector equality
// compares position by position, so reordering a name here fails the tests as surely as dropping
// one.
const Names kAll = {"banana",  "blueberry",  "broccoli",   "cherrytomato", "cucumber",
                    "grape",   "greenonion", "kiwi",       "lettuce",      "orange",
                    "pimento", "radish",     "strawberry", "sweetpotato"};

TEST_F(SaladFoodDataTest, OffersTheFourteenIngredientsInShelfOrder) {
  EXPECT_EQ(SaladFoodData::getAllFlavor(), kAll);
}

// Each picked name lands in exactly one of the two lists: blueberry, broccoli and grape go to the
// bowl-drop list under their plain name, and other names go to the cutting list with a "Cut"
// prefix. So "radish", "grape", "kiwi" gives Cutradish and Cutkiwi on one side and grape on the
// other.
TEST_F(SaladFoodDataTest, ChoiceSplitsIntoCuttingAndBowlDropScenes) {
  struct Case {
    const char* what;
    Names choice;
    Names cut;
    Names fall;
  };
  const std::vector<Case> cases = {
      {"whole ones only",
       {"blueberry", "broccoli", "grape"},
       {},
       {"Salad/cutLayer/blueberry.csb", "Salad/cutLayer/broccoli.csb", "Salad/cutLayer/grape.csb"}},
      {"cut ones only",
       {"kiwi", "banana"},
       {"Salad/cutLayer/Cutkiwi.csb", "Salad/cutLayer/Cutbanana.csb"},
       {}},
      {"order kept",
       {"radish", "grape", "kiwi"},
       {"Salad/cutLayer/Cutradish.csb", "Salad/cutLayer/Cutkiwi.csb"},
       {"Salad/cutLayer/grape.csb"}},
      {"nothing picked", {}, {}, {}},
      // Names compare whole and case-sensitively: these are not the whole ingredients.
      {"near names",
       {"Grape", "grapes", "broc"},
       {"Salad/cutLayer/CutGrape.csb", "Salad/cutLayer/Cutgrapes.csb", "Salad/cutLayer/Cutbroc.csb"},
       {}},
  };
  for (const Case& c : cases) {
    // The choice is shared static state, so each case replaces the one before it; the empty case
    // shows that nothing is left over from "order kept".
    SaladFoodData::setChooseFlavors(c.choice);
    EXPECT_EQ(SaladFoodData::getChooseFlavors(), c.choice) << c.what;
    EXPECT_EQ(SaladFoodData::getCutPath(), c.cut) << c.what;
    EXPECT_EQ(SaladFoodData::getFallPath(), c.fall) << c.what;
  }
}

TEST_F(SaladFoodDataTest, TheFullChoiceGivesElevenCuttingAndThreeBowlDropScenesInListOrder) {
  SaladFoodData::setChooseFlavors(kAll);
  Names cut = SaladFoodData::getCutPath();
  // Fourteen names less the three whole ones leave eleven. The assertion stops the test here on a
  // wrong size, before front(), back() and cut[1] read the list.
  ASSERT_EQ(cut.size(), 11u);
  EXPECT_EQ(cut.front(), "Salad/cutLayer/Cutbanana.csb");
  // Blueberry and broccoli are skipped, so the fourth ingredient becomes the second cutting scene.
  EXPECT_EQ(cut[1], "Salad/cutLayer/Cutcherrytomato.csb");
  EXPECT_EQ(cut.back(), "Salad/cutLayer/Cutsweetpotato.csb");
  EXPECT_EQ(SaladFoodData::getFallPath(), (Names{"Salad/cutLayer/blueberry.csb",
                                                 "Salad/cutLayer/broccoli.csb", "Salad/cutLayer/grape.csb"}));
}

TEST_F(SaladFoodDataTest, SettingTheChoiceCopiesItAndSelfAssignmentKeepsIt) {
  Names picked = {"kiwi", "grape"};
  SaladFoodData::setChooseFlavors(picked);
  picked.push_back("radish");  // the stored choice is a copy
  EXPECT_EQ(SaladFoodData::getChooseFlavors(), (Names{"kiwi", "grape"}));
  // The argument may refer to the very list being replaced, so a setter that cleared its store
  // before copying would lose both names.
  SaladFoodData::setChooseFlavors(SaladFoodData::getChooseFlavors());
  EXPECT_EQ(SaladFoodData::getChooseFlavors(), (Names{"kiwi", "grape"}));
}

}  // namespace
