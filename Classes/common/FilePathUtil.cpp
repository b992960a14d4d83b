/*
 * Counts a folder's asset files, trying the path as given and then under each search path until a
 * count is not 0; the result, even 0, is cached.
 */
#include "FilePathUtil.h"

#include "platform/file_utils.h"
#include "systemfunction/android/ToviSystemFunction.h"

std::unordered_map<std::string, int>& FilePathUtil::cache() {
  static std::unordered_map<std::string, int> counts;
  return counts;
}

int FilePathUtil::getFileNum(const std::string& folder) {
  auto& counts = cache();
  if (auto it = counts.find(folder); it != counts.end()) return it->second;
  ToviSystemFunction system;
  int count = system.listAssetFiles(folder);
  for (const std::string& searchPath : eng::FileUtils::get().getSearchPaths()) {
    if (count != 0) break;
    std::string prefix = searchPath;
    // Drops the seven characters of "assets/", so "assets/res/" becomes "res/".
    if (auto at = prefix.find("assets/"); at != std::string::npos) prefix.erase(at, 7);
    count = system.listAssetFiles(prefix + folder);
  }
  counts[folder] = count;
  return count;
}
