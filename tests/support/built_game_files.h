#pragma once
// Points the file utilities at the built game (its scene and picture folders behind a scratch
// resource root, so a test can lay its own files over them) with a scratch writable folder, and
// puts the earlier folders back when it goes. A fixture holds one for the whole test:
//
//   BuiltGameFiles files_;  // scratch first, then the built game when $ZORVIK_RESOURCES is set
//
// or, where the test needs the game and skips without it, a std::optional emplaced in SetUp.
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/file_utils.h"
#include "temp_dir.h"

class BuiltGameFiles {
 public:
  // The built resources folder ($ZORVIK_RESOURCES), or "" when the tests run without it.
  static std::string gameFolder() {
    const char* game = std::getenv("ZORVIK_RESOURCES");
    return game ? game : "";
  }

  // `game` is the built resources folder; without one only the scratch folders are searched.
  explicit BuiltGameFiles(const std::string& game = gameFolder()) {
    eng::FileUtils& files = eng::FileUtils::get();
    savedRoot_ = files.getResourceRoot();
    savedPaths_ = files.getSearchPaths();
    savedWritable_ = files.getWritablePath();
    std::vector<std::string> paths = {"studio/", "android/"};
    if (!game.empty()) {
      paths.push_back(game + "/studio/");
      paths.push_back(game + "/android/");
    }
    files.setResourceRoot(dir_.path());
    files.setSearchPaths(paths);
    files.setWritablePath(writable());
    files.getWritablePath();  // made now, so a test can leave a saved picture there first
  }
  ~BuiltGameFiles() {
    eng::FileUtils& files = eng::FileUtils::get();
    files.setResourceRoot(savedRoot_);
    files.setSearchPaths(savedPaths_);
    files.setWritablePath(savedWritable_);
  }
  BuiltGameFiles(const BuiltGameFiles&) = delete;
  BuiltGameFiles& operator=(const BuiltGameFiles&) = delete;

  // The scratch resource root: "studio/..." and "android/..." in it are found before the game's.
  const TempDir& dir() const { return dir_; }
  // The scratch writable folder (under dir(), ending in '/').
  std::string writable() const { return dir_.path() + "writable/"; }

 private:
  TempDir dir_;
  std::string savedRoot_, savedWritable_;
  std::vector<std::string> savedPaths_;
};
