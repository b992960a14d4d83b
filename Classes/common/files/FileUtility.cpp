/*
 * Gets the writable folders from the host and the engine, and clears old share pictures. The
 * clearing walks down from the base folder one open descriptor at a time and then works relative
 * to the last one, so renaming a folder midway cannot redirect a deletion.
 */
#include "common/files/FileUtility.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <sstream>

#include "base/log.h"
#include "common/systemfunction/android/ToviSystemFunction.h"
#include "platform/file_utils.h"

namespace {
// A lone "/" is kept, as it is the root itself.
std::string withoutSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}
}  // namespace

std::string FileUtility::getStoragePath() { return withoutSlash(ToviSystemFunction().getSDCardPath()); }

std::string FileUtility::getCachePath() { return withoutSlash(eng::FileUtils::get().getCachePath()); }

bool FileUtility::createDirectory(const std::string& path) {
  return !path.empty() && eng::FileUtils::get().createDirectory(path);
}

namespace {
bool isSharePictureName(const std::string& name) {
  const std::string ext = ".png";
  // The name needs 1 to 19 digits before the extension: "123.png" passes, ".png" and "a1.png" do
  // not.
  if (name.size() <= ext.size() || name.size() > 19 + ext.size() || !name.ends_with(ext)) return false;
  return std::all_of(name.begin(), name.end() - ext.size(), [](char c) { return c >= '0' && c <= '9'; });
}
}  // namespace

int FileUtility::removeOldSharePictures(const std::string& base, const std::string& relative,
                                        int keepSeconds) {
  int fd = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  std::istringstream parts(relative);
  // Each part is opened relative to its parent, which is then closed. A failed open leaves fd at
  // -1 and ends the loop.
  for (std::string part; fd >= 0 && std::getline(parts, part, '/');) {
    if (part.empty()) continue;
    // O_NOFOLLOW: a folder swapped for a link leads nowhere, so nothing it points to is touched.
    int next = ::openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    ::close(fd);
    fd = next;
  }
  if (fd < 0) {
    ENG_LOGW("share pictures in %s/%s are left alone: not a folder of our own", base.c_str(),
             relative.c_str());
    return 0;
  }
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return 0;
  }
  // With keepSeconds 3600, a picture written 30 minutes ago stays and one from 2 hours ago goes.
  const time_t cutoff = std::time(nullptr) - keepSeconds;
  int removed = 0;
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    struct stat st {};
    // The link itself is examined, not its target, so a link fails the regular-file test below.
    if (!isSharePictureName(name) || ::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode) || st.st_uid != ::getuid() || st.st_mtime > cutoff) continue;
    // Only deletions that succeeded are counted.
    if (::unlinkat(fd, name.c_str(), 0) == 0) ++removed;
  }
  ::closedir(dir);  // closes fd too
  return removed;
}
