#include "platform/storage.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "base/log.h"
#include "engine_world.h"
#include "platform/file_utils.h"
#include "temp_dir.h"

using eng::FileUtils;
using eng::Storage;

namespace {

class StorageTest : public world::EngineWorldTest {
 protected:
  void SetUp() override {
    FileUtils::get().setWritablePath(dir.path());
    eng::setLogSink([this](eng::LogLevel, const std::string& text) { logs.push_back(text); });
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
      {"i", 12, 12, false},       {"neg", -3, -3, false},
      {"big", -1, 1e11f, false},  {"half", -1, 1.5f, false},
      {"f", -1, 0.25f, false},    {"exp", -1, 1e-3f, false},
      {"word", -1, -1, false},    {"t", -1, -1, true},
      {"one", 1, 1, false},       {"empty", -1, -1, false},
      {"missing", -1, -1, false}, {"num", -1, -1, false},  // not a text: ignored as if missing
  };
  for (auto& c : cases) {
    EXPECT_EQ(store.getInt(c.key, -1), c.asInt) << c.key;
    EXPECT_FLOAT_EQ(store.getFloat(c.key, -1), c.asFloat) << c.key;
    EXPECT_EQ(store.getBool(c.key, false), c.asBool) << c.key;
  }
  EXPECT_TRUE(logs.empty());
}

TEST_F(StorageTest, CorruptFileGivesDefaultsOneLogLineAndIsKeptAsideBeforeTheNextWrite) {
  for (const char* bad : {"{\"game_music\": \"0.5\"", "[1, 2]", "\x01\x02garbage", ""}) {
    SCOPED_TRACE(bad);
    logs.clear();
    std::filesystem::remove(store.filePath() + ".corrupt");
    dir.write("storage.json", bad);
    store.reload();
    EXPECT_FLOAT_EQ(store.getFloat("game_music", 0.8f), 0.8f);
    EXPECT_FLOAT_EQ(store.getFloat("game_sound", 1.f), 1.f);
    EXPECT_EQ(logs.size(), 1u);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(TempDir::read(store.filePath()), bad) << "nothing changed: nothing written";
    store.setFloat("game_sound", 0.5f);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(TempDir::read(store.filePath() + ".corrupt"), bad);
    store.reload();
    EXPECT_FLOAT_EQ(store.getFloat("game_sound"), 0.5f);
    EXPECT_EQ(logs.size(), 1u) << "the rewritten file reads cleanly";
  }
}

// A store that exists but cannot be read is the player's data all the same: never written over.
TEST_F(StorageTest, UnreadableFileGivesDefaultsAndIsLeftAsItWas) {
  struct Case {
    const char* what;
    std::function<void(const std::string& path)> make;
    bool asRoot;  // whether the case can be made as the super-user, who reads every file
  } cases[] = {
      {"a folder", [](const std::string& p) { std::filesystem::create_directory(p); }, true},
      {"a pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, true},
      {"a read error", [](const std::string& p) { std::filesystem::create_symlink("/proc/self/mem", p); },
       true},
      {"no permission",
       [](const std::string& p) {
         std::ofstream(p) << R"({"game_music": "0.25"})";
         std::filesystem::permissions(p, std::filesystem::perms::none);
       },
       false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.asRoot && ::geteuid() == 0) continue;
    std::string path = store.filePath();
    std::filesystem::remove_all(path);
    c.make(path);
    auto before = std::filesystem::symlink_status(path);
    logs.clear();
    store.reload();
    EXPECT_FLOAT_EQ(store.getFloat("game_music", 0.8f), 0.8f);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("cannot be read"), std::string::npos) << logs[0];
    store.setFloat("game_music", 0.4f);
    EXPECT_FLOAT_EQ(store.getFloat("game_music"), 0.4f) << "the run goes on with its values in memory";
    EXPECT_FALSE(store.flush());
    auto after = std::filesystem::symlink_status(path);
    EXPECT_EQ(after.type(), before.type());
    EXPECT_EQ(after.permissions(), before.permissions());
    EXPECT_FALSE(std::filesystem::exists(path + ".corrupt"));
    std::error_code ec;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(path);
  }
}

TEST_F(StorageTest, OnlyAChangedValueWritesTheFile) {
  store.getFloat("game_music", 0.8f);
  ASSERT_TRUE(store.flush());
  EXPECT_FALSE(std::filesystem::exists(store.filePath()))
      << "a first run that changed nothing writes nothing";

  const std::string handWritten = R"({"game_music":"0.25","seen":"true"})";
  dir.write("storage.json", handWritten);
  store.reload();
  store.setFloat("game_music", 0.25f);
  store.setBool("seen", true);
  store.remove("missing");
  ASSERT_TRUE(store.flush());
  EXPECT_EQ(TempDir::read(store.filePath()), handWritten) << "the same values again are no change";
  store.remove("seen");
  ASSERT_TRUE(store.flush());
  store.reload();
  EXPECT_FALSE(store.has("seen"));
  EXPECT_FLOAT_EQ(store.getFloat("game_music"), 0.25f);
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

// What another program (or an older or newer game) put in the file is kept exactly as it was:
// numbers of any size, booleans, objects and arrays, and texts the game never asks for.
TEST_F(StorageTest, ValuesTheGameDoesNotUseComeBackByteForByte) {
  const char* kept[][2] = {
      {"huge", "1e400"},
      {"long", "123456789012345678901234567890"},
      {"tiny", "-2.5E-700"},
      {"flag", "true"},
      {"none", "null"},
      {"nested", "{\"x\": [1, 2.5, {\"y\" : null}], \"e\":{}}"},
      {"list", "[ \"s\",false ,[]]"},
      {"text", "\"caf\\u00e9 \\ud83d\\ude00\""},
  };
  std::string file = "{\"game_music\": \"0.5\"";
  for (auto& k : kept) file += std::string(",\n\t\"") + k[0] + "\":" + k[1];
  dir.write("storage.json", file + "}");
  store.reload();
  EXPECT_FLOAT_EQ(store.getFloat("game_music"), 0.5f);
  EXPECT_EQ(store.getString("text"), "caf\u00e9 \U0001F600");
  EXPECT_EQ(store.getInt("long", 7), 7) << "not a text: read as missing, but kept";
  store.setFloat("game_music", 0.25f);
  ASSERT_TRUE(store.flush());
  EXPECT_TRUE(logs.empty()) << logs[0];
  EXPECT_FALSE(std::filesystem::exists(store.filePath() + ".corrupt"));
  std::string written = TempDir::read(store.filePath());
  for (auto& k : kept)
    EXPECT_NE(written.find(std::string("\"") + k[0] + "\": " + k[1]), std::string::npos)
        << k[0] << " in " << written;
  store.reload();
  EXPECT_FLOAT_EQ(store.getFloat("game_music"), 0.25f);
}

// Two games on one folder: each saves only what it changed, on top of what the other saved.
TEST_F(StorageTest, TwoGamesTogglingSettingsOnOneFolderLoseNoChange) {
  constexpr int kToggles = 300;
  auto game = [this](const std::string& key) {
    eng::setLogSink([](eng::LogLevel, const std::string&) {});
    store.reload();
    store.getFloat("game_sound", 1);  // read once at start, as the game does
    for (int n = 0; n < kToggles; ++n) {
      // This game's last change must still be in the file, whatever the other one saved since.
      std::string disk = TempDir::read(store.filePath());
      if (n > 0 && disk.find("\"" + key + "\": \"" + std::to_string(n - 1) + "\"") == std::string::npos)
        ::_exit(3);
      store.setInt(key, n);
      if (!store.flush()) ::_exit(4);
    }
    ::_exit(0);
  };
  pid_t a = ::fork();
  if (a == 0) game("sound_a");
  pid_t b = ::fork();
  if (b == 0) game("sound_b");
  for (pid_t child : {a, b}) {
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a change was undone (" << status << ")";
  }
  store.reload();
  EXPECT_EQ(store.getInt("sound_a"), kToggles - 1);
  EXPECT_EQ(store.getInt("sound_b"), kToggles - 1);
}

// A game already running sees what a parent set from another one, and its next save keeps it.
TEST_F(StorageTest, ARunningGameSeesAndKeepsWhatAnotherOneSaved) {
  dir.write("storage.json", R"({"parental_gate": "false", "game_sound": "1"})");
  store.reload();
  EXPECT_FALSE(store.getBool("parental_gate", true));
  ASSERT_TRUE(FileUtils::get().writeTextAtomically(store.filePath(), R"({"parental_gate": "true"})"));
  EXPECT_TRUE(store.getBool("parental_gate", false));
  store.setFloat("game_sound", 0);
  ASSERT_TRUE(store.flush());
  store.reload();
  EXPECT_TRUE(store.getBool("parental_gate", false));
  EXPECT_FLOAT_EQ(store.getFloat("game_sound", 1), 0);
}

}  // namespace

namespace {

// Kills a process that saves the store over and over, at a point of its own choosing each time,
// the way a player closes a frozen game: the store must stay whole, and what the killed saves
// left behind must be gone after the next start.
TEST_F(StorageTest, KillsDuringSavesNeverCorruptTheStoreAndTheNextStartClearsTheirLeftovers) {
  constexpr int kKills = 60;
  const std::string big(1 << 20, 'a');  // a save that takes a while to write
  int leftBehind = 0;
  std::set<std::string> versions;
  for (int kill = 0; kill < kKills; ++kill) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ready[0]);
      eng::setLogSink([](eng::LogLevel, const std::string&) {});
      for (int n = 0;; ++n) {
        store.setString("round", std::to_string(n));
        store.setString("big", big + std::to_string(n));
        char c = 0;
        if (::write(ready[1], &c, 1) != 1) ::_exit(1);
        store.flush();
      }
    }
    ::close(ready[1]);
    // Each kill lands in a later save than the one before, up to a few saves in; every other one
    // waits for that save's temporary file, so it hits the write itself.
    char c;
    for (int saves = 0; saves <= kill % 4; ++saves) ASSERT_EQ(::read(ready[0], &c, 1), 1);
    for (long polls = 0; kill % 2 == 1 && polls < 10000000; ++polls) {
      bool writing = false;
      for (auto& entry : std::filesystem::directory_iterator(dir.path()))
        writing |= entry.path().filename().string().rfind("storage.json.tmp-", 0) == 0;
      if (writing) break;
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(ready[0]);

    store.reload();
    if (std::filesystem::exists(store.filePath())) {
      EXPECT_EQ(store.getString("big").substr(0, big.size()), big) << "kill " << kill;
      EXPECT_EQ(store.getString("big").substr(big.size()), store.getString("round")) << "kill " << kill;
      versions.insert(store.getString("round"));
    }
    EXPECT_TRUE(logs.empty()) << "kill " << kill << ": " << (logs.empty() ? "" : logs[0]);
    int found = 0;
    for (auto& entry : std::filesystem::directory_iterator(dir.path()))
      found += entry.path().filename().string().rfind("storage.json.tmp-", 0) == 0;
    leftBehind += found;
    EXPECT_EQ(FileUtils::get().removeLeftoverTemporaries(dir.path()), found);
    for (auto& entry : std::filesystem::directory_iterator(dir.path()))
      EXPECT_EQ(entry.path().filename(), "storage.json") << "kill " << kill;
    logs.clear();
  }
  // The kills must have hit saves half-way, or this proves nothing.
  EXPECT_GT(leftBehind, 0);
  std::printf("%d kills: %d left a temporary file, %zu different saves found whole\n", kKills, leftBehind,
              versions.size());
}

}  // namespace
