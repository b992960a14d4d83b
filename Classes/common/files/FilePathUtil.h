#pragma once
// Counts the files of an asset folder, once per folder for the whole run; makes file addresses.
#include <string>
#include <unordered_map>

class FilePathUtil {
 public:
  static int getFileNum(const std::string& folder);
  // "file://" + the absolute path, every byte but letters, digits, "-._~" and "/" percent-encoded:
  // a "#", "%" or space in the install path must not change which page opens.
  static std::string fileUrl(const std::string& absPath);
  static void clearCache() { cache().clear(); }  // tests only

 private:
  static std::unordered_map<std::string, int>& cache();
};
