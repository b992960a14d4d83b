#include "platform/storage.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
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

}  // namespace

Storage& Storage::get() {
  static Storage instance;
  return instance;
}

std::string Storage::filePath() const { return FileUtils::get().getWritablePath() + kFileName; }

void Storage::load() {
  if (loaded_) return;
  loaded_ = true;
  values_.clear();
  std::string path = filePath();
  if (!FileUtils::get().isFileExist(path)) return;  // first run: defaults, silently
  std::string text;
  if (!FileUtils::get().readText(path, text)) return;
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    ENG_LOGW("storage file %s is corrupt; using defaults, it is rewritten at the next flush", path.c_str());
    return;
  }
  for (auto& [key, value] : doc.items()) {
    if (value.is_string()) values_[key] = value.get<std::string>();
  }
}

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
  values_[key] = v;
}

bool Storage::has(const std::string& key) { return find(key) != nullptr; }

void Storage::remove(const std::string& key) {
  load();
  values_.erase(key);
}

bool Storage::flush() {
  load();
  nlohmann::json doc = nlohmann::json::object();
  for (const auto& [key, value] : values_) doc[key] = value;
  // Invalid UTF-8 in a text must not throw: it is replaced, the rest of the store is kept.
  std::string text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  return FileUtils::get().writeTextAtomically(filePath(), text);
}

void Storage::reload() {
  loaded_ = false;
  values_.clear();
}

}  // namespace eng
