#include "platform/file_utils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "temp_dir.h"

using eng::FileUtils;

namespace {

class FileUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fu.setResourceRoot(res.path());
    fu.setSearchPaths({"studio/", "android"});
    res.write("studio/a.csb", "scene");
    res.write("studio/both.png", "from studio");
    res.write("android/both.png", "from android");
    res.write("android/PNG/x.png", "x");
    res.write("android/PNG/y.png", "y");
    res.write("studio/PNG/z.png", "z");
    res.write("top.txt", "at the root");
  }
  void TearDown() override {
    fu.setSearchPaths({});
    fu.setResourceRoot("");
    fu.setWritablePath("");
  }
  FileUtils& fu = FileUtils::get();
  TempDir res;
};

TEST_F(FileUtilsTest, ResolvesThroughSearchPathsInOrder) {
  EXPECT_EQ(fu.fullPathForFilename("both.png"), res.path() + "studio/both.png");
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
  std::vector<uint8_t> bytes{1, 2, 3};
  EXPECT_FALSE(fu.readBytes("missing.bin", bytes));
  EXPECT_TRUE(bytes.empty());
  res.write("android/empty.bin", "");
  EXPECT_TRUE(fu.readBytes("empty.bin", bytes));
  EXPECT_TRUE(bytes.empty());
}

TEST_F(FileUtilsTest, ListsFilesOfAFolderAcrossSearchPaths) {
  std::filesystem::create_directories(res.path() + "android/PNG/sub");
  EXPECT_EQ(fu.listFiles("PNG"), (std::vector<std::string>{"x.png", "y.png", "z.png"}));
  EXPECT_EQ(fu.listFiles("PNG/"), (std::vector<std::string>{"x.png", "y.png", "z.png"}));
  EXPECT_TRUE(fu.listFiles("nothing").empty());
}

TEST_F(FileUtilsTest, AtomicWriteReplacesWholeFileAndCreatesFolders) {
  std::string target = res.path() + "out/deep/file.txt";
  ASSERT_TRUE(fu.writeTextAtomically(target, "first"));
  ASSERT_TRUE(fu.writeTextAtomically(target, "second"));
  EXPECT_EQ(TempDir::read(target), "second");
  // No temporary file left behind after a good write.
  EXPECT_EQ(fu.listFiles(res.path() + "out/deep"), std::vector<std::string>{"file.txt"});
}

TEST_F(FileUtilsTest, InterruptedWriteKeepsTheOldFile) {
  std::string target = res.path() + "save.txt";
  ASSERT_TRUE(fu.writeTextAtomically(target, "old complete content"));
  fu.simulateCrashDuringNextWrite(3);
  EXPECT_FALSE(fu.writeTextAtomically(target, "new complete content"));
  EXPECT_EQ(TempDir::read(target), "old complete content");
  ASSERT_TRUE(fu.writeTextAtomically(target, "new complete content"));
  EXPECT_EQ(TempDir::read(target), "new complete content");
}

TEST_F(FileUtilsTest, WritablePathDefaultsToDataHomeAndCanBeOverridden) {
  fu.setWritablePath(res.path() + "data");
  EXPECT_EQ(fu.getWritablePath(), res.path() + "data/");
  EXPECT_TRUE(std::filesystem::is_directory(res.path() + "data"));

  const char* old = std::getenv("XDG_DATA_HOME");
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

}  // namespace
