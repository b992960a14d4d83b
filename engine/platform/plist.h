#pragma once
// A reader for property-list XML: dict, array, string, integer, real, true/false (data and date
// are kept as their text). Used for sprite sheets and particle files.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace eng {

class PlistValue {
 public:
  enum class Type { None, Dict, Array, String, Integer, Real, Bool };

  Type type() const { return type_; }
  bool isDict() const { return type_ == Type::Dict; }
  bool isArray() const { return type_ == Type::Array; }

  // Conversions are lenient: a number reads as text, a numeric text as a number, else the default.
  std::string asString(const std::string& def = "") const;
  double asDouble(double def = 0) const;
  float asFloat(float def = 0) const { return float(asDouble(def)); }
  int64_t asInt(int64_t def = 0) const;
  bool asBool(bool def = false) const;

  // Dict lookup (null when absent or not a dict); entries are sorted by key.
  const PlistValue* find(const std::string& key) const;
  const std::vector<std::pair<std::string, PlistValue>>& entries() const { return dict_; }
  // Array items (empty when not an array).
  const std::vector<PlistValue>& items() const { return array_; }

  static PlistValue makeString(Type type, std::string text);
  static PlistValue makeBool(bool b);
  static PlistValue makeDict(std::vector<std::pair<std::string, PlistValue>> entries);
  static PlistValue makeArray(std::vector<PlistValue> items);

 private:
  Type type_ = Type::None;
  std::string text_;  // strings, and the literal text of integers and reals
  bool bool_ = false;
  std::vector<std::pair<std::string, PlistValue>> dict_;
  std::vector<PlistValue> array_;
};

// Parses the document's top-level value (the child of <plist>, or the root element itself).
// False on malformed XML or structure; `out` is then empty.
bool parsePlist(const std::string& text, PlistValue& out);

// Reads a resource path through FileUtils; false and one log line naming the file on failure.
bool loadPlistFile(const std::string& path, PlistValue& out);

}  // namespace eng
