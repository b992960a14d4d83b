#include "FileUtility.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>

#include "base/log.h"
#include "systemfunction/android/ToviSystemFunction.h"

std::string FileUtility::getStoragePath() {
  std::string path = ToviSystemFunction().getSDCardPath();
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

bool FileUtility::createDirectory(const std::string& path) {
  if (path.empty()) return false;
  mode_t old = ::umask(0);
  int rc = ::mkdir(path.c_str(), 0777);
  int err = errno;
  ::umask(old);
  if (rc == 0) return true;
  struct stat st {};
  if (err == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
  ENG_LOGW("cannot create the folder \"%s\"", path.c_str());
  return false;
}
