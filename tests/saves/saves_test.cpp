// What the game saves and reads back, on disks and folders that do not behave: the dish just
// made is what is shown, sharing removes only its own old pictures, file addresses stay exact.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "AblumLayer.h"
#include "BaseHomeLayer.h"
#include "base/ptr.h"
#include "built_game_files.h"
#include "game_world.h"
#include "platform/file_utils.h"
#include "render/render_target.h"
#include "render/sprite.h"
#include "render/texture_cache.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

eng::Ptr<eng::RenderTarget> picture(int size, float r, float g, float b) {
  eng::Ptr<eng::RenderTarget> target(eng::RenderTarget::create(size, size));
  target->beginWithClear(r, g, b, 1);
  target->end();
  return target;
}

// Whether a file or link is still there (a link is looked at, not followed).
bool present(const std::string& path) {
  std::error_code ec;
  return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
}

void age(const std::string& path, int seconds) {
  struct timespec times[2];
  times[0].tv_sec = times[1].tv_sec = ::time(nullptr) - seconds;
  times[0].tv_nsec = times[1].tv_nsec = 0;
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// A full disk, a read-only folder: the save fails, and an earlier run's picture is on disk.
TEST(SavedPicture, TheDishJustMadeIsShownWhetherItsFileCouldBeWrittenOrNot) {
  BuiltGameFiles files;
  eng::FileUtils& fu = eng::FileUtils::get();
  const std::string path = fu.getWritablePath() + "Sandwich.png";
  ASSERT_TRUE(picture(4, 1, 0, 0)->saveToFile("Sandwich.png"));  // an earlier sandwich, red
  eng::TextureCache::get().clear();                              // ... of an earlier run
  const std::string old = TempDir::read(path);
  for (bool writable : {false, true}) {
    SCOPED_TRACE(writable ? "written" : "not written");
    eng::TextureCache::get().removeByKey(path);  // what the screens do before saving
    eng::Ptr<eng::RenderTarget> made = picture(8, 0, writable ? 1 : 0, writable ? 0 : 1);
    if (!writable) fu.simulateCrashDuringNextWrite(0);
    EXPECT_EQ(made->saveToFile("Sandwich.png"), writable);
    if (!writable) {
      EXPECT_EQ(TempDir::read(path), old) << "the failed write left the old file";
    }
    eng::TextureCache::get().removeUnused();  // a new screen comes in
    eng::Sprite* shown = eng::Sprite::create(path);
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->getTexture()->width(), 8) << "the old sandwich is shown";
    EXPECT_EQ(shown->getTexture()->image().pixel(3, 3), made->newImage().pixel(3, 3));
  }
  eng::TextureCache::get().clear();
}

class ShareTest : public world::GameWorldTest {
 protected:
  void SetUp() override {
    if (BuiltGameFiles::gameFolder().empty()) GTEST_SKIP() << "needs the built resources";
    files_.emplace();
    eng::FileUtils::get().setCachePath(cache_.path());
    folder_ = cache_.path() + "shareCache/share/";
    fs::create_directories(folder_);
  }
  std::string share() {
    eng::Ptr<AblumLayer> album(AblumLayer::create());
    return album ? album->newSharePath() : "";
  }
  std::optional<BuiltGameFiles> files_;
  TempDir cache_, elsewhere_;
  std::string folder_;
};

TEST_F(ShareTest, LeavesThePicturesOfRecentSharesAndEveryFileItDidNotMake) {
  struct Case {
    const char* name;
    int ageSeconds;
    bool stays;
    const char* kind;  // "file", "link" (to a picture elsewhere), "folder"
  } cases[] = {
      {"1000.png", 7200, false, "file"},  // an old share of ours: gone
      {"2000.png", 60, true, "file"},     // the last minute's: a mail may still be sending it
      {"notes.txt", 7200, true, "file"},  // not ours
      {"abc.png", 7200, true, "file"},   {"3000.png", 7200, true, "link"}, {"4000.png", 7200, true, "folder"},
  };
  const std::string target = elsewhere_.write("kept.png", "someone's picture");
  for (const Case& c : cases) {
    std::string path = folder_ + c.name;
    if (std::string(c.kind) == "file") std::ofstream(path) << "picture";
    if (std::string(c.kind) == "link") fs::create_symlink(target, path);
    if (std::string(c.kind) == "folder") fs::create_directory(path);
    age(path, c.ageSeconds);
  }
  std::string path = share();
  ASSERT_EQ(path.rfind(folder_, 0), 0u) << path;
  for (const Case& c : cases) EXPECT_EQ(present(folder_ + c.name), c.stays) << c.name;
  EXPECT_TRUE(present(target));
}

TEST_F(ShareTest, NothingIsRemovedThroughALink) {
  // Either folder on the way swapped for a link to someone else's folder of pictures.
  const std::string theirs[] = {elsewhere_.write("5000.png", "theirs"),
                                elsewhere_.write("share/6000.png", "theirs")};
  for (const std::string& picture : theirs) age(picture, 7200);
  for (const char* linked : {"shareCache/share", "shareCache"}) {
    SCOPED_TRACE(linked);
    fs::remove_all(cache_.path() + "shareCache");
    fs::create_directories(cache_.path() + "shareCache");
    fs::remove_all(cache_.path() + linked);
    fs::create_directory_symlink(elsewhere_.path(), cache_.path() + linked);
    share();
    for (const std::string& picture : theirs) EXPECT_TRUE(present(picture)) << picture;
  }
}

// The privacy page's address: the install path as it is, whatever it holds.
TEST(PrivacyPage, AnInstallPathWithHashPercentOrSpaceOpensThatPage) {
  TempDir root;
  const std::string install = root.path() + "Games #1/100% fun/";
  fs::create_directories(install + "privacy");
  std::ofstream(install + "privacy/page.html") << "<p>privacy</p>";
  BuiltGameFiles files("");
  eng::FileUtils::get().setSearchPaths({install});
  std::string address = BaseHomeLayer::privacyAddress("privacy/page.html");
  EXPECT_EQ(address, "file://" + root.path() + "Games%20%231/100%25%20fun/privacy/page.html");
}

}  // namespace
