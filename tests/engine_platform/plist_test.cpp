/*
 * Parses small property lists held in strings and checks the resulting tree of values. One test
 * walks a nested sheet through find, items and the typed getters; the others give the parser
 * malformed or extremely deep input, which it must refuse by returning false.
 */
#include "platform/plist.h"

#include <gtest/gtest.h>

using eng::PlistValue;

namespace {

// Holds cases on purpose: keys out of order, a number with spaces around it, a number given as a
// string and a key used twice.
const char* kSheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
  <key>frames</key>
  <dict>
    <key>b.png</key><dict><key>rect</key><string>{{0,0},{10,20}}</string><key>rotated</key><true/></dict>
    <key>a.png</key><dict><key>rect</key><string>{{10,0},{5,5}}</string><key>rotated</key><false/></dict>
  </dict>
  <key>sizes</key><array><integer> 64 </integer><real>0.5</real><string>7</string></array>
  <key>size</key><integer>1</integer>
  <key>size</key><integer>2</integer>
</dict>
</plist>)";

TEST(Plist, ReadsNestedValues) {
  PlistValue root;
  ASSERT_TRUE(eng::parsePlist(kSheet, root));
  ASSERT_TRUE(root.isDict());
  const PlistValue* frames = root.find("frames");
  ASSERT_TRUE(frames && frames->isDict());
  ASSERT_EQ(frames->entries().size(), 2u);
  EXPECT_EQ(frames->entries()[0].first, "a.png");  // sorted by key
  EXPECT_EQ(frames->find("b.png")->find("rect")->asString(), "{{0,0},{10,20}}");
  EXPECT_TRUE(frames->find("b.png")->find("rotated")->asBool());
  // The default passed is true, so false can only come from the file.
  EXPECT_FALSE(frames->find("a.png")->find("rotated")->asBool(true));
  const auto& sizes = root.find("sizes")->items();
  ASSERT_EQ(sizes.size(), 3u);
  EXPECT_EQ(sizes[0].type(), PlistValue::Type::Integer);
  EXPECT_EQ(sizes[0].asInt(), 64);
  EXPECT_DOUBLE_EQ(sizes[1].asDouble(), 0.5);
  // A real number read as an integer loses its fraction: 0.5 gives 0.
  EXPECT_EQ(sizes[1].asInt(), 0);
  EXPECT_EQ(sizes[2].asInt(), 7);            // numeric text reads as a number
  EXPECT_EQ(root.find("size")->asInt(), 2);  // of duplicate keys the last wins
  EXPECT_EQ(root.find("missing"), nullptr);
  EXPECT_EQ(sizes[0].find("x"), nullptr);
}

TEST(Plist, RejectsMalformedInput) {
  const char* bad[] = {
      "",
      "<plist>",
      "<plist></plist>",
      "<plist><dict><key>a</key></dict></plist>",                     // key without value
      "<plist><dict><string>x</string></dict></plist>",               // value without key
      "<plist><dict><key>a</key><key>b</key><true/></dict></plist>",  // two keys
      "<plist><integer>12x</integer></plist>",
      "<plist><real>abc</real></plist>",
      "<plist><unknown/></plist>",
  };
  for (const char* text : bad) {
    // Starts with a value, so the check for None proves that a failed parse clears the output.
    PlistValue v = PlistValue::makeBool(true);
    EXPECT_FALSE(eng::parsePlist(text, v)) << text;
    EXPECT_EQ(v.type(), PlistValue::Type::None) << text;
  }
}

TEST(Plist, RefusesAbsurdNestingWithoutCrashing) {
  std::string deep = "<plist>";
  // The tags are balanced, so the depth of 5000 is the only ground for refusing them.
  for (int i = 0; i < 5000; ++i) deep += "<array>";
  for (int i = 0; i < 5000; ++i) deep += "</array>";
  deep += "</plist>";
  PlistValue v;
  EXPECT_FALSE(eng::parsePlist(deep, v));
  std::string fine = "<array><array><array/></array></array>";
  EXPECT_TRUE(eng::parsePlist(fine, v));  // a bare top-level value without <plist> works too
  EXPECT_EQ(v.items().size(), 1u);
}

}  // namespace
