/*
 * Checks the text line made from a host call: its name, then the arguments separated by spaces,
 * with strings quoted and escaped and an empty value written as null.
 */
#include <gtest/gtest.h>

#include "platform/host_object.h"

using eng::HostValue;

TEST(FormatHostCall, FormatsEachKindOfArgument) {
  struct Case {
    std::vector<HostValue> args;
    std::string line;
  } cases[] = {
      {{}, "host showAds"},
      {{int32_t(3), true, false}, "host showAds 3 true false"},
      {{int64_t(-9000000000)}, "host showAds -9000000000"},
      {{std::string("a \"b\"\n")}, "host showAds \"a \\\"b\\\"\\n\""},
      {{0.5, HostValue{}}, "host showAds 0.5 null"},
  };
  for (const auto& c : cases) EXPECT_EQ(eng::formatHostCall("showAds", c.args), c.line);
}
