/*
 * Looks a folder up in the cache, then in the assets directly and under each search path until one
 * gives a non-zero count, and separately percent-encodes paths into file addresses.
 */
#include "common/files/FilePathUtil.h"

#include "common/systemfunction/android/ToviSystemFunction.h"
#include "platform/file_utils.h"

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
    // The listing wants paths relative to the asset root: "assets/res/" becomes "res/".
    if (auto at = prefix.find("assets/"); at != std::string::npos) prefix.erase(at, 7);
    count = system.listAssetFiles(prefix + folder);
  }
  // A result of 0 is remembered too, so a missing folder is not searched again.
  counts[folder] = count;
  return count;
}

std::string FilePathUtil::fileUrl(const std::string& absPath) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string url = "file://";
  for (unsigned char c : absPath) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                 c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) {
      url += char(c);
    } else {
      // A space, byte 0x20, becomes "%20". The unsigned type keeps both table indexes within 0 to
      // 15 for bytes above 127.
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 15];
    }
  }
  return url;
}
