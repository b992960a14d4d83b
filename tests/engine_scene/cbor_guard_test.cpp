#include "scenefile/cbor_guard.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using namespace eng;

TEST(CborGuard, AcceptsWhatTheEncoderWritesAndRefusesDamage) {
  auto bytes = nlohmann::json::to_cbor(nlohmann::json::parse(R"({"a": [1, 2.5, "x", {"b": [true, null]}]})"));
  std::string why;
  EXPECT_TRUE(checkCborShape(bytes, why));
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    std::vector<uint8_t> part(bytes.begin(), bytes.begin() + long(cut));
    EXPECT_FALSE(checkCborShape(part, why)) << cut;
  }
  // Deep nesting (arrays of one array ...) is refused before decoding.
  std::vector<uint8_t> deep(100000, 0x81);
  deep.push_back(0x00);
  EXPECT_FALSE(checkCborShape(deep, why));
  EXPECT_EQ(why, "nested too deeply");
  // A length far beyond the data.
  EXPECT_FALSE(checkCborShape({0x9b, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}, why));
}
