/*
 * Exercises file lookup, reading, atomic writing, clean-up and the choice of data and cache
 * folders against real files in a temporary directory. The fixture points the shared FileUtils at
 * that directory with two search folders, and each test then adds files, links or pipes and checks
 * what is found or refused. Because FileUtils, the environment, the umask and the working
 * directory belong to the whole process, tests that change the last three put them back. The final
 * test also goes through Storage, to show that a folder that is refused is neither read nor
 * written.
 */
#include "platform/file_utils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "engine_world.h"
#include "platform/storage.h"
#include "temp_dir.h"

using eng::FileUtils;

namespace {

// Sets (nullptr: unsets) an environment variable for the length of a test.
class ScopedEnv {
 public:
  // The name is kept as a pointer, so it must outlive the object; the tests pass literals. The old
  // value is copied before the change, since setenv may invalidate what getenv returned.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  // An empty optional means the variable was not set, which is different from set but empty, so it
  // is unset again rather than restored as an empty string.
  ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class FileUtilsTest : public world::EngineWorldTest {
 protected:
  void SetUp() override {
    fu.setResourceRoot(res.path());
    // One folder is given with a trailing slash and one without; lookups must join both correctly.
    // The order matters, as both.png exists in each of them.
    fu.setSearchPaths({"studio/", "android"});
    res.write("studio/a.csb", "scene");
    res.write("studio/both.png", "from studio");
    res.write("android/both.png", "from android");
    res.write("android/PNG/x.png", "x");
    res.write("android/PNG/y.png", "y");
    res.write("studio/PNG/z.png", "z");
    res.write("top.txt", "at the root");
  }
  FileUtils& fu = FileUtils::get();
  TempDir res;
};

TEST_F(FileUtilsTest, ResolvesThroughSearchPathsInOrder) {
  EXPECT_EQ(fu.fullPathForFilename("both.png"), res.path() + "studio/both.png");
  // The first search folder also has a PNG folder, but without x.png, so the lookup must go on to
  // the next one instead of stopping at the matching folder.
  EXPECT_EQ(fu.fullPathForFilename("PNG/x.png"), res.path() + "android/PNG/x.png");
  EXPECT_EQ(fu.fullPathForFilename("top.txt"), res.path() + "top.txt");  // the root comes last
  EXPECT_EQ(fu.fullPathForFilename("missing.png"), "");
  EXPECT_EQ(fu.fullPathForFilename(""), "");
  EXPECT_EQ(fu.fullPathForFilename(res.path() + "top.txt"), res.path() + "top.txt");
  EXPECT_EQ(fu.fullPathForFilename(res.path() + "nope.txt"), "");
  EXPECT_TRUE(fu.isDirectoryExist("PNG"));
  EXPECT_FALSE(fu.isFileExist("PNG"));
  EXPECT_FALSE(fu.isDirectoryExist("a.csb"));
}

TEST_F(FileUtilsTest, CacheFollowsSearchPathChangesAndNewFiles) {
  // This first lookup may be cached. The same name must give the other file after the order is
  // swapped, so changing the search paths has to drop remembered results.
  EXPECT_EQ(fu.fullPathForFilename("both.png"), res.path() + "studio/both.png");
  fu.setSearchPaths({"android/", "studio/"});
  EXPECT_EQ(fu.fullPathForFilename("both.png"), res.path() + "android/both.png");
  // A miss is not remembered: a file written later is found.
  EXPECT_FALSE(fu.isFileExist("later.png"));
  res.write("android/later.png", "l");
  EXPECT_TRUE(fu.isFileExist("later.png"));
}

TEST_F(FileUtilsTest, ReadsWholeFilesAndFailsOnMissingOnes) {
  std::string text;
  EXPECT_TRUE(fu.readText("a.csb", text));
  EXPECT_EQ(text, "scene");
  // Starts with content to show that a failed read clears the buffer instead of leaving old bytes.
  // An empty file clears it too, so only the return value tells the two apart.
  std::vector<uint8_t> bytes{1, 2, 3};
  EXPECT_FALSE(fu.readBytes("missing.bin", bytes));
  EXPECT_TRUE(bytes.empty());
  res.write("android/empty.bin", "");
  EXPECT_TRUE(fu.readBytes("empty.bin", bytes));
  EXPECT_TRUE(bytes.empty());
}

TEST_F(FileUtilsTest, ListsFilesOfAFolderAcrossSearchPaths) {
  std::filesystem::create_directories(res.path() + "android/PNG/sub");
  // The files come from two folders and are merged by name: z.png is in the folder searched first,
  // yet is listed last. The subfolder made above must not appear.
  EXPECT_EQ(fu.listFiles("PNG"), (std::vector<std::string>{"x.png", "y.png", "z.png"}));
  EXPECT_EQ(fu.listFiles("PNG/"), (std::vector<std::string>{"x.png", "y.png", "z.png"}));
  EXPECT_TRUE(fu.listFiles("nothing").empty());
}

TEST_F(FileUtilsTest, AtomicWriteReplacesWholeFileAndCreatesFolders) {
  std::string target = res.path() + "out/deep/file.txt";
  // Neither out nor deep exists yet, so the first write must create both; the second has to
  // replace the content, not add to it.
  ASSERT_TRUE(fu.writeTextAtomically(target, "first"));
  ASSERT_TRUE(fu.writeTextAtomically(target, "second"));
  EXPECT_EQ(TempDir::read(target), "second");
  // No temporary file left behind after a good write.
  EXPECT_EQ(fu.listFiles(res.path() + "out/deep"), std::vector<std::string>{"file.txt"});
}

TEST_F(FileUtilsTest, InterruptedWriteKeepsTheOldFile) {
  std::string target = res.path() + "save.txt";
  ASSERT_TRUE(fu.writeTextAtomically(target, "old complete content"));
  // The simulated crash applies to one write only. The next one fails and leaves the old content
  // whole, and the write after that succeeds, so a broken attempt does not block later ones.
  fu.simulateCrashDuringNextWrite(3);
  EXPECT_FALSE(fu.writeTextAtomically(target, "new complete content"));
  EXPECT_EQ(TempDir::read(target), "old complete content");
  ASSERT_TRUE(fu.writeTextAtomically(target, "new complete content"));
  EXPECT_EQ(TempDir::read(target), "new complete content");
}

TEST_F(FileUtilsTest, WritablePathDefaultsToDataHomeAndCanBeOverridden) {
  fu.setWritablePath(res.path() + "data");
  // The folder was given without a slash and comes back with one, so callers can append a file
  // name directly. It is also created when it is set.
  EXPECT_EQ(fu.getWritablePath(), res.path() + "data/");
  EXPECT_TRUE(std::filesystem::is_directory(res.path() + "data"));

  const char* old = std::getenv("XDG_DATA_HOME");
  // Copied into a string because the setenv below may invalidate the pointer; the pointer itself
  // then serves only to tell whether the variable was set.
  std::string saved = old ? old : "";
  ::setenv("XDG_DATA_HOME", (res.path() + "xdg").c_str(), 1);
  fu.setWritablePath("");
  EXPECT_EQ(fu.getWritablePath(), res.path() + "xdg/zorvik/");
  if (old) {
    ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
  } else {
    ::unsetenv("XDG_DATA_HOME");
  }
}

// A relative writable folder is made absolute once: files in it are found as they are, never
// through the search paths (which would miss them, or find a resource of the same name).
TEST_F(FileUtilsTest, RelativeWritableAndResourceFoldersAreMadeAbsoluteOnce) {
  std::string saved = std::filesystem::current_path().string();
  std::filesystem::current_path(res.path());
  fu.setWritablePath("data/./sub/");
  // The working directory changes before the path is first asked for, so the right answer is
  // possible only if it was made absolute when it was set.
  std::filesystem::current_path("/");
  std::string writable = fu.getWritablePath();
  EXPECT_EQ(writable, res.path() + "data/sub/");
  // A decoy: if the relative name went through the search paths, the read below would return this
  // text instead of the saved one.
  res.write("studio/data/sub/both.png", "a resource under the same relative name");
  ASSERT_TRUE(fu.writeTextAtomically(writable + "both.png", "saved"));
  std::string text;
  ASSERT_TRUE(fu.readText(writable + "both.png", text));
  EXPECT_EQ(text, "saved");

  // The resource root as well: what a lookup finds is a path that reads as it is.
  std::filesystem::current_path(res.path() + "..");
  // The path ends in a slash, so its own filename() would be empty. Taking the parent first drops
  // the slash and leaves the directory's name, relative to the folder just entered.
  fu.setResourceRoot(std::filesystem::path(res.path()).parent_path().filename().string());
  std::filesystem::current_path("/");
  EXPECT_EQ(fu.fullPathForFilename("PNG/x.png"), res.path() + "android/PNG/x.png");
  // Later tests share this process, so the working directory must not stay at the root of the file
  // system.
  std::filesystem::current_path(saved);
}

// Whatever the umask allows, nothing made is writable by others; the umask may take more away.
TEST_F(FileUtilsTest, FoldersAre0755AndFiles0644UnderTheUmask) {
  using std::filesystem::perms;
  // The umask only takes bits away: 0755 without 077 is 0700 and 0644 without 077 is 0600. With a
  // umask of 0 nothing is taken away, so that row shows the modes the code itself asks for.
  struct Case {
    mode_t umask;
    perms folder, file;
  } cases[] = {
      {0, perms(0755), perms(0644)}, {022, perms(0755), perms(0644)}, {077, perms(0700), perms(0600)}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.umask);
    // A separate tree per row, since folders left from an earlier row would keep their old
    // permissions. The number is written in decimal, so 022 gives u18.
    std::string top = res.path() + "u" + std::to_string(c.umask);
    mode_t saved = ::umask(c.umask);
    bool made = fu.createDirectory(top + "/a/b");
    bool written = fu.writeTextAtomically(top + "/c/d/file.png", "x");
    // A umask can be read only by setting another one, so this call both restores the old value
    // and returns the one in force during the writes. It comes before the assertions, which could
    // leave the test early.
    mode_t during = ::umask(saved);
    EXPECT_EQ(during, c.umask) << "the umask is left alone";
    ASSERT_TRUE(made);
    ASSERT_TRUE(written);
    for (const char* folder : {"", "/a", "/a/b", "/c", "/c/d"})
      EXPECT_EQ(std::filesystem::status(top + folder).permissions() & perms::all, c.folder) << folder;
    EXPECT_EQ(std::filesystem::status(top + "/c/d/file.png").permissions() & perms::all, c.file);
  }
}

TEST_F(FileUtilsTest, LeftoverTemporariesOfWritersThatAreGoneAreRemoved) {
  // A process that has ended: its number names no live writer.
  pid_t gone = ::fork();
  // The child leaves through _exit so it does not run the test program's exit handlers. The parent
  // then waits for it, because an ended process that nobody has collected still holds its number.
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  // Three kinds of writer: one that has ended, this process, and the parent process, which stands
  // for another program that is still running.
  std::string dead = std::to_string(gone), self = std::to_string(::getpid()),
              live = std::to_string(::getppid());
  // A leftover goes only if its name, its depth and its writer all allow it. The share picture
  // three folders down is removed, while the one four folders down stays even though its writer is
  // gone.
  struct Case {
    std::string name;
    bool removed;
  } cases[] = {
      {"storage.json.tmp-" + dead + "-0", true},    // a killed save
      {"sub/Salad.png.tmp-" + dead + "-12", true},  // in a subfolder
      {"storage.json.tmp-" + self + "-3", true},    // this process has no write running at start
      {"storage.json.tmp-Ab3xYz", true},            // the kind older builds left
      {"cache/shareCache/share/1.png.tmp-Ab3xYz", true},
      {"a/b/c/d/Salad.png.tmp-" + dead + "-2", false},  // deeper than the game writes
      {"notes.txt.tmp-Ab3xYz", false},                  // not a kind of file the game writes
      {"storage.json.tmp-" + live + "-1", false},       // a save still running in another process
      {"storage.json", false},
      {"notes.tmp-file.txt", false},
      {".tmp-" + dead + "-1", false},
      {"x.tmp-abc", false},
      {"x.tmp-" + dead + "-", false},
  };
  for (auto& c : cases) res.write("w/" + c.name, "x");
  // The link's own name looks like the leftover of an ended writer, so only its being a link keeps
  // it. It points at the file of the live writer, which must survive as well.
  std::filesystem::create_symlink(res.path() + "w/storage.json.tmp-" + live + "-1",
                                  res.path() + "w/link.tmp-" + dead + "-5");
  // Five rows are marked as removed; the same number here shows that neither the link nor a kept
  // file was counted.
  EXPECT_EQ(fu.removeLeftoverTemporaries(res.path() + "w"), 5);
  for (auto& c : cases) EXPECT_EQ(std::filesystem::exists(res.path() + "w/" + c.name), !c.removed) << c.name;
  EXPECT_TRUE(std::filesystem::is_symlink(res.path() + "w/link.tmp-" + dead + "-5")) << "links are not ours";
  EXPECT_EQ(fu.removeLeftoverTemporaries(res.path() + "missing"), 0);
}

TEST_F(FileUtilsTest, CacheFollowsTheWritableFolderOrTheUsersCacheHome) {
  const char* old = std::getenv("XDG_CACHE_HOME");
  std::string saved = old ? old : "";
  ::setenv("XDG_CACHE_HOME", (res.path() + "xdg-cache").c_str(), 1);
  fu.setWritablePath("");
  EXPECT_EQ(fu.getCachePath(), res.path() + "xdg-cache/zorvik/");
  // The cache path follows the data folder until one is set explicitly. From then on the explicit
  // one wins, and an empty path clears it again so it does not carry over to later tests.
  fu.setWritablePath(res.path() + "data");
  EXPECT_EQ(fu.getCachePath(), res.path() + "data/cache/") << "a chosen data folder keeps its cache too";
  fu.setCachePath(res.path() + "elsewhere");
  EXPECT_EQ(fu.getCachePath(), res.path() + "elsewhere/");
  EXPECT_TRUE(std::filesystem::is_directory(res.path() + "elsewhere"));
  fu.setCachePath("");
  if (old) {
    ::setenv("XDG_CACHE_HOME", saved.c_str(), 1);
  } else {
    ::unsetenv("XDG_CACHE_HOME");
  }
}

// A pipe where a picture, a scene or music should be would block an open for good.
TEST_F(FileUtilsTest, PipesInPlaceOfFilesAreRefusedWithoutWaiting) {
  const std::string pipe = res.path() + "android/PNG/pipe.png";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  // Opening a pipe for reading normally waits until someone opens it for writing, and nobody does
  // here. A lookup or read that tried would hang the test rather than fail it.
  EXPECT_EQ(fu.fullPathForFilename("PNG/pipe.png"), "");
  EXPECT_FALSE(fu.isFileExist(pipe));
  std::vector<uint8_t> bytes;
  EXPECT_FALSE(fu.readBytes(pipe, bytes));
  std::string text;
  int why = 0;
  EXPECT_FALSE(FileUtils::readRegularFile(pipe, text, why));
  // The reason comes back as an error number, so a caller can tell a refused kind of file from one
  // that is not there.
  EXPECT_EQ(why, EINVAL);
  EXPECT_EQ(fu.listFiles("PNG"), (std::vector<std::string>{"x.png", "y.png", "z.png"}));
}

// Without HOME the game must not fall back on a folder everyone can write, where another user
// could have left a store that turns the grown-ups' question off.
TEST_F(FileUtilsTest, WithoutAHomeNothingIsReadFromOrWrittenToASharedFolder) {
  std::filesystem::create_directories(res.path() + "tmp");
  // Clears every variable that could name a data folder and moves the temporary folder into the
  // test's own directory, so neither the real home nor the real temporary folder is touched.
  ScopedEnv home("HOME", nullptr), data("XDG_DATA_HOME", nullptr),
      temporary("TMPDIR", (res.path() + "tmp").c_str());
  fu.setWritablePath("");
  fu.setHomeLookup([this] { return res.path() + "home"; });
  EXPECT_EQ(fu.getWritablePath(), res.path() + "home/.local/share/zorvik/") << "the user database's home";

  fu.setHomeLookup([] { return std::string(); });
  const std::string own = res.path() + "tmp/zorvik-data-" + std::to_string(::getuid());
  EXPECT_EQ(fu.getWritablePath(), own + "/") << "no home at all: a private folder of our own";
  struct stat st {};
  // lstat looks at the entry itself; stat would follow a link and report the folder behind it. The
  // mode must give access to the owner alone.
  ASSERT_EQ(::lstat(own.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  std::string other = res.path() + "other/";
  // Each row puts something different at the private folder's name, and each must be refused for
  // its own reason. The last has owner-only permissions, so ownership alone decides; giving a
  // folder to another user normally needs root, so that row is skipped otherwise.
  struct Case {
    const char* what;
    std::function<std::string()> make;  // returns where the planted store goes
    bool needsRoot;
  } cases[] = {
      {"open to others",
       [&] {
         std::filesystem::create_directory(own);
         // Set explicitly, because the umask would normally remove some of the access that this
         // row depends on.
         std::filesystem::permissions(own, std::filesystem::perms::all);
         return own + "/";
       },
       false},
      {"a link to another folder",
       [&] {
         std::filesystem::create_directories(other);
         std::filesystem::create_directory_symlink(other, own);
         return std::string(other);
       },
       false},
      {"another user's",
       [&] {
         std::filesystem::create_directory(own);
         std::filesystem::permissions(own, std::filesystem::perms::owner_all);
         EXPECT_EQ(::chown(own.c_str(), 4242, 4242), 0);
         return own + "/";
       },
       true},
  };
  eng::Storage& store = eng::Storage::get();
  const std::string planted = R"({"parental_gate": "false"})";
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsRoot && ::geteuid() != 0) continue;
    // For a link this removes the link and not the folder it points to, so the next row starts
    // with the name free.
    std::filesystem::remove_all(own);
    std::string at = c.make();
    // The temporary stream is closed at the end of this statement, so the whole store is on disk
    // before the reload looks for it.
    std::ofstream(at + "storage.json") << planted;
    EXPECT_EQ(fu.getWritablePath(), "");
    store.reload();
    // The planted store says false and the default is true, so a result of true shows that the
    // default was used.
    EXPECT_TRUE(store.getBool("parental_gate", true)) << "the planted store was read";
    store.setBool("parental_gate", true);
    // With no writable folder the flush has to report failure. The checks after it show that the
    // planted file is unchanged and that not even a temporary file was put beside it.
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(TempDir::read(at + "storage.json"), planted);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(at), {}), 1) << "something was written there";
  }
  // FileUtils and Storage outlive this test, so the replaced home lookup is cleared and the store
  // is loaded again.
  fu.setHomeLookup({});
  store.reload();
}

}  // namespace
