#include "platform/storage.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/log.h"
#include "platform/file_utils.h"
#include "temp_dir.h"

using eng::FileUtils;
using eng::Storage;

namespace {

class StorageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FileUtils::get().setWritablePath(dir.path());
    store.reload();
    eng::setLogSink([this](eng::LogLevel, const std::string& text) { logs.push_back(text); });
  }
  void TearDown() override {
    eng::setLogSink({});
    FileUtils::get().setWritablePath("");
    store.reload();
  }
  Storage& store = Storage::get();
  TempDir dir;
  std::vector<std::string> logs;
};

TEST_F(StorageTest, ValuesSurviveFlushAndReload) {
  EXPECT_FLOAT_EQ(store.getFloat("game_music", 0.8f), 0.8f);  // first run: defaults, no log
  EXPECT_TRUE(logs.empty());
  store.setFloat("game_music", 0.35f);
  store.setInt("count", -42);
  store.setBool("seen", true);
  store.setString("name", "Z\"o\nrvik");
  ASSERT_TRUE(store.flush());
  EXPECT_EQ(store.filePath(), dir.path() + "storage.json");

  store.reload();
  EXPECT_EQ(store.getFloat("game_music", 1), 0.35f);
  EXPECT_EQ(store.getInt("count"), -42);
  EXPECT_TRUE(store.getBool("seen"));
  EXPECT_EQ(store.getString("name"), "Z\"o\nrvik");
  EXPECT_TRUE(store.has("count"));
  store.remove("count");
  EXPECT_FALSE(store.has("count"));
  EXPECT_EQ(store.getInt("count", 7), 7);
  // A value of another type reads as the default.
  EXPECT_EQ(store.getInt("name", 5), 5);
  EXPECT_FALSE(store.getBool("name", false));
}

// Texts in the file as a hand-edited or older file may have them: what each getter makes of them.
TEST_F(StorageTest, TextsThatDoNotFitTheAskedTypeGiveTheDefault) {
  dir.write("storage.json", R"({"i": "12", "neg": "-3", "big": "99999999999", "half": "1.5",
    "f": "0.25", "exp": "1e-3", "word": "abc", "t": "true", "one": "1", "empty": "", "num": 3})");
  store.reload();
  struct Case {
    const char* key;
    int asInt;
    float asFloat;
    bool asBool;
  } cases[] = {
      {"i", 12, 12, false},   {"neg", -3, -3, false}, {"big", -1, 1e11f, false}, {"half", -1, 1.5f, false},
      {"f", -1, 0.25f, false}, {"exp", -1, 1e-3f, false}, {"word", -1, -1, false}, {"t", -1, -1, true},
      {"one", 1, 1, false},   {"empty", -1, -1, false}, {"missing", -1, -1, false},
      {"num", -1, -1, false},  // not a text: ignored as if missing
  };
  for (auto& c : cases) {
    EXPECT_EQ(store.getInt(c.key, -1), c.asInt) << c.key;
    EXPECT_FLOAT_EQ(store.getFloat(c.key, -1), c.asFloat) << c.key;
    EXPECT_EQ(store.getBool(c.key, false), c.asBool) << c.key;
  }
  EXPECT_TRUE(logs.empty());
}

TEST_F(StorageTest, CorruptFileGivesDefaultsOneLogLineAndIsRewritten) {
  for (const char* bad : {"{\"game_music\": \"0.5\"", "[1, 2]", "\x01\x02garbage", ""}) {
    SCOPED_TRACE(bad);
    logs.clear();
    dir.write("storage.json", bad);
    store.reload();
    EXPECT_FLOAT_EQ(store.getFloat("game_music", 0.8f), 0.8f);
    EXPECT_FLOAT_EQ(store.getFloat("game_sound", 1.f), 1.f);
    EXPECT_EQ(logs.size(), 1u);
    ASSERT_TRUE(store.flush());
    store.reload();
    store.getFloat("game_music");
    EXPECT_EQ(logs.size(), 1u) << "the rewritten file reads cleanly";
  }
}

TEST_F(StorageTest, HalfWrittenTemporaryFileNeverReplacesTheStore) {
  store.setFloat("game_sound", 0.25f);
  ASSERT_TRUE(store.flush());
  std::string good = TempDir::read(store.filePath());

  // The process "dies" while writing the next version.
  store.setFloat("game_sound", 0.75f);
  FileUtils::get().simulateCrashDuringNextWrite(5);
  EXPECT_FALSE(store.flush());
  EXPECT_EQ(TempDir::read(store.filePath()), good);

  // A stale half-written temporary from an earlier crash is ignored too.
  dir.write("storage.json.tmp-abcdef", "{\"game_so");
  store.reload();
  EXPECT_EQ(store.getFloat("game_sound"), 0.25f);
  store.setFloat("game_sound", 0.5f);
  ASSERT_TRUE(store.flush());
  store.reload();
  EXPECT_EQ(store.getFloat("game_sound"), 0.5f);
}

}  // namespace
