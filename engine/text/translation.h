#pragma once
// Texts the player sees, in the player's language. A compiled gettext catalog (.mo) maps each
// English text to its translation; the text widgets look their text up when they show it, so
// scene files and code keep the English text as the key.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

// Marks a text of the code for the catalogs' extraction; the text itself is unchanged.
#define N_(text) text

namespace eng {

class Translator {
 public:
  static Translator& get();

  // Reads a compiled catalog; false (and nothing changed) on anything that is not one.
  bool loadCatalog(const uint8_t* bytes, size_t size);
  bool loadFile(const std::string& path);
  void clear();
  size_t size() const { return entries_.size(); }
  void setLanguage(const std::string& tag) { language_ = tag; }
  const std::string& language() const { return language_; }  // empty: the English of the sources

  // The translation of `english`, else `english` itself. A text with numbers in it ("How much is
  // 7 × 8?") is also looked up with each run of digits as %d, and its numbers put back in order.
  std::string translate(const std::string& english) const;
  const std::string* find(const std::string& msgid) const;

 private:
  std::unordered_map<std::string, std::string> entries_;
  std::string language_;
};

// Shorthand for Translator::get().translate(text).
std::string tr(const std::string& text);

// The catalogs to try for a player, best first: an explicit choice, else LANGUAGE (a colon list),
// else the first set of LC_ALL, LC_MESSAGES, LANG. "fr_FR.UTF-8@euro" gives "fr_FR" then "fr";
// "C" and "POSIX" mean the English of the sources (nothing to try).
std::vector<std::string> languageCandidates(const std::string& chosen,
                                            const std::function<std::string(const char*)>& env);

}  // namespace eng
