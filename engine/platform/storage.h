#pragma once
// The persistent key-value store: one file ("storage.json") in the writable directory, a JSON object
// whose values the game reads as texts. Saves write only what this run changed, on top of what the
// file holds at that moment, under a lock: two games on one folder never undo each other, and
// every value the game does not use stays in the file byte for byte.
#include <cstdint>
#include <map>
#include <optional>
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
  // Writes this run's changes (temporary file, then rename) when there are any; true when nothing
  // was left unwritten. A corrupt file gives defaults and one log line, and is kept aside as
  // "storage.json.corrupt" before the next write. A file that exists but cannot be read
  // (permissions, a folder, a read error) gives defaults and one log line, and is never written
  // over: flush then fails.
  bool flush();
  // Forgets what is in memory so the next access reads the file again (tests, new writable dir).
  void reload();
  std::string filePath() const;

 private:
  Storage() = default;
  // One value as the file has it: its JSON text, and the text itself when it is a JSON string.
  struct Value {
    std::string rawKey, raw;
    std::optional<std::string> text;
  };
  enum class FileState { Missing, Read, Corrupt, Unreadable };
  struct Stamp {
    uint64_t device = 0, inode = 0, size = 0;
    int64_t modified = 0;
    bool exists = false;
    bool operator==(const Stamp&) const = default;
  };

  void load();
  void readFile(bool quiet);
  const std::string* find(const std::string& key);

  bool loaded_ = false;
  FileState state_ = FileState::Missing;
  Stamp stamp_;
  std::map<std::string, Value> file_;
  // This run's changes not yet saved: a new text, or nullopt for a removed key.
  std::map<std::string, std::optional<std::string>> changes_;
};

}  // namespace eng
