/*
 * Checks how a list of command-line words becomes a HostOptions, or a refusal with a reason. Tests
 * of accepted input go through parsed(), which starts from a fresh HostOptions and hands the
 * filled one back. Refusals call parseOptions directly, expect false and look for part of the
 * error text. The tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "host_options.h"

namespace host {
namespace {

// A refusal is recorded as a failure here but does not stop the test: the caller still gets the
// options as far as they were filled.
HostOptions parsed(std::vector<std::string> args) {
  HostOptions o;
  std::string error;
  EXPECT_TRUE(parseOptions(args, o, error)) << error;
  return o;
}

TEST(HostOptions, DefaultsAreAPhoneWindowWithoutAdverts) {
  HostOptions o = parsed({});
  EXPECT_FALSE(o.headless);
  EXPECT_EQ(o.deviceWidth, 720);
  EXPECT_EQ(o.deviceHeight, 1280);
  EXPECT_EQ(o.ads, AdsMode::None);
  EXPECT_FALSE(o.seed.has_value());
  // The parser refuses --quit-after -1, so a negative value can come from the default alone and
  // cannot be mistaken for a time asked for.
  EXPECT_LT(o.quitAfter, 0);
  EXPECT_EQ(o.threads, 0) << "the default: the cores there are, at most 4";
}

TEST(HostOptions, ReadsEveryOption) {
  // Covers both spellings of a value, the next word (--seed 42) and the same word (--data=d), and
  // a lone "-" taken as a value and not as an option.
  HostOptions o = parsed(
      {"--headless", "--device", "768x1024",  "--resources",     "res",          "--data=d", "--seed",
       "42",         "--script", "-",         "--shots",         "out",          "--ads",    "demo",
       "--dev",      "--screen", "HomeLayer", "--physics-debug", "--quit-after", "2.5",      "--threads",
       "3"});
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.deviceWidth, 768);
  EXPECT_EQ(o.deviceHeight, 1024);
  EXPECT_EQ(o.resources, "res");
  EXPECT_EQ(o.data, "d");
  // Stops the test here if there is no seed, because reading an empty optional on the next line is
  // undefined.
  ASSERT_TRUE(o.seed.has_value());
  EXPECT_EQ(*o.seed, 42u);
  EXPECT_EQ(o.script, "-");
  EXPECT_EQ(o.shots, "out");
  EXPECT_EQ(o.ads, AdsMode::Demo);
  EXPECT_TRUE(o.dev);
  EXPECT_EQ(o.screen, "HomeLayer");
  EXPECT_TRUE(o.physicsDebug);
  EXPECT_DOUBLE_EQ(o.quitAfter, 2.5);
  EXPECT_EQ(o.threads, 3);
}

TEST(HostOptions, DeviceProfilesSetTheFrameSize) {
  // The shapes children hold, and the frames a browser page gets.
  const struct {
    const char* name;
    unsigned width, height;
  } shapes[] = {{"phone", 720, 1280},       {"tall-phone", 720, 1560},    {"tablet", 768, 1024},
                {"phone-20x9", 1080, 2400}, {"tablet-16x10", 1200, 1920}, {"tablet-pro", 1668, 2388},
                {"landscape", 1024, 768},   {"square", 1080, 1080}};
  // The counts must match, so a profile added to the host without a row above fails here.
  EXPECT_EQ(deviceProfiles().size(), std::size(shapes));
  for (const auto& shape : shapes) {
    HostOptions o = parsed({"--device", shape.name});
    EXPECT_EQ(o.deviceWidth, shape.width) << shape.name;
    EXPECT_EQ(o.deviceHeight, shape.height) << shape.name;
  }
}

TEST(HostOptions, RejectsBadOptionsWithAReason) {
  // Rows cover missing, malformed and out-of-range values: 99999999999 is beyond 32 bits, and 0
  // and 65 threads are both refused. The last two are about combinations, where each option is
  // well formed by itself.
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"--fly"}, "unknown option '--fly'"},
      {{"--device"}, "needs a value"},
      {{"--device", "720"}, "bad value '720' for --device"},
      {{"--device", "720x-5"}, "bad value"},
      {{"--device", "10x10"}, "bad value"},
      {{"--seed", "-3"}, "bad value '-3' for --seed"},
      {{"--seed", "99999999999"}, "bad value"},
      {{"--ads", "many"}, "bad value 'many' for --ads"},
      {{"--quit-after", "-1"}, "bad value"},
      {{"--quit-after", "1e308"}, "bad value"},
      {{"--threads", "0"}, "bad value '0' for --threads"},
      {{"--threads", "65"}, "bad value"},
      {{"--headless=yes"}, "unknown option"},
      {{"--script", "s.txt"}, "need --headless"},
      {{"--headless", "--script", "s", "--autoplay"}, "exclude each other"},
  };
  for (const auto& c : cases) {
    HostOptions o;
    std::string error;
    EXPECT_FALSE(parseOptions(c.args, o, error)) << c.args[0];
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

// The options a parent or a packager uses: silence for one run, the gate's setting, the version.
TEST(HostOptions, MuteGateAndVersion) {
  HostOptions o = parsed({});
  EXPECT_FALSE(o.mute);
  EXPECT_FALSE(o.parentalGate.has_value()) << "left as stored unless asked";
  EXPECT_FALSE(o.version);
  o = parsed({"--mute", "--parental-gate", "off", "--version"});
  EXPECT_TRUE(o.mute);
  // The gate has three states: not mentioned, on and off. Off is a present value that is false, so
  // presence is checked before the value.
  ASSERT_TRUE(o.parentalGate.has_value());
  EXPECT_FALSE(*o.parentalGate);
  EXPECT_TRUE(o.version);
  EXPECT_TRUE(*parsed({"--parental-gate=on"}).parentalGate);
  std::string error;
  EXPECT_FALSE(parseOptions({"--parental-gate", "no"}, o, error));
  EXPECT_NE(error.find("bad value 'no' for --parental-gate"), std::string::npos) << error;
  // rfind with position 0 can match at the very start alone, so this tests for a prefix.
  EXPECT_EQ(versionText().rfind("zorvik ", 0), 0u);
  for (const char* said : {"--mute", "--parental-gate", "--version", "pictures folder", "saves"})
    EXPECT_NE(usageText().find(said), std::string::npos) << said;
}

}  // namespace
}  // namespace host
