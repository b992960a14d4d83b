/*
 * Parses a gettext .mo catalog into a map and answers text lookups from it. loadFile() reads the
 * bytes and loadCatalog() checks and unpacks them; translate(), which tr() calls on the one shared
 * Translator, tries the exact text, then the text with its numbers replaced by %d, and falls back
 * to its input. languageCandidates() stands apart: it turns a choice or the environment into an
 * ordered list of language tags and touches no catalog.
 */
#include "text/translation.h"

#include <cctype>
#include <cstring>

#include "base/log.h"
#include "platform/file_utils.h"

namespace eng {

namespace {

constexpr uint32_t kMagic = 0x950412de;

uint32_t swap32(uint32_t v) { return (v >> 24) | ((v >> 8) & 0xff00) | ((v << 8) & 0xff0000) | (v << 24); }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// "How much is 7 × 12?" → "How much is %d × %d?" with {"7", "12"}.
std::string numberTemplate(const std::string& text, std::vector<std::string>& numbers) {
  // Digits are kept as text, so "007" comes back unchanged, and "3.5" becomes "%d.%d" with "3" and
  // "5".
  std::string key;
  for (size_t i = 0; i < text.size();) {
    if (!isDigit(text[i])) {
      key += text[i++];
      continue;
    }
    size_t end = i;
    while (end < text.size() && isDigit(text[end])) ++end;
    numbers.push_back(text.substr(i, end - i));
    key += "%d";
    i = end;
  }
  return key;
}

// Numbers go in from left to right, so a translation must keep their order. A %d with no number
// left stays as it is, and surplus numbers are dropped.
std::string fillNumbers(const std::string& pattern, const std::vector<std::string>& numbers) {
  std::string out;
  size_t next = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 'd' && next < numbers.size()) {
      out += numbers[next++];
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

}  // namespace

Translator& Translator::get() {
  // Never deleted, so it can still be used while other static objects are destroyed.
  static Translator* instance = new Translator();
  return *instance;
}

bool Translator::loadCatalog(const uint8_t* bytes, size_t size) {
  if (!bytes || size < 28) return false;
  auto word = [&](size_t at, bool swap, uint32_t& out) {
    // Subtracting after the first test avoids at + 4, which could wrap round for a huge offset.
    if (at > size || size - at < 4) return false;
    std::memcpy(&out, bytes + at, 4);
    if (swap) out = swap32(out);
    return true;
  };
  uint32_t magic = 0;
  word(0, false, magic);
  // The magic is read in the host's byte order. If it matches only when reversed (0xde120495), the
  // catalog has the other byte order and every later word is swapped.
  if (magic != kMagic && magic != swap32(kMagic)) return false;
  const bool swap = magic != kMagic;
  uint32_t count = 0, originals = 0, translations = 0;
  if (!word(8, swap, count) || !word(12, swap, originals) || !word(16, swap, translations)) return false;
  auto text = [&](uint32_t table, uint32_t i, std::string& out) {
    uint32_t length = 0, offset = 0;
    // Each table entry is a length and an offset, 8 bytes together: entry 2 of a table at 28 has
    // them at 44 and 48.
    size_t at = size_t(table) + size_t(i) * 8;
    if (!word(at, swap, length) || !word(at + 4, swap, offset)) return false;
    if (offset > size || size - offset < length) return false;
    out.assign(reinterpret_cast<const char*>(bytes) + offset, length);
    return true;
  };
  std::unordered_map<std::string, std::string> entries;
  for (uint32_t i = 0; i < count; ++i) {
    std::string id, str;
    if (!text(originals, i, id) || !text(translations, i, str)) return false;
    // Plural forms are packed with NULs; the first form is the one a lookup by text wants.
    id = id.substr(0, id.find('\0'));
    str = str.substr(0, str.find('\0'));
    // An untranslated entry is skipped as well, so its lookup falls back to English. For a
    // repeated id the last entry wins.
    if (!id.empty() && !str.empty()) entries[id] = str;  // the empty id is the header
  }
  // Entries replace the old ones only after the whole catalog has parsed; an early return leaves
  // the old map in place.
  entries_ = std::move(entries);
  return true;
}

bool Translator::loadFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (!FileUtils::get().readBytes(path, bytes) || !loadCatalog(bytes.data(), bytes.size())) {
    ENG_LOGE("Translator: %s is no catalog", path.c_str());
    return false;
  }
  return true;
}

void Translator::clear() {
  entries_.clear();
  language_.clear();
}

// The pointer leads into entries_ and is valid until clear() or the next successful load.
const std::string* Translator::find(const std::string& msgid) const {
  auto it = entries_.find(msgid);
  return it == entries_.end() ? nullptr : &it->second;
}

std::string Translator::translate(const std::string& english) const {
  if (entries_.empty() || english.empty()) return english;
  // The exact text goes first, so a catalog can word "Level 1" differently from "Level %d".
  if (const std::string* s = find(english)) return *s;
  std::vector<std::string> numbers;
  std::string key = numberTemplate(english, numbers);
  if (numbers.empty()) return english;
  const std::string* s = find(key);
  return s ? fillNumbers(*s, numbers) : english;
}

std::string tr(const std::string& text) { return Translator::get().translate(text); }

std::vector<std::string> languageCandidates(const std::string& chosen,
                                            const std::function<std::string(const char*)>& env) {
  std::vector<std::string> tags;
  auto add = [&](std::string tag) {
    tag = tag.substr(0, tag.find_first_of(".@"));  // codeset and modifier are not languages
    for (char& c : tag)
      if (c == '-') c = '_';
    if (tag.empty() || tag == "C" || tag == "POSIX") return;
    for (char c : tag)
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return;  // never a path
    auto push = [&](const std::string& t) {
      for (const std::string& have : tags)
        if (have == t) return;
      tags.push_back(t);
    };
    push(tag);
    // Only the part before the first underscore is added: "zh_Hant_TW" gives "zh_Hant_TW" and
    // "zh", not "zh_Hant".
    if (size_t cut = tag.find('_'); cut != std::string::npos) push(tag.substr(0, cut));
  };
  if (!chosen.empty()) {
    add(chosen);
    return tags;
  }
  // LC_ALL, LC_MESSAGES and LANG each hold one locale; the first one set decides.
  std::string locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (!(locale = env(name)).empty()) break;
  }
  // As gettext does: the LANGUAGE list counts unless the locale is plain C.
  std::string list = env("LANGUAGE");
  std::string base = locale.substr(0, locale.find_first_of(".@"));
  // With LANGUAGE "de:fr" and LANG "de_AT" the result is de, fr, de_AT; the second "de" is dropped
  // as a duplicate. With LANG "C.UTF-8" the list is ignored and the result is empty.
  if (!list.empty() && base != "C" && base != "POSIX") {
    for (size_t start = 0; start <= list.size();) {
      size_t end = list.find(':', start);
      if (end == std::string::npos) end = list.size();
      add(list.substr(start, end - start));
      start = end + 1;
    }
  }
  add(locale);
  return tags;
}

}  // namespace eng
