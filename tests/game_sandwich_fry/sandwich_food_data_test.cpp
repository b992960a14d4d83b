// The sandwich recipe data: fillings, the picture paths the sandwich screens build from it, the
// icon lists counted from their folders, and the decoration map that keeps the stick alive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Sandwich/SandwichFoodData.h"
#include "base/ptr.h"
#include "core/node.h"
#include "sandwich_fixture.h"

namespace {

using sandwich_test::SandwichTest;
using Paths = std::vector<std::string>;

using SandwichFoodDataTest = SandwichTest;

TEST_F(SandwichFoodDataTest, FillingsComeInTheirFixedOrderAndTheChoiceIsKept) {
  EXPECT_EQ(SandwichFoodData::getAllFlavor(), (Paths{"bacon", "ham", "beef"}));
  SandwichFoodData::setFlavor("beef");
  EXPECT_EQ(SandwichFoodData::getFlavor(), "beef");
  // Storing the filling that is already held must leave it readable and unchanged.
  SandwichFoodData::setFlavor("beef");
  EXPECT_EQ(SandwichFoodData::getFlavor(), "beef");
}

TEST_F(SandwichFoodDataTest, BreadToastAndDecorationPictures) {
  EXPECT_EQ(SandwichFoodData::getBakeInPlate(),
            (Paths{"PNG/sandwich/2/plate_whitebread0.png", "PNG/sandwich/2/plate_whitebread1.png"}));
  // Both sides of a slice go through the same four pictures, so this one list is compared with the
  // front getter and the back getter.
  const Paths toast = {"PNG/sandwich/2/toast_whitebread0.png", "PNG/sandwich/2/toast_whitebread1.png",
                       "PNG/sandwich/2/toast_whitebread2.png", "PNG/sandwich/2/toast_whitebread3.png"};
  EXPECT_EQ(SandwichFoodData::getBakeFrontPath(), toast);
  EXPECT_EQ(SandwichFoodData::getBakeBackPath(), toast);
  Paths slices = SandwichFoodData::getDecorations();
  ASSERT_EQ(slices.size(), 2u);
  EXPECT_EQ(slices[0], "PNG/sandwich/4/whitebread_down.png");
  EXPECT_EQ(slices[1], "PNG/sandwich/4/whitebread_up.png");

  // The index counts from zero while the picture files are numbered from one, so index 11 of
  // "vegetable" gives vegetable12.png. The getter returns a list even for a single picture, which
  // is why each path is wrapped in Paths.
  struct Case {
    const char* category;
    int index;
    const char* path;
  };
  for (const Case& c :
       {Case{"meat", 0, "PNG/sandwich/4/meat/meat1.png"}, Case{"stick", 2, "PNG/sandwich/4/stick/stick3.png"},
        Case{"vegetable", 11, "PNG/sandwich/4/vegetable/vegetable12.png"}})
    EXPECT_EQ(SandwichFoodData::getDecorationPath(c.category, c.index), Paths{c.path}) << c.category;
}

TEST_F(SandwichFoodDataTest, IconsAreCountedFromTheFolderAndOnlyTheStickHasNoNoneIcon) {
  // The host reports these counts in place of real folders. Icon files are numbered from zero, so
  // a count of 2 gives 0.png and 1.png. For "meat" the extra first entry shifts the list by one:
  // position 1 holds 0.png.
  host->counts["PNG/sandwich/sandwich/stick"] = 2;
  host->counts["PNG/sandwich/sandwich/meat"] = 3;
  EXPECT_EQ(SandwichFoodData::getIconPath("stick"),
            (Paths{"PNG/sandwich/sandwich/stick/0.png", "PNG/sandwich/sandwich/stick/1.png"}));
  EXPECT_EQ(SandwichFoodData::getIconPath("meat"),
            (Paths{"ui/decorate/no.png", "PNG/sandwich/sandwich/meat/0.png",
                   "PNG/sandwich/sandwich/meat/1.png", "PNG/sandwich/sandwich/meat/2.png"}));
  // An empty or missing folder still offers the "none" icon, and nothing else.
  EXPECT_EQ(SandwichFoodData::getIconPath("sauce"), Paths{"ui/decorate/no.png"});
}

TEST_F(SandwichFoodDataTest, TheMapKeepsTheStickAliveAndReleasesTheOneItReplaces) {
  EXPECT_EQ(SandwichFoodData::getDecoration("stick"), nullptr);  // no sandwich finished yet

  eng::Ptr<eng::Node> first(eng::Node::create());
  eng::Ptr<eng::Node> second(eng::Node::create());
  step();  // the autorelease pool lets go; our holders are the only owners
  // The baseline is read only after the pool has drained; a reference still pending there would
  // drop later and upset the comparisons below.
  const unsigned alone = first->referenceCount();

  SandwichFoodData::addDecoration("stick", first.get());
  EXPECT_EQ(SandwichFoodData::getDecoration("stick"), first.get());
  EXPECT_EQ(first->referenceCount(), alone + 1);

  SandwichFoodData::addDecoration("stick", second.get());
  EXPECT_EQ(SandwichFoodData::getDecoration("stick"), second.get());
  EXPECT_EQ(first->referenceCount(), alone);
  EXPECT_EQ(second->referenceCount(), alone + 1);

  // Taken out of its screen, the stick lives on in the map.
  eng::Node* kept = second.get();
  // The raw pointer is copied first because reset empties the holder. The one reference left is
  // the map's own.
  second.reset();
  EXPECT_EQ(kept->referenceCount(), 1u);
  EXPECT_EQ(SandwichFoodData::getDecoration("stick"), kept);

  // This drops the last reference to the second node, so kept must not be dereferenced from here
  // on.
  SandwichFoodData::clearDecoration();
  EXPECT_EQ(SandwichFoodData::getDecoration("stick"), nullptr);
  // The first node was already released when it was replaced; an unchanged count shows that
  // clearing does not release it again.
  EXPECT_EQ(first->referenceCount(), alone);
}

TEST_F(SandwichFoodDataTest, StoringNoNodeOnlyRemovesTheOldEntry) {
  eng::Ptr<eng::Node> stick(eng::Node::create());
  SandwichFoodData::addDecoration("stick", stick.get());
  SandwichFoodData::addDecoration("stick", nullptr);
  EXPECT_EQ(SandwichFoodData::getDecoration("stick"), nullptr);
  // A null lookup alone would not tell a removed entry from one stored as null, so the map itself
  // is checked. The map is static, so this also needs it to hold nothing when the test starts.
  EXPECT_TRUE(SandwichFoodData::decorations.empty());
}

}  // namespace
