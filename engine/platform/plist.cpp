/*
 * Turns the text of an XML property list into a tree of PlistValue and reads typed values back out
 * of it. parsePlist lets pugixml build the document, steps inside the plist element, and hands the
 * first element to convert, which recurses through itself and convertDict. One bad element
 * anywhere fails the whole parse. Numbers are checked while parsing but stored as text, so the
 * as... accessors convert them again on each call. Dictionaries are stored sorted by key, which
 * find depends on.
 */
#include "platform/plist.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>
#include <utility>

#include "base/log.h"
#include "platform/file_utils.h"

namespace eng {
namespace {

// Deeper nesting than any real sheet or particle file; stops hostile input from exhausting the stack.
constexpr int kMaxDepth = 64;

std::string trimmed(const char* s) {
  std::string t = s;
  size_t b = t.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  size_t e = t.find_last_not_of(" \t\r\n");
  return t.substr(b, e - b + 1);
}

// The whole text must be used up: "12" passes, "12x" does not. errno is cleared first because
// strtoll reports overflow through it and leaves it alone on success. Trailing blanks would fail
// too, hence the trimming in the callers. out may be overwritten even when the result is false.
bool parseInteger(const std::string& t, int64_t& out) {
  if (t.empty()) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtoll(t.c_str(), &end, 10);
  return errno == 0 && *end == '\0';
}

bool parseReal(const std::string& t, double& out) {
  if (t.empty()) return false;
  char* end = nullptr;
  out = std::strtod(t.c_str(), &end);
  return *end == '\0';
}

// Declared ahead because convert and convertDict call each other.
bool convert(const pugi::xml_node& node, PlistValue& out, int depth);

bool convertDict(const pugi::xml_node& node, PlistValue& out, int depth) {
  std::vector<std::pair<std::string, PlistValue>> entries;
  std::string key;
  bool haveKey = false;
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    // Comments and the text between elements are skipped, so they cannot upset the pairing of keys
    // and values.
    if (child.type() != pugi::node_element) continue;
    if (std::strcmp(child.name(), "key") == 0) {
      if (haveKey) return false;  // two keys in a row
      key = child.child_value();
      haveKey = true;
      continue;
    }
    if (!haveKey) return false;  // a value without its key
    PlistValue v;
    if (!convert(child, v, depth + 1)) return false;
    entries.emplace_back(std::exchange(key, {}), std::move(v));
    haveKey = false;
  }
  if (haveKey) return false;
  // Sorted for lookup; of duplicate keys the last one wins, as a reader going top to bottom would do.
  std::stable_sort(entries.begin(), entries.end(), [](auto& a, auto& b) { return a.first < b.first; });
  std::vector<std::pair<std::string, PlistValue>> unique;
  for (auto& e : entries) {
    if (!unique.empty() && unique.back().first == e.first) {
      // The stable sort kept equal keys in document order, so overwriting leaves the last: a=1,
      // b=2, a=3 sorts to a=1, a=3, b=2 and ends as a=3, b=2.
      unique.back() = std::move(e);
    } else {
      unique.push_back(std::move(e));
    }
  }
  out = PlistValue::makeDict(std::move(unique));
  return true;
}

bool convert(const pugi::xml_node& node, PlistValue& out, int depth) {
  // The root is at depth 0 and each array or dict adds one, so an element at depth 64 is still
  // accepted and one at 65 fails the parse.
  if (depth > kMaxDepth) return false;
  const char* name = node.name();
  if (std::strcmp(name, "dict") == 0) return convertDict(node, out, depth);
  if (std::strcmp(name, "array") == 0) {
    std::vector<PlistValue> items;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
      if (child.type() != pugi::node_element) continue;
      items.emplace_back();
      if (!convert(child, items.back(), depth + 1)) return false;
    }
    out = PlistValue::makeArray(std::move(items));
    return true;
  }
  if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
    out = PlistValue::makeBool(name[0] == 't');
    return true;
  }
  if (std::strcmp(name, "integer") == 0) {
    std::string t = trimmed(node.child_value());
    int64_t n;
    if (!parseInteger(t, n)) return false;
    // n served just as a check; the trimmed spelling is what is kept, and asInt parses it again.
    out = PlistValue::makeString(PlistValue::Type::Integer, t);
    return true;
  }
  if (std::strcmp(name, "real") == 0) {
    std::string t = trimmed(node.child_value());
    double d;
    if (!parseReal(t, d)) return false;
    out = PlistValue::makeString(PlistValue::Type::Real, t);
    return true;
  }
  if (std::strcmp(name, "string") == 0 || std::strcmp(name, "data") == 0 || std::strcmp(name, "date") == 0) {
    // Unlike numbers, this text is not trimmed. The content of data elements stays as written,
    // with no base64 decoding.
    out = PlistValue::makeString(PlistValue::Type::String, node.child_value());
    return true;
  }
  return false;
}

}  // namespace

