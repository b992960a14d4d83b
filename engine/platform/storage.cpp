#include "platform/storage.h"

#include <fcntl.h>
#include <sys/file.h>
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
constexpr int kMaxDepth = 512;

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

void appendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6)), out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12)), out += char(0x80 | ((c >> 6) & 0x3F)), out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18)), out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F)), out += char(0x80 | (c & 0x3F));
  }
}

// Reads the top-level object of a store file into key -> the value's own bytes. Every JSON value is
// taken as it stands, whatever its size (1e400, a 30-digit integer, deep arrays): the store keeps
// what it does not read, so it must not refuse what it cannot represent. Bytes inside strings are
// taken as they are (a hand-edited file in another encoding is still readable).
class ObjectReader {
 public:
  explicit ObjectReader(const std::string& text) : s_(text) {}

  template <class Add>
  bool read(Add add) {
    if (s_.compare(0, 3, "\xEF\xBB\xBF") == 0) i_ = 3;  // a byte-order mark from an editor
    space();
    if (!eat('{')) return false;
    space();
    if (eat('}')) return end();
    for (;;) {
      size_t keyAt = i_;
      std::string key;
      if (!string(&key)) return false;
      std::string rawKey = s_.substr(keyAt, i_ - keyAt);
      space();
      if (!eat(':')) return false;
      space();
      size_t valueAt = i_;
      bool isText = peek() == '"';
      std::string text;
      if (!(isText ? string(&text) : value(1))) return false;
      add(key, rawKey, s_.substr(valueAt, i_ - valueAt),
          isText ? std::optional<std::string>(text) : std::nullopt);
      space();
      if (eat('}')) return end();
      if (!eat(',')) return false;
      space();
    }
  }

 private:
  char peek() const { return i_ < s_.size() ? s_[i_] : '\0'; }
  bool eat(char c) { return peek() == c && i_ < s_.size() ? (++i_, true) : false; }
  void space() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) ++i_;
  }
  bool end() {
    space();
    return i_ == s_.size();
  }
  bool digits() {
    size_t from = i_;
    while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
    return i_ > from;
  }
  bool hex4(uint32_t& out) {
    if (i_ + 4 > s_.size()) return false;
    out = 0;
    for (int k = 0; k < 4; ++k) {
      char c = s_[i_++];
      int d = c >= '0' && c <= '9'   ? c - '0'
              : c >= 'a' && c <= 'f' ? c - 'a' + 10
              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                     : -1;
      if (d < 0) return false;
      out = out * 16 + uint32_t(d);
    }
    return true;
  }
  // A JSON string; decoded into `out` when given.
  bool string(std::string* out) {
    if (!eat('"')) return false;
    for (;;) {
      if (i_ >= s_.size()) return false;
      unsigned char c = static_cast<unsigned char>(s_[i_++]);
      if (c == '"') return true;
      if (c < 0x20) return false;
      if (c != '\\') {
        if (out) *out += char(c);
        continue;
      }
      char e = i_ < s_.size() ? s_[i_++] : '\0';
      static const char* const kPlain = "\"\\/bfnrt";
      static const char* const kMeant = "\"\\/\b\f\n\r\t";
      if (const char* at = e ? std::strchr(kPlain, e) : nullptr) {
        if (out) *out += kMeant[at - kPlain];
        continue;
      }
      uint32_t code = 0;
      if (e != 'u' || !hex4(code)) return false;
      if (code >= 0xD800 && code < 0xDC00 && s_.compare(i_, 2, "\\u") == 0) {
        size_t back = i_;
        uint32_t low = 0;
        i_ += 2;
        if (hex4(low) && low >= 0xDC00 && low < 0xE000)
          code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        else
          i_ = back;
      }
      if (code >= 0xD800 && code < 0xE000) code = 0xFFFD;  // a lone half of a pair
      if (out) appendUtf8(*out, code);
    }
  }
  bool number() {
    eat('-');
    if (!eat('0') && !digits()) return false;
    if (eat('.') && !digits()) return false;
    if (peek() == 'e' || peek() == 'E') {
      ++i_;
      if (!eat('+')) eat('-');
      if (!digits()) return false;
    }
    return true;
  }
  bool word(const char* w) {
    size_t n = std::strlen(w);
    if (s_.compare(i_, n, w) != 0) return false;
    i_ += n;
    return true;
  }
  bool value(int depth) {
    if (depth > kMaxDepth) return false;
    char c = peek();
    if (c == '"') return string(nullptr);
    if (c == 't') return word("true");
    if (c == 'f') return word("false");
    if (c == 'n') return word("null");
    if (c == '-' || (c >= '0' && c <= '9')) return number();
    if (c != '{' && c != '[') return false;
    const char close = c == '{' ? '}' : ']';
    ++i_;
    space();
    if (eat(close)) return true;
    for (;;) {
      if (close == '}') {
        if (!string(nullptr)) return false;
        space();
        if (!eat(':')) return false;
        space();
      }
      if (!value(depth + 1)) return false;
      space();
      if (eat(close)) return true;
      if (!eat(',')) return false;
      space();
    }
  }

  const std::string& s_;
  size_t i_ = 0;
};

