/*
 * Keeps settings as a map of texts in memory, backed by one JSON object on disk. The first access
 * loads the file; typed getters parse the stored text, typed setters format theirs and go through
 * setString, and changes reach the disk only in flush. The state recorded by load tells flush
 * whether the file may be replaced, must first be moved aside or must be left alone.
 */
#include "platform/storage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>

#include "base/log.h"
#include "platform/file_utils.h"

namespace eng {
namespace {

constexpr const char* kFileName = "storage.json";

bool parseLong(const std::string& text, long long& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtoll(text.c_str(), &end, 10);
  return errno == 0 && *end == '\0';
}

bool parseFloat(const std::string& text, float& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  out = std::strtof(text.c_str(), &end);
  return *end == '\0';
}

// Reads a whole regular file straight from its path; errno-style reason in `why` on failure
// (ENOENT when there is no file at all).
bool readStoreFile(const std::string& path, std::string& out, int& why) {
  // Non-blocking open: a pipe or device under the store's name must not hang the start.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  // The comma operator stores errno in `why` first, then returns false.
  if (fd < 0) return why = errno, false;
  struct stat st {};
  bool statted = ::fstat(fd, &st) == 0;
  if (!statted || !S_ISREG(st.st_mode)) {
    // Picked before close, which may itself change errno. A directory gives EISDIR; a pipe or
    // device gives EINVAL.
    why = !statted ? errno : S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    return false;
  }
  out.clear();
  char buf[16384];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = errno;
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    out.append(buf, size_t(n));
  }
  ::close(fd);
  return true;
}

}  // namespace

Storage& Storage::get() {
  static Storage instance;
  return instance;
}

std::string Storage::filePath() const { return FileUtils::get().getWritablePath() + kFileName; }

void Storage::load() {
  if (loaded_) return;
  // Set before reading, so a failed load is not retried on every access; only reload clears it.
  loaded_ = true;
  changed_ = false;
  values_.clear();
  state_ = FileState::Missing;
  std::string path = filePath();
  std::string text;
  int why = 0;
  if (!readStoreFile(path, text, why)) {
    if (why == ENOENT) return;  // first run: defaults, silently
    state_ = FileState::Unreadable;
    ENG_LOGW("storage file %s cannot be read (%s); using defaults, the file is left as it is", path.c_str(),
             std::strerror(why));
    return;
  }
  // The false turns exceptions off: bad JSON comes back as a discarded value. An empty file also
  // counts as corrupt.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    state_ = FileState::Corrupt;
    ENG_LOGW("storage file %s is corrupt; using defaults, it is kept as %s.corrupt at the next save",
             path.c_str(), kFileName);
    return;
  }
  state_ = FileState::Read;
  for (auto& [key, value] : doc.items()) {
    // Values that are not strings are passed over: {"a": "1", "b": 2} loads only a.
    if (value.is_string()) values_[key] = value.get<std::string>();
  }
}

// Null means the key is absent. The pointer leads into values_, so use it before the entry is
// removed or the store reloaded.
const std::string* Storage::find(const std::string& key) {
  load();
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

bool Storage::getBool(const std::string& key, bool def) {
  const std::string* v = find(key);
  if (!v) return def;
  if (*v == "true") return true;
  if (*v == "false") return false;
  return def;
}

int Storage::getInt(const std::string& key, int def) {
  const std::string* v = find(key);
  long long n = 0;
  // Out of int's range (a hand-edited or foreign file) reads as the default, not a wrapped number.
  if (!v || !parseLong(*v, n) || n < INT_MIN || n > INT_MAX) return def;
  return int(n);
}

float Storage::getFloat(const std::string& key, float def) {
  const std::string* v = find(key);
  float f = 0;
  return v && parseFloat(*v, f) ? f : def;
}

std::string Storage::getString(const std::string& key, const std::string& def) {
  const std::string* v = find(key);
  return v ? *v : def;
}

void Storage::setBool(const std::string& key, bool v) { setString(key, v ? "true" : "false"); }

void Storage::setInt(const std::string& key, int v) { setString(key, std::to_string(v)); }

void Storage::setFloat(const std::string& key, float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", double(v));  // enough digits to read back the same float
  setString(key, buf);
}

void Storage::setString(const std::string& key, const std::string& v) {
  load();
  auto [it, added] = values_.try_emplace(key, v);
  // Storing an equal value leaves changed_ alone, so flush can skip the write.
  if (!added && it->second == v) return;
  it->second = v;
  changed_ = true;
}

bool Storage::has(const std::string& key) { return find(key) != nullptr; }

void Storage::remove(const std::string& key) {
  load();
  if (values_.erase(key) > 0) changed_ = true;
}

// True means nothing is left to save, including when there was no change to write.
bool Storage::flush() {
  load();
  if (!changed_) return true;
  std::string path = filePath();
  if (state_ == FileState::Unreadable) {
    ENG_LOGW("storage file %s not written: it could not be read, so it is not replaced", path.c_str());
    return false;
  }
  if (state_ == FileState::Corrupt) {
    std::string aside = path + ".corrupt";
    // ENOENT is accepted: the corrupt file has already gone, so there is nothing to keep. An
    // earlier .corrupt file is replaced by the rename.
    if (::rename(path.c_str(), aside.c_str()) != 0 && errno != ENOENT) {
      ENG_LOGW("storage file %s not written: cannot keep the corrupt one aside (%s)", path.c_str(),
               std::strerror(errno));
      return false;
    }
    // Recorded at once, so if the write below fails, the next flush does not try to move the file
    // again.
    state_ = FileState::Missing;
  }
  nlohmann::json doc = nlohmann::json::object();
  for (const auto& [key, value] : values_) doc[key] = value;
  // Invalid UTF-8 in a text must not throw: it is replaced, the rest of the store is kept.
  std::string text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  // On failure changed_ stays set, so a later flush tries again.
  if (!FileUtils::get().writeTextAtomically(path, text)) return false;
  state_ = FileState::Read;
  changed_ = false;
  return true;
}

// Drops unsaved changes and reads nothing itself; the next access loads the file afresh. This is
// also the way out of the Unreadable state, in which flush refuses to write.
void Storage::reload() {
  loaded_ = false;
  changed_ = false;
  state_ = FileState::Missing;
  values_.clear();
}

}  // namespace eng
