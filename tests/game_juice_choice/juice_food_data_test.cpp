// The juice's recipe data: the fruits on offer, the routing after the choice, the paths each
// flavour turns into, the decoration pictures and icons, and the decoration lists' references.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Juice/JuiceFoodData.h"
#include "core/node.h"
#include "juice_fixture.h"

namespace {

using juice_test::JuiceTest;
using Paths = std::vector<std::string>;

// These tests mostly follow one pattern: set the flavour through a static call, then read back the
// paths derived from it. The flavour and the decoration lists are static members of JuiceFoodData
// rather than part of the fixture, so a test that depends on a flavour sets it first.
class JuiceFoodDataTest : public JuiceTest {
 protected:
  void SetUp() override { JuiceTest::SetUp(); }

  // A sheet at the sprinkle sheet's path whose frames are `names`, each 4 x 4 in a row.
  void sprinkleSheet(const std::vector<std::string>& names) {
    // The row is one 4-point cell wider than the frames need, so the width stays above zero even
    // for an empty list. Seven names give a picture 32 wide, with the last frame at x 24 to 28.
    picture("Frappa/PNG/6/sprinkle/Plist.png", 4 * int(names.size() + 1), 4);
    std::string frames;
    for (size_t i = 0; i < names.size(); ++i) {
      // Each frame's x follows its place in `names`, so the third name starts at 8. The names go
      // into the XML unescaped and must hold no markup characters.
      frames += "<key>" + names[i] + "</key><dict><key>x</key><integer>" + std::to_string(4 * i) +
                "</integer><key>y</key><integer>0</integer><key>w</key><integer>4</integer>"
                "<key>h</key><integer>4</integer></dict>";
    }
    resource("android/Frappa/PNG/6/sprinkle/Plist.plist",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
             "<key>texture</key><string>Plist.png</string><key>frames</key><dict>" +
                 frames + "</dict></dict></plist>");
  }

