#pragma once
// Counts the files of an asset folder, once per folder for the whole run.
#include <string>
#include <unordered_map>

class FilePathUtil {
 public:
  static int getFileNum(const std::string& folder);
  static void clearCache() { cache().clear(); }  // tests only

 private:
  static std::unordered_map<std::string, int>& cache();
};
