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
  // Removes from base/relative (e.g. "shareCache/share") the pictures earlier shares left there:
  // only files named "<digits>.png", regular, this user's own and older than keepSeconds, so a
  // mail still sending one keeps it. Nothing is removed through a link anywhere below base.
  // Returns how many went.
  static int removeOldSharePictures(const std::string& base, const std::string& relative, int keepSeconds);
};
