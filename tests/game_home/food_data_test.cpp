// The food state shared by the dishes: finished dishes, tray decorations and the asset paths built
// from folder counts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FoodData.h"
#include "common/files/FilePathUtil.h"
#include "core/node.h"
#include "game_world.h"
#include "home_fixture.h"
#include "platform/file_utils.h"
#include "temp_dir.h"

using home_test::FakeHost;

namespace {

// Checks the static record of finished dishes and tray decorations, and the asset paths derived
// from it. Two sources feed the paths: folder counts come from the fake system host, while the
// plate's extra layers are looked up as real files below a temporary resource root. SetUp connects
// both and sets two search paths, studio/ before android/. The tests rely on starting with no dish
// made, no decoration placed and the sandwich chosen.
class FoodDataTest : public world::GameWorldTest {
 protected:
  void SetUp() override {
    system = home_test::systemHost();
    Java_com_common_android_jni_ToviSystemFunction_nativeInit(system.get());
    eng::FileUtils& files = eng::FileUtils::get();
    files.setResourceRoot(dir.path());
    files.setSearchPaths({"studio/", "android/"});
  }
  static void finish(const std::string& dish) {
    // The name has to be set first, because saving records whichever dish is current.
    FoodData::setModuleName(dish);
    FoodData::saveMakdeFood();
  }

