/*
 * Pins the exact text of trace lines: a leading word for the kind, then the values split by single
 * spaces.
 */
#include "trace.h"

#include <gtest/gtest.h>

// Global and with a body on purpose: typeid needs a complete class, and inside the namespaces
// below the demangled name would carry their prefix.
class HomeLayer {};

namespace host {
namespace {

TEST(Trace, LinesHaveTheirFixedForm) {
  EXPECT_EQ(screenLine(demangle(typeid(HomeLayer).name())), "screen HomeLayer");
  EXPECT_EQ(soundLine("sound/bg/music3 2.mp3"), "sound sound/bg/music3 2.mp3");
  EXPECT_EQ(musicLine("sound/bg/music5.mp3"), "music sound/bg/music5.mp3");
  EXPECT_EQ(hostCallLine("setAutoShow", {int32_t(8), false}), "host setAutoShow 8 false");
  EXPECT_EQ(hostCallLine("cacheMoreGame", {}), "host cacheMoreGame");
  EXPECT_EQ(logLine(eng::LogLevel::Error, "AdsManagerJni::preLoadAds() failed!"),
            "log error AdsManagerJni::preLoadAds() failed!");
}

TEST(Trace, ALogMessageStaysOnOneLine) {
  EXPECT_EQ(logLine(eng::LogLevel::Warning, "two\nlines\r\n"), "log warning two lines");
}

TEST(Trace, DemangleLeavesUnknownNamesAsTheyAre) {
  EXPECT_EQ(demangle("not a mangled name"), "not a mangled name");
}

}  // namespace
}  // namespace host
