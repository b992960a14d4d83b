#pragma once
// Where the game may write pictures the player keeps (album, share cache) on the device.
#include <string>

class FileUtility {
 public:
  // The device's external storage path, without a trailing "/"; empty when the host gives none.
  static std::string getStoragePath();
  // Creates one directory level, readable and writable by everyone (the umask is cleared for the
  // call). True when it was created or already exists as a directory.
  static bool createDirectory(const std::string& path);
};
