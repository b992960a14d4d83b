#pragma once
// Resource lookup through search paths, whole-file reads and writes, and the writable directory.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

class FileUtils {
 public:
  static FileUtils& get();

  // Folders searched in order for relative paths; each is relative to the resource root or absolute.
  void setSearchPaths(const std::vector<std::string>& paths);
  const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }
  void setResourceRoot(const std::string& dir);  // the folder that holds the search-path folders
  const std::string& getResourceRoot() const { return root_; }

  // Absolute path of the first existing match, or "" when nothing matches. Absolute input is
  // returned as is when it exists. Results are cached until the search paths change.
  std::string fullPathForFilename(const std::string& path) const;
  bool isFileExist(const std::string& path) const;       // relative (searched) or absolute
  bool isDirectoryExist(const std::string& path) const;  // relative (searched) or absolute
  // With parents, each made 0755 (the umask may take more away); never world-writable.
  bool createDirectory(const std::string& absPath) const;
  bool removeFile(const std::string& absPath) const;

  // Whole-file reads of searched or absolute paths; false (and one log line) when unreadable. Only
  // regular files are read, opened without blocking: a pipe or device under a resource's name is
  // refused, never waited on.
  bool readBytes(const std::string& path, std::vector<uint8_t>& out) const;
  bool readText(const std::string& path, std::string& out) const;
  // Writes through a temporary file in the same folder, then renames, so a crash never leaves a
  // half-written file under the final name. New files are 0644 (the umask may take more away).
  bool writeBytesAtomically(const std::string& absPath, const void* data, size_t size) const;
  bool writeTextAtomically(const std::string& absPath, const std::string& text) const;

  // Names of the regular files in a resource folder (searched), sorted; empty when missing.
  std::vector<std::string> listFiles(const std::string& folder) const;

  // The writable directory, absolute and always ending in '/'; created on first use. A relative
  // dir is made absolute here, once, so nothing in it is ever looked up through the search paths.
  // Default: $XDG_DATA_HOME/zorvik, else ~/.local/share/zorvik; with no home at all, a private
  // "zorvik-<uid>" folder in the temporary folder, refused ("" and one log line) when it is not
  // this user's own or others may enter it. An empty dir restores the default.
  void setWritablePath(const std::string& dir);
  std::string getWritablePath() const;

  // Files that may be thrown away (the share picture), absolute, ending in '/'; created on first
  // use. Default: the writable directory's "cache/" when one was set (hosts with --data, tests),
  // else $XDG_CACHE_HOME/zorvik, else ~/.cache/zorvik. An empty dir restores the default.
  void setCachePath(const std::string& dir);
  std::string getCachePath() const;

  // Removes the temporary files that writes killed half-way left in a folder and its subfolders,
  // three levels down (not those of a write still running in another process). Returns how many.
  int removeLeftoverTemporaries(const std::string& absDir) const;

  // Reads a regular file straight from its path (no search), opened without blocking; on failure
  // `why` holds an errno value (ENOENT: there is no file at all, EINVAL: not a regular file).
  static bool readRegularFile(const std::string& absPath, std::string& out, int& why);

  // The user's home: $HOME, else the user database's entry; "" when neither names one. The
  // lookup of the user database can be replaced (tests); an empty function restores it.
  std::string userHome() const;
  void setHomeLookup(std::function<std::string()> lookup) { homeLookup_ = std::move(lookup); }

  // Forgets cached lookups (files added or removed behind our back).
  void purgeCache() const { cache_.clear(); }

  // Test aid: the next atomic write stops after this many bytes of the temporary file and fails,
  // as if the process died mid-write (the temporary file stays behind). Negative = off.
  void simulateCrashDuringNextWrite(long bytesWritten) { crashAfter_ = bytesWritten; }

  static bool isAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }

 private:
  FileUtils() = default;
  std::string resolve(const std::string& path, bool wantDirectory) const;
  std::vector<std::string> searchRoots() const;
  std::string defaultFolder(const char* xdgVariable, const char* underHome, const char* kind) const;

  std::vector<std::string> searchPaths_;
  std::string root_;
  std::string writable_, cache_dir_;
  mutable std::unordered_map<std::string, std::string> cache_;
  mutable long crashAfter_ = -1;
  std::function<std::string()> homeLookup_;
};

}  // namespace eng