std::string quoted(const std::string& text) {
  // Invalid UTF-8 in a text must not throw: it is replaced, the rest of the store is kept.
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Holds the writable folder's lock while a save reads, merges and replaces the file: another game
// saving at the same moment waits for it. Readers need none: the file is only ever replaced whole.
class FolderLock {
 public:
  explicit FolderLock(const std::string& dir) : fd_(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    while (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // closing lets go of the lock
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_;
};

}  // namespace

Storage& Storage::get() {
  static Storage instance;
  return instance;
}

std::string Storage::filePath() const {
  std::string dir = FileUtils::get().getWritablePath();
  return dir.empty() ? "" : dir + kFileName;  // no folder of our own: no file at all
}

// What is on disk now. `quiet` when a save looks again: the first read already said what was wrong.
void Storage::readFile(bool quiet) {
  const FileState before = state_;
  file_.clear();
  state_ = FileState::Missing;
  stamp_ = Stamp();
  std::string path = filePath();
  if (path.empty()) {
    state_ = FileState::Unreadable;  // the refused folder was logged where it was refused
    return;
  }
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    stamp_ = {uint64_t(st.st_dev), uint64_t(st.st_ino), uint64_t(st.st_size),
              int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, true};
  }
  std::string text;
  int why = 0;
  if (!FileUtils::readRegularFile(path, text, why)) {
    if (why == ENOENT) return;  // first run: defaults, silently
    state_ = FileState::Unreadable;
    if (!quiet && before != state_)
      ENG_LOGW("storage file %s cannot be read (%s); using defaults, the file is left as it is", path.c_str(),
               why == EINVAL ? "not a regular file" : std::strerror(why));
    return;
  }
  std::map<std::string, Value> values;
  bool ok = ObjectReader(text).read(
      [&values](const std::string& key, std::string rawKey, std::string raw, std::optional<std::string> t) {
        values[key] = Value{std::move(rawKey), std::move(raw), std::move(t)};  // the last one wins
      });
  if (!ok) {
    state_ = FileState::Corrupt;
    if (!quiet && before != state_)
      ENG_LOGW("storage file %s is corrupt; using defaults, it is kept as %s.corrupt at the next save",
               path.c_str(), kFileName);
    return;
  }
  state_ = FileState::Read;
  file_ = std::move(values);
}

void Storage::load() {
  if (loaded_) {
    // Another game on the same folder may have saved since: read what it wrote (a stat per read).
    struct stat st {};
    std::string path = filePath();
    Stamp now;
    if (!path.empty() && ::stat(path.c_str(), &st) == 0)
      now = {uint64_t(st.st_dev), uint64_t(st.st_ino), uint64_t(st.st_size),
             int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, true};
    if (now == stamp_) return;
  }
  loaded_ = true;
  readFile(false);
}

const std::string* Storage::find(const std::string& key) {
  load();
  if (auto c = changes_.find(key); c != changes_.end()) return c->second ? &*c->second : nullptr;
  auto it = file_.find(key);
  // Values that are not texts are kept in the file but not read.
  return it == file_.end() || !it->second.text ? nullptr : &*it->second.text;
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
  const std::string* now = find(key);
  if (now && *now == v) return;  // the value it already has is no change
  changes_[key] = v;
}

bool Storage::has(const std::string& key) { return find(key) != nullptr; }

void Storage::remove(const std::string& key) {
  load();
  if (changes_.count(key) || file_.count(key)) changes_[key] = std::nullopt;
}

bool Storage::flush() {
  load();
  if (changes_.empty()) return true;
  std::string path = filePath();
  if (path.empty()) return false;
  FolderLock lock(FileUtils::get().getWritablePath());
  readFile(true);  // the changes go on top of what is there now, not of what was there at start
  if (state_ == FileState::Unreadable) {
    ENG_LOGW("storage file %s not written: it could not be read, so it is not replaced", path.c_str());
    return false;
  }
  if (state_ == FileState::Corrupt) {
    std::string aside = path + ".corrupt";
    if (::rename(path.c_str(), aside.c_str()) != 0 && errno != ENOENT) {
      ENG_LOGW("storage file %s not written: cannot keep the corrupt one aside (%s)", path.c_str(),
               std::strerror(errno));
      return false;
    }
    state_ = FileState::Missing;
  }
  std::map<std::string, Value> merged = file_;
  for (const auto& [key, value] : changes_) {
    if (!value) {
      merged.erase(key);
      continue;
    }
    Value& v = merged[key];
    if (v.rawKey.empty()) v.rawKey = quoted(key);
    v.raw = quoted(*value);
    v.text = *value;
  }
  std::string text = "{";
  for (const auto& [key, value] : merged)
    text += (text.size() == 1 ? "\n  " : ",\n  ") + value.rawKey + ": " + value.raw;
  text += text.size() == 1 ? "}\n" : "\n}\n";
  if (!FileUtils::get().writeTextAtomically(path, text)) return false;  // the changes wait for the next save
  changes_.clear();
  readFile(true);  // what was just written, with its stamp
  return true;
}

void Storage::reload() {
  loaded_ = false;
  state_ = FileState::Missing;
  stamp_ = Stamp();
  file_.clear();
  changes_.clear();
}

}  // namespace eng
