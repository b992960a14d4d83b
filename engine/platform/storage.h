#pragma once
// The persistent key-value store: one file ("storage.json") in the writable directory, a JSON object
// of text values, written atomically on flush, and only when a value changed. Reads that do not
// parse as the asked type give the default.
#include <map>
#include <string>

namespace eng {

class Storage {
 public:
  static Storage& get();

  bool getBool(const std::string& key, bool def = false);
  int getInt(const std::string& key, int def = 0);
  float getFloat(const std::string& key, float def = 0);
  std::string getString(const std::string& key, const std::string& def = "");
  void setBool(const std::string& key, bool v);
  void setInt(const std::string& key, int v);
  void setFloat(const std::string& key, float v);
  void setString(const std::string& key, const std::string& v);
  bool has(const std::string& key);
  void remove(const std::string& key);
  // Writes the store file (temporary file, then rename) when a value changed since the last
  // write; true when nothing was left unwritten. A corrupt file gives defaults and one log line,
  // and is kept aside as "storage.json.corrupt" before the next write. A file that exists but
  // cannot be read (permissions, a folder, a read error) gives defaults and one log line, and is
  // never written over: flush then fails.
  bool flush();
  // Forgets what is in memory so the next access reads the file again (tests, new writable dir).
  void reload();
  std::string filePath() const;

 private:
  Storage() = default;
  void load();
  const std::string* find(const std::string& key);
  enum class FileState { Missing, Read, Corrupt, Unreadable };
  bool loaded_ = false, changed_ = false;
  FileState state_ = FileState::Missing;
  std::map<std::string, std::string> values_;
};

}  // namespace eng
