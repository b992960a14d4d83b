#pragma once
// Points the file utilities at the built game (its scene and picture folders behind a scratch
// resource root, so a test can lay its own files over them) with a scratch writable folder, and
// puts the earlier folders back when it goes.
#include <string>
#include <vector>

#include "platform/file_utils.h"
#include "temp_dir.h"

class BuiltGameFiles {
 public:
  // `game` is the built resources folder ($ZORVIK_RESOURCES).
  explicit BuiltGameFiles(const std::string& game) {
    eng::FileUtils& files = eng::FileUtils::get();
    savedRoot_ = files.getResourceRoot();
    savedPaths_ = files.getSearchPaths();
    savedWritable_ = files.getWritablePath();
    files.setResourceRoot(dir_.path());
    files.setSearchPaths({"studio/", "android/", game + "/studio/", game + "/android/"});
    files.setWritablePath(dir_.path() + "writable/");
  }
  ~BuiltGameFiles() {
    eng::FileUtils& files = eng::FileUtils::get();
    files.setResourceRoot(savedRoot_);
    files.setSearchPaths(savedPaths_);
    files.setWritablePath(savedWritable_);
  }
  BuiltGameFiles(const BuiltGameFiles&) = delete;
  BuiltGameFiles& operator=(const BuiltGameFiles&) = delete;

  const TempDir& dir() const { return dir_; }

 private:
  TempDir dir_;
  std::string savedRoot_, savedWritable_;
  std::vector<std::string> savedPaths_;
};