  // The resource root points into this directory, so it has to last for the whole test.
  TempDir dir;
  eng::Ptr<FakeHost> system;
};

TEST_F(FoodDataTest, StartsOnTheSandwichWithTheThreeDishesInPageOrder) {
  EXPECT_EQ(FoodData::getAllModuleNames(), (std::vector<std::string>{"Sandwich", "Salad", "Juice"}));
  EXPECT_EQ(FoodData::getModuleName(), "Sandwich");
  EXPECT_FALSE(FoodData::isMadeAllFood());
}

TEST_F(FoodDataTest, EachDishCountsOnceAndAllThreeInAnyOrderMakeTheMeal) {
  finish("Juice");
  finish("Juice");
  EXPECT_EQ(FoodData::madeModules, std::vector<std::string>{"Juice"});
  finish("Sandwich");
  EXPECT_FALSE(FoodData::isMadeAllFood());
  // This is the fourth save but only the second dish, so a plain count of saves would wrongly
  // report the meal as made.
  finish("Sandwich");
  EXPECT_FALSE(FoodData::isMadeAllFood()) << "a dish made twice is still one dish";
  finish("Salad");
  EXPECT_TRUE(FoodData::isMadeAllFood());
  // The list keeps the order in which the dishes were made, which here differs from the page
  // order.
  EXPECT_EQ(FoodData::madeModules, (std::vector<std::string>{"Juice", "Sandwich", "Salad"}));
  finish("Juice");
  EXPECT_TRUE(FoodData::isMadeAllFood()) << "the meal stays made for the rest of the run";
}

TEST_F(FoodDataTest, DecorationsHoldTheirNodesUntilErasedOrCleared) {
  eng::Ptr<eng::Node> cup(eng::Node::create());
  eng::Ptr<eng::Node> straw(eng::Node::create());
  // Later counts are compared with this baseline, so the test does not depend on how many
  // references creation itself leaves.
  unsigned before = cup->referenceCount();
  FoodData::addDecoration("cup", cup.get());
  FoodData::addDecoration("cup", cup.get());  // the same node may be placed twice
  FoodData::addDecoration("straw", straw.get());
  EXPECT_EQ(cup->referenceCount(), before + 2);

  // The list is returned by value: two entries in the store and two in the copy make four extra
  // references.
  FoodData::NodeList copy = FoodData::getDecoration("cup");
  ASSERT_EQ(copy.size(), 2u);
  EXPECT_EQ(copy[0].get(), cup.get());
  EXPECT_EQ(cup->referenceCount(), before + 4) << "the copy holds references of its own";
  // Dropping the copy must give back its two references only. The check for before + 2 further
  // down confirms it.
  copy.clear();
  // Asking for an unknown category must not create one; the size of 2 checked below would show it.
  EXPECT_TRUE(FoodData::getDecoration("plate").empty());

  FoodData::eraseDecoration("unknown");
  EXPECT_EQ(FoodData::decorations.size(), 2u);
  EXPECT_EQ(cup->referenceCount(), before + 2);

  FoodData::eraseDecoration("cup");
  EXPECT_EQ(cup->referenceCount(), before);
  EXPECT_EQ(FoodData::getDecoration("straw").size(), 1u);
  FoodData::clearDecoration();
  EXPECT_TRUE(FoodData::decorations.empty());
  EXPECT_EQ(straw->referenceCount(), before);
}

TEST_F(FoodDataTest, IconPathsStartWithTheTakeOffIconThenOnePerFile) {
  // A count of 5 gives the files 0 to 4, so with the take-off icon in front there are six paths.
  system->folderCounts["PNG/allicon/cup"] = 5;
  EXPECT_EQ(
      FoodData::getIconPath("cup"),
      (std::vector<std::string>{"ui/decorate/no.png", "PNG/allicon/cup/0.png", "PNG/allicon/cup/1.png",
                                "PNG/allicon/cup/2.png", "PNG/allicon/cup/3.png", "PNG/allicon/cup/4.png"}));
  EXPECT_EQ(FoodData::getIconPath("empty"), std::vector<std::string>{"ui/decorate/no.png"});
}

TEST_F(FoodDataTest, OnlyThePlateGetsItsExtraLayersAndOnlyThoseThatExist) {
  struct Case {
    std::vector<std::string> files;  // below android/PNG/alleat/
    std::string category;
    std::vector<std::string> expected;
  };
  // The numbered picture is returned even when no such file exists. For the plate, 2_0 comes
  // before 2-0, however the files were written. The cup has both extras on disk and gets neither,
  // and "Plate" shows that the category is matched by case.
  const Case cases[] = {
      {{}, "plate", {"PNG/alleat/plate/2.png"}},
      {{"plate/2-0.png"}, "plate", {"PNG/alleat/plate/2.png", "PNG/alleat/plate/2-0.png"}},
      {{"plate/2_0.png", "plate/2-0.png"},
       "plate",
       {"PNG/alleat/plate/2.png", "PNG/alleat/plate/2_0.png", "PNG/alleat/plate/2-0.png"}},
      {{"cup/2_0.png", "cup/2-0.png"}, "cup", {"PNG/alleat/cup/2.png"}},
      {{"Plate/2_0.png"}, "Plate", {"PNG/alleat/Plate/2.png"}},
  };
  for (const Case& c : cases) {
    // A new directory per case, so that files written for one case cannot turn up in the next.
    TempDir fresh;
    eng::FileUtils::get().setResourceRoot(fresh.path());
    for (const std::string& f : c.files) fresh.write("android/PNG/alleat/" + f, "png");
    EXPECT_EQ(FoodData::getDecorationPath(c.category, 2), c.expected)
        << c.category << " with " << c.files.size();
  }
}

TEST_F(FoodDataTest, AFolderIsCountedOnceAndFoundUnderTheSearchPathsWhenTheBareNameGivesNothing) {
  system->folderCounts["android/PNG/allicon/candy"] = 3;
  // The bare name and studio/ both give 0, so the search goes on to android/, where the 3 is
  // found.
  EXPECT_EQ(FilePathUtil::getFileNum("PNG/allicon/candy"), 3);
  EXPECT_EQ(system->count("listAssetFiles \"PNG/allicon/candy\""), 1);
  EXPECT_EQ(system->count("listAssetFiles \"studio/PNG/allicon/candy\""), 1);

  system->folderCounts["android/PNG/allicon/candy"] = 7;  // files added later
  // Forgets only the recorded calls. The changed folder count stays, so a fresh listing would have
  // answered 7.
  system->calls.clear();
  EXPECT_EQ(FilePathUtil::getFileNum("PNG/allicon/candy"), 3);
  EXPECT_TRUE(system->calls.empty()) << "the cached count is used";

  EXPECT_EQ(FilePathUtil::getFileNum("PNG/allicon/none"), 0);
  system->folderCounts["PNG/allicon/none"] = 4;
  EXPECT_EQ(FilePathUtil::getFileNum("PNG/allicon/none"), 0) << "a count of 0 is cached too";
}

TEST_F(FoodDataTest, AnAssetsPartOfASearchPathIsLeftOutWhenListing) {
  eng::FileUtils::get().setSearchPaths({"assets/studio/", "android/"});
  // Android lists assets relative to the assets folder, so the search path assets/studio/ has to
  // be asked for as studio/PNG/allicon/fruit.
  system->folderCounts["studio/PNG/allicon/fruit"] = 2;
  EXPECT_EQ(FilePathUtil::getFileNum("PNG/allicon/fruit"), 2);
  EXPECT_EQ(system->count("listAssetFiles \"assets/studio/PNG/allicon/fruit\""), 0);
}

}  // namespace
