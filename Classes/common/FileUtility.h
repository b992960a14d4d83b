#pragma once
// Where the game may write pictures the player keeps (album) or that are thrown away (share cache).
#include <string>

class FileUtility {
 public:
  // The device's external storage path, without a trailing "/"; empty when the host gives none.
  static std::string getStoragePath();
  // The folder for files that may be thrown away (the share picture), without a trailing "/".
  static std::string getCachePath();
  // Creates a directory and its missing parents, each 0755 with the process umask left alone.
  // True when it was created or already exists as a directory.
  static bool createDirectory(const std::string& path);
};