PlistValue PlistValue::makeString(Type type, std::string text) {
  PlistValue v;
  v.type_ = type;
  v.text_ = std::move(text);
  return v;
}

PlistValue PlistValue::makeBool(bool b) {
  PlistValue v;
  v.type_ = Type::Bool;
  v.bool_ = b;
  return v;
}

// Does not sort: entries must arrive ordered by key and without duplicates, as convertDict
// delivers them, or find may miss some.
PlistValue PlistValue::makeDict(std::vector<std::pair<std::string, PlistValue>> entries) {
  PlistValue v;
  v.type_ = Type::Dict;
  v.dict_ = std::move(entries);
  return v;
}

PlistValue PlistValue::makeArray(std::vector<PlistValue> items) {
  PlistValue v;
  v.type_ = Type::Array;
  v.array_ = std::move(items);
  return v;
}

// Numbers come back as they were spelled, so a real written 1.50 gives "1.50". Dictionaries and
// arrays give def.
std::string PlistValue::asString(const std::string& def) const {
  switch (type_) {
    case Type::String:
    case Type::Integer:
    case Type::Real:
      return text_;
    case Type::Bool:
      return bool_ ? "true" : "false";
    default:
      return def;
  }
}

double PlistValue::asDouble(double def) const {
  if (type_ == Type::Bool) return bool_ ? 1 : 0;
  if (type_ != Type::String && type_ != Type::Integer && type_ != Type::Real) return def;
  double d;
  return parseReal(trimmed(text_.c_str()), d) ? d : def;
}

// The integer parse goes first because a double cannot hold every large int64 exactly. A string
// such as "1e3" fails it and gets 1000 from the second attempt.
int64_t PlistValue::asInt(int64_t def) const {
  if (type_ == Type::Bool) return bool_ ? 1 : 0;
  std::string t = trimmed(text_.c_str());
  int64_t n;
  if ((type_ == Type::Integer || type_ == Type::String) && parseInteger(t, n)) return n;
  double d;
  // The range is tested before the cast, since casting a double that does not fit is undefined
  // behaviour; infinity and NaN fail the test as well. The cast cuts toward zero, so 3.7 gives 3.
  if ((type_ == Type::Real || type_ == Type::String) && parseReal(t, d) && d >= -9.2e18 && d <= 9.2e18) {
    return int64_t(d);
  }
  return def;
}

// Strings must match one of these spellings exactly, case included: "yes" gives def. Numbers are
// true when not zero.
bool PlistValue::asBool(bool def) const {
  if (type_ == Type::Bool) return bool_;
  if (type_ == Type::String) {
    if (text_ == "true" || text_ == "YES" || text_ == "1") return true;
    if (text_ == "false" || text_ == "NO" || text_ == "0") return false;
    return def;
  }
  if (type_ == Type::Integer || type_ == Type::Real) return asDouble(0) != 0;
  return def;
}

// Binary search over the sorted entries. The pointer leads into this value's own storage, so it
// must not be used after the value is changed or destroyed. Null means a missing key or a value
// that is not a dictionary.
const PlistValue* PlistValue::find(const std::string& key) const {
  if (type_ != Type::Dict) return nullptr;
  auto it = std::lower_bound(dict_.begin(), dict_.end(), key,
                             [](const auto& e, const std::string& k) { return e.first < k; });
  return it != dict_.end() && it->first == key ? &it->second : nullptr;
}

// out is reset first and filled after the whole tree has converted, so a failure leaves a default
// value rather than half a tree.
bool parsePlist(const std::string& text, PlistValue& out) {
  out = PlistValue();
  pugi::xml_document doc;
  if (!doc.load_buffer(text.data(), text.size())) return false;
  pugi::xml_node root = doc.document_element();
  if (!root) return false;
  // The plist wrapper is optional: a document whose root is already a dict or array is accepted
  // too.
  if (std::strcmp(root.name(), "plist") == 0) {
    root = root.find_child([](const pugi::xml_node& n) { return n.type() == pugi::node_element; });
    if (!root) return false;
  }
  PlistValue value;
  if (!convert(root, value, 0)) return false;
  out = std::move(value);
  return true;
}

bool loadPlistFile(const std::string& path, PlistValue& out) {
  out = PlistValue();
  std::string text;
  if (!FileUtils::get().readText(path, text)) return false;  // readText logged it
  if (!parsePlist(text, out)) {
    ENG_LOGW("malformed property list: %s", path.c_str());
    return false;
  }
  return true;
}

}  // namespace eng