 private:
};

// Plain TEST is enough here, as only static tables are read and no screen or resource is needed.
TEST(JuiceFoodData, OffersTwelveFruitsInDisplayOrderStartingWithApple) {
  EXPECT_EQ(JuiceFoodData::getAllFlavor(),
            (Paths{"apple", "blueberry", "pineapple", "mango", "kiwi", "lemon", "peach", "orange", "banana",
                   "strawberry", "grape", "raspberry"}));
  // Comparing addresses catches a getter that returns an equal copy, which the comparison of
  // contents above would let through.
  EXPECT_EQ(&JuiceFoodData::getAllFlavor(), &JuiceFoodData::flavorNames);  // by reference
}

TEST_F(JuiceFoodDataTest, BerriesGoToTheTappingScreenEveryOtherFruitToTheBoard) {
  for (const std::string& fruit : JuiceFoodData::getAllFlavor()) {
    JuiceFoodData::setFlavor(fruit);
    // The two berries are spelled out here, so a fruit added to the offer is expected on the board
    // unless this line changes too.
    bool berry = fruit == "blueberry" || fruit == "grape";
    EXPECT_EQ(JuiceFoodData::getChooseNext(), berry ? "JuiceTouchFallLayer" : "JuiceCutFruitLayer") << fruit;
  }
  JuiceFoodData::setFlavor("durian");  // not on offer: the board is the default
  EXPECT_EQ(JuiceFoodData::getChooseNext(), "JuiceCutFruitLayer");
}

TEST_F(JuiceFoodDataTest, EachFruitToCutHasItsOwnCopyOfTheCuttingScene) {
  // The number is how many times the same path is repeated: apple gives two entries, both
  // "Juice/cutLayer/Cutapple.csb". Blueberry and grape are left out because they never go to the
  // board.
  const std::vector<std::pair<std::string, size_t>> cases = {
      {"apple", 2},     {"kiwi", 2},  {"orange", 2},    {"banana", 2}, {"strawberry", 4},
      {"raspberry", 4}, {"lemon", 1}, {"pineapple", 1}, {"mango", 1},  {"peach", 1}};
  for (const auto& [fruit, count] : cases) {
    JuiceFoodData::setFlavor(fruit);
    EXPECT_EQ(JuiceFoodData::getCutPath(), Paths(count, "Juice/cutLayer/Cut" + fruit + ".csb")) << fruit;
  }
}

TEST_F(JuiceFoodDataTest, TheFlavourNamesTheBlendedPouredAndServedPictures) {
  JuiceFoodData::setFlavor("mango");
  EXPECT_EQ(JuiceFoodData::getFlavor(), "mango");
  EXPECT_EQ(JuiceFoodData::getFallThings(), (Paths{"ice", "fruit"}));
  EXPECT_EQ(JuiceFoodData::getMixPath(),
            (Paths{"PNG/juice/2/mixture_mango.png", "PNG/juice/2/crashed_mango.png"}));
  // Both entries are the same picture, so the list's length matters as well as its content.
  EXPECT_EQ(JuiceFoodData::getFallPath(),
            (Paths{"PNG/juice/3/juice_mango.png", "PNG/juice/3/juice_mango.png"}));
  EXPECT_EQ(JuiceFoodData::getInCupPath(), (Paths{"PNG/juice/3/glass_mango.png"}));
}

TEST_F(JuiceFoodDataTest, DecorationItemsArePicturesExceptSprinklesWhichAreSheetFrames) {
  EXPECT_EQ(JuiceFoodData::getDecorationPath("straw", 3), (Paths{"PNG/juice/4/straw/3.png"}));
  EXPECT_EQ(JuiceFoodData::getDecorationPath("cup", 0), (Paths{"PNG/juice/4/cup/0.png"}));

  const std::string p = "Frappa/PNG/6/sprinkle/";
  // Kind 0: numbered frames only, with a gap after 2; kind 1: plain and numbered; kind 2: plain
  // only; kind 3: nothing.
  sprinkleSheet({p + "sprinkle0_1.png", p + "sprinkle0_2.png", p + "sprinkle0_4.png", p + "sprinkle1.png",
                 p + "sprinkle1_1.png", p + "sprinkle1_2.png", p + "sprinkle2.png"});
  // Numbering stops at the first missing frame: sprinkle0_4 is in the sheet, but the search ends
  // when sprinkle0_3 is not found.
  EXPECT_EQ(JuiceFoodData::getDecorationPath("sprinkle", 0),
            (Paths{p + "sprinkle0_1.png", p + "sprinkle0_2.png"}));
  // The plain frame comes before the numbered ones, which start at 1.
  EXPECT_EQ(JuiceFoodData::getDecorationPath("sprinkle", 1),
            (Paths{p + "sprinkle1.png", p + "sprinkle1_1.png", p + "sprinkle1_2.png"}));
  EXPECT_EQ(JuiceFoodData::getDecorationPath("sprinkle", 2), (Paths{p + "sprinkle2.png"}));
  EXPECT_TRUE(JuiceFoodData::getDecorationPath("sprinkle", 3).empty());
  // Asking again loads nothing twice and answers the same.
  EXPECT_EQ(JuiceFoodData::getDecorationPath("sprinkle", 0).size(), 2u);
}

TEST_F(JuiceFoodDataTest, IconsStartWithTakeItOffThenOnePerFileOfTheFolder) {
  // The count is planted in the host, so no icon files have to exist. A count of 3 yields names 0
  // to 2, after the fixed first entry.
  host->counts["PNG/juice/juiceicon/candy"] = 3;
  EXPECT_EQ(JuiceFoodData::getIconPath("candy"),
            (Paths{"ui/decorate/no.png", "PNG/juice/juiceicon/candy/0.png", "PNG/juice/juiceicon/candy/1.png",
                   "PNG/juice/juiceicon/candy/2.png"}));
  EXPECT_EQ(JuiceFoodData::getIconPath("nothing_here"), (Paths{"ui/decorate/no.png"}));
}

TEST_F(JuiceFoodDataTest, TheListsKeepTheirNodesAliveAndHandOutCopiesWithTheirOwnReferences) {
  eng::Ptr<eng::Node> straw(eng::Node::create());
  eng::Ptr<eng::Node> cup(eng::Node::create());
  // The baseline is taken while the local pointer already holds the node, so every later
  // difference comes from the lists or their copies.
  const unsigned base = straw->referenceCount();

  JuiceFoodData::addDecoration("straw", straw.get());
  JuiceFoodData::addDecoration("straw", cup.get());
  JuiceFoodData::addDecoration("cup", cup.get());
  JuiceFoodData::addDecoration("cup", nullptr);  // nothing to keep
  EXPECT_EQ(straw->referenceCount(), base + 1);
  // The cup sits in two lists and each holds its own reference, hence two above the baseline.
  EXPECT_EQ(cup->referenceCount(), base + 2);
  {
    // The inner scope ends the copy's life before the next count. While it lives, the straw is
    // held by both the stored list and the copy, giving base + 2.
    JuiceFoodData::NodeList copy = JuiceFoodData::getDecoration("straw");
    ASSERT_EQ(copy.size(), 2u);
    EXPECT_EQ(copy[0].get(), straw.get());  // in the order added
    EXPECT_EQ(straw->referenceCount(), base + 2);
  }
  EXPECT_EQ(straw->referenceCount(), base + 1);  // dropping the copy gave its reference back
  // One entry, not two, shows that the null node added above was dropped rather than stored.
  EXPECT_EQ(JuiceFoodData::getDecoration("cup").size(), 1u);

  EXPECT_TRUE(JuiceFoodData::getDecoration("candy").empty());
  JuiceFoodData::eraseDecoration("candy");  // absent: nothing happens
  EXPECT_EQ(cup->referenceCount(), base + 2);

  // Erasing a list releases everything in it: the straw returns to its baseline, while the cup
  // loses one reference and keeps the one from its own list.
  JuiceFoodData::eraseDecoration("straw");
  EXPECT_TRUE(JuiceFoodData::getDecoration("straw").empty());
  EXPECT_EQ(straw->referenceCount(), base);
  EXPECT_EQ(cup->referenceCount(), base + 1);

  // Clearing also empties the static map, so no node from this test stays held after it ends.
  JuiceFoodData::clearDecoration();
  EXPECT_TRUE(JuiceFoodData::decorations.empty());
  EXPECT_EQ(cup->referenceCount(), base);
}

}  // namespace
