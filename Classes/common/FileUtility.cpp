/*
 * Supplies writable folder paths with trailing slashes trimmed, and creates directories through
 * the engine, refusing an empty path.
 */
#include "FileUtility.h"

#include "platform/file_utils.h"
#include "systemfunction/android/ToviSystemFunction.h"

namespace {
// "/a//" becomes "/a", while a lone "/" is kept.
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
