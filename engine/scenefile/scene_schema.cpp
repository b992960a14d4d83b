/*
 * Walks a parsed scene document and stops at the first thing the tables here do not allow, leaving
 * its place and the reason in a SchemaError. The top-level keys are checked first, then one
 * Checker goes through the node tree and the timeline. Keys are looked up in tables, and the rule
 * found there says which shape the value must have; arrays of children lead back into the node
 * check. The tree has to go before the timeline, because it collects the node names that tracks
 * are matched against. Places travel as slash-separated paths and become readable text when a
 * check fails.
 */
#include "scenefile/scene_schema.h"

#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

namespace eng {

using nlohmann::json;

namespace {

// The root counts as depth 0 and its children as 1, so a node at depth 100 still passes and one at
// 101 is refused.
constexpr int kMaxDepth = 100;  // deeper trees are refused rather than risking the stack

// The shapes a value can be required to have. A new entry needs its own case in Checker::value(),
// because a rule that matches no case there accepts whatever it is given.
enum class V {
  String,
  Bool,
  Int,
  Number,
  NonNegative,
  Byte,
  Vec2,
  Scale,
  Color,
  Rect,
  Flip,
  Children,
  Components,
  Layout,
  Enum
};

struct KeyRule {
  V type;
  std::vector<std::string> choices;  // for Enum
};

using KeyTable = std::map<std::string, KeyRule>;

// Keys accepted whatever the node's type. Checker::node() looks here first and then in the type's
// own table, whose rule wins if both have the key.
const KeyTable& commonKeys() {
  static const KeyTable keys = {{"type", {V::String}},
                                {"name", {V::String}},
                                {"tag", {V::Int}},
                                {"position", {V::Vec2}},
                                {"anchor", {V::Vec2}},
                                {"size", {V::Vec2}},
                                {"scale", {V::Scale}},
                                {"rotation", {V::Number}},
                                {"skew", {V::Vec2}},
                                {"opacity", {V::Byte}},
                                {"color", {V::Color}},
                                {"visible", {V::Bool}},
                                {"z", {V::Int}},
                                {"flip", {V::Flip}},
                                {"children", {V::Children}},
                                {"components", {V::Components}},
                                {"layout", {V::Layout}},
                                {"cascadeOpacity", {V::Bool}},
                                {"cascadeColor", {V::Bool}},
                                {"touchEnabled", {V::Bool}}};
  return keys;
}

// Shared by four types: "panel" uses the table as it is, and "scrollview", "pageview" and
// "listview" merge it in through withPanel().
const KeyTable& panelKeys() {
  static const KeyTable keys = {{"background", {V::String}},      {"backgroundColor", {V::Color}},
                                {"backgroundOpacity", {V::Byte}}, {"scale9", {V::Bool}},
                                {"capInsets", {V::Rect}},         {"clip", {V::Bool}}};
  return keys;
}

// Adds the panel keys to a type's own. emplace() leaves an existing key alone, so a type that
// gives a panel key its own rule keeps that rule.
KeyTable withPanel(KeyTable own) {
  for (auto& [k, v] : panelKeys()) own.emplace(k, v);
  return own;
}

// Maps the value of a node's "type" to the keys it takes besides the common ones. A type not
// listed here is refused; an empty table, as for "node", means that the common keys are all it
// takes.
const std::map<std::string, KeyTable>& typeKeys() {
  static const std::map<std::string, KeyTable> types = {
      {"node", {}},
      {"sprite", {{"picture", {V::String}}}},
      {"image", {{"picture", {V::String}}, {"scale9", {V::Bool}}, {"capInsets", {V::Rect}}}},
      {"button",
       {{"normal", {V::String}},
        {"pressed", {V::String}},
        {"disabled", {V::String}},
        {"scale9", {V::Bool}},
        {"capInsets", {V::Rect}},
        {"title", {V::String}},
        {"font", {V::String}},
        {"fontSize", {V::Number}},
        {"titleColor", {V::Color}},
        {"enabled", {V::Bool}},
        {"zoomOnPress", {V::Bool}}}},
      {"checkbox",
       {{"background", {V::String}},
        {"backgroundSelected", {V::String}},
        {"backgroundDisabled", {V::String}},
        {"cross", {V::String}},
        {"crossDisabled", {V::String}},
        {"selected", {V::Bool}},
        {"enabled", {V::Bool}}}},
      {"text",
       {{"text", {V::String}},
        {"font", {V::String}},
        {"fontSize", {V::Number}},
        {"textColor", {V::Color}},
        {"align", {V::Enum, {"left", "center", "right"}}},
        {"valign", {V::Enum, {"top", "center", "bottom"}}},
        {"wrap", {V::Bool}}}},
      {"bmfont_text",
       {{"text", {V::String}}, {"font", {V::String}}, {"fontSize", {V::Number}}, {"textColor", {V::Color}}}},
      {"panel", panelKeys()},
      {"scrollview", withPanel({{"direction", {V::Enum, {"vertical", "horizontal", "both", "none"}}},
                                {"innerSize", {V::Vec2}},
                                {"bounce", {V::Bool}},
                                {"scrollBar", {V::Bool}}})},
      {"pageview", withPanel({{"threshold", {V::Number}}})},
      {"listview", withPanel({{"direction", {V::Enum, {"vertical", "horizontal"}}},
                              {"itemMargin", {V::Number}},
                              {"gravity", {V::Enum, {"start", "center", "end"}}}})},
      {"loadingbar",
       {{"picture", {V::String}}, {"percent", {V::Number}}, {"barDirection", {V::Enum, {"left", "right"}}}}},
      {"particles", {{"file", {V::String}}, {"autoStart", {V::Bool}}}},
      {"progressbar",
       {{"picture", {V::String}},
        {"barType", {V::Enum, {"bar", "radial"}}},
        {"percent", {V::Number}},
        {"midpoint", {V::Vec2}},
        {"rate", {V::Vec2}},
        {"reverse", {V::Bool}}}},
  };
  return types;
}

bool isNumberPair(const json& v) {
  return v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number();
}

// Goes by how the number is stored: 255 passes, while 255.0 is a floating-point value and fails,
// as do -1 and 256.
bool isByte(const json& v) {
  return v.is_number_integer() && v.get<int64_t>() >= 0 && v.get<int64_t>() <= 255;
}

// The place of a fault as a reader writes it: the pointer to the third child's type becomes
// "root.children[2].type"; the whole document is "(top)".
std::string place(const std::string& pointer) {
  std::string out;
  size_t i = 0;
  // i stands on the slash before a part and j on the next one. For "/root/children/2/type" out
  // grows from "root" to "root.children", "root.children[2]" and "root.children[2].type". An empty
  // pointer skips the loop and gives "(top)".
  while (i < pointer.size()) {
    size_t j = pointer.find('/', i + 1);
    std::string part = pointer.substr(i + 1, (j == std::string::npos ? pointer.size() : j) - i - 1);
    bool index = !part.empty() && part.find_first_not_of("0123456789") == std::string::npos;
    if (index)
      out += "[" + part + "]";
    else
      out += (out.empty() ? "" : ".") + part;
    if (j == std::string::npos) break;
    i = j;
  }
  return out.empty() ? "(top)" : out;
}

// Checks one document, carrying the names found in the tree over to the timeline check. A method
// returns false as soon as something fails and its callers pass that straight up, so the first
// error written is the one that stays. Use a fresh object per document, since names_ is not
// cleared between trees.
class Checker {
 public:
  explicit Checker(SchemaError& e) : err_(e) {}

  // Always returns false, so a check can join its condition to this call with || and give both the
  // result and the error in one expression.
  bool fail(const std::string& where, const std::string& what) {
    err_.where = place(where);
    err_.what = what;
    return false;
  }

  // Tests v against one rule. depth matters only for V::Children, where it limits the recursion
  // through node(); callers outside the tree pass 0, as their tables hold no V::Children rule.
  bool value(const json& v, const KeyRule& rule, const std::string& at, int depth) {
    switch (rule.type) {
      case V::String:
        return v.is_string() || fail(at, "expected a string");
      case V::Bool:
        return v.is_boolean() || fail(at, "expected true or false");
      case V::Int:
        return v.is_number_integer() || fail(at, "expected an integer");
      case V::Number:
        return v.is_number() || fail(at, "expected a number");
      case V::NonNegative:
        return (v.is_number() && v.get<double>() >= 0) || fail(at, "expected a number, 0 or more");
      case V::Byte:
        return isByte(v) || fail(at, "expected an integer 0..255");
      case V::Vec2:
        return isNumberPair(v) || fail(at, "expected [x, y]");
      case V::Scale:
        return v.is_number() || isNumberPair(v) || fail(at, "expected a number or [x, y]");
      case V::Color:
        return (v.is_array() && v.size() == 3 && isByte(v[0]) && isByte(v[1]) && isByte(v[2])) ||
               fail(at, "expected [r, g, b] with 0..255");
      case V::Rect: {
        bool ok = v.is_array() && v.size() == 4;
        for (size_t i = 0; ok && i < 4; ++i) ok = v[i].is_number();
        return ok || fail(at, "expected [x, y, width, height]");
      }
      case V::Flip:
        return (v.is_array() && v.size() == 2 && v[0].is_boolean() && v[1].is_boolean()) ||
               fail(at, "expected [flipX, flipY]");
      case V::Enum:
        if (!v.is_string()) return fail(at, "expected a string");
        for (auto& c : rule.choices) {
          if (v.get<std::string>() == c) return true;
        }
        return fail(at, "unknown value \"" + v.get<std::string>() + "\"");
      case V::Children:
        if (!v.is_array()) return fail(at, "expected an array of nodes");
        for (size_t i = 0; i < v.size(); ++i) {
          // For the third child of the root the path becomes "/root/children/2" and the depth 1.
          // The first bad child ends the walk, so later siblings are not looked at.
          if (!node(v[i], at + "/" + std::to_string(i), depth + 1)) return false;
        }
        return true;
      case V::Components:
        return components(v, at);
      case V::Layout:
        return layout(v, at);
    }
    return true;
  }

  // Checks a node and, through its "children" key, the subtree below it. The type has to be
  // settled first because it decides which keys are legal; it is also the one key a node must
  // have.
  bool node(const json& n, const std::string& at, int depth) {
    if (depth > kMaxDepth) return fail(at, "nodes nested too deeply");
    if (!n.is_object()) return fail(at, "expected a node object");
    auto type = n.find("type");
    if (type == n.end()) return fail(at, "missing \"type\"");
    if (!type->is_string()) return fail(at + "/type", "expected a string");
    auto own = typeKeys().find(type->get<std::string>());
    if (own == typeKeys().end())
      return fail(at + "/type", "unknown node type \"" + type->get<std::string>() + "\"");
    for (auto& [key, v] : n.items()) {
      const KeyRule* rule = nullptr;
      if (auto c = commonKeys().find(key); c != commonKeys().end()) rule = &c->second;
      if (auto o = own->second.find(key); o != own->second.end()) rule = &o->second;
      if (!rule) return fail(at + "/" + key, "unknown key \"" + key + "\" for a " + own->first);
      if (!value(v, *rule, at + "/" + key, depth)) return false;
    }
    // Comes after the loop, which has shown that a "name" is a string; get() would throw on
    // another type. Two nodes may share a name, as the set simply keeps one entry, and an unnamed
    // node cannot be the target of a track.
    if (auto name = n.find("name"); name != n.end()) names_.insert(name->get<std::string>());
    return true;
  }

  bool components(const json& v, const std::string& at) {
    if (!v.is_array()) return fail(at, "expected an array of components");
    static const KeyTable audio = {{"type", {V::String}},
                                   {"file", {V::String}},
                                   {"loop", {V::Bool}},
                                   {"volume", {V::Number}},
                                   {"autoPlay", {V::Bool}}};
    for (size_t i = 0; i < v.size(); ++i) {
      std::string here = at + "/" + std::to_string(i);
      const json& c = v[i];
      if (!c.is_object()) return fail(here, "expected a component object");
      auto type = c.find("type");
      // The order of the three tests matters: the iterator must not be read at end(), nor a
      // non-string converted.
      if (type == c.end() || !type->is_string() || type->get<std::string>() != "Audio") {
        return fail(here + "/type", "unknown component type (only \"Audio\")");
      }
      if (!keys(c, audio, here)) return false;
    }
    return true;
  }

  bool layout(const json& v, const std::string& at) {
    if (!v.is_object()) return fail(at, "expected a layout object");
    // Negative values cannot be laid out (the engine reads them as "no rule"), so they are refused.
    static const KeyTable rules = {{"percentX", {V::NonNegative}},     {"percentY", {V::NonNegative}},
                                   {"percentWidth", {V::NonNegative}}, {"percentHeight", {V::NonNegative}},
                                   {"left", {V::NonNegative}},         {"right", {V::NonNegative}},
                                   {"top", {V::NonNegative}},          {"bottom", {V::NonNegative}}};
    return keys(v, rules, at);
  }

  // Checks an object against a closed table: an unknown key or a wrong shape fails, but a missing
  // key goes unnoticed. Callers that need a key must test for it themselves, as animations() does.
  bool keys(const json& obj, const KeyTable& table, const std::string& at) {
    for (auto& [key, v] : obj.items()) {
      auto rule = table.find(key);
      if (rule == table.end()) return fail(at + "/" + key, "unknown key \"" + key + "\"");
      if (!value(v, rule->second, at + "/" + key, 0)) return false;
    }
    return true;
  }

  // Settles the duration before going into the lists, because the frames of animations and tracks
  // are held against it. The order of keys in the document therefore does not matter.
  bool timeline(const json& t, const std::string& at) {
    if (!t.is_object()) return fail(at, "expected a timeline object");
    static const KeyTable top = {{"duration", {V::Int}}, {"speed", {V::Number}}};
    for (auto& [key, v] : t.items()) {
      if (key == "animations" || key == "tracks") continue;
      auto rule = top.find(key);
      if (rule == top.end()) return fail(at + "/" + key, "unknown key \"" + key + "\"");
      if (!value(v, rule->second, at + "/" + key, 0)) return false;
    }
    // The loop has shown that a duration, if present, is an integer. Without one it is 0, which
    // leaves frame 0 as the only frame an animation or key frame can use.
    int64_t duration = t.value("duration", int64_t(0));
    if (duration < 0 || duration > 1000000) return fail(at + "/duration", "must be 0..1000000");
    // The negated comparison also refuses NaN, which CBOR can carry, along with 0 and negative
    // speeds.
    if (t.contains("speed") && !(t["speed"].get<double>() > 0)) return fail(at + "/speed", "must be above 0");
    // A missing list is treated as empty. If animations() fails, tracks() is not run and cannot
    // overwrite the error.
    return animations(t.value("animations", json::array()), at + "/animations", duration) &&
           tracks(t.value("tracks", json::array()), at + "/tracks", duration);
  }

  bool animations(const json& list, const std::string& at, int64_t duration) {
    if (!list.is_array()) return fail(at, "expected an array");
    std::set<std::string> seen;
    for (size_t i = 0; i < list.size(); ++i) {
      std::string here = at + "/" + std::to_string(i);
      const json& a = list[i];
      if (!a.is_object()) return fail(here, "expected an animation object");
      static const KeyTable keysOfAnimation = {{"name", {V::String}}, {"start", {V::Int}}, {"end", {V::Int}}};
      // keys() proves the types of the keys that are there, and the next test proves that all
      // three are there. Both must come before the conversions below, which throw on a wrong type.
      if (!keys(a, keysOfAnimation, here)) return false;
      if (!a.contains("name") || !a.contains("start") || !a.contains("end")) {
        return fail(here, "an animation needs \"name\", \"start\" and \"end\"");
      }
      std::string name = a["name"];
      // Names must be unique because Timeline::addAnimation() replaces an earlier animation of the
      // same name.
      if (!seen.insert(name).second) return fail(here + "/name", "duplicate animation name \"" + name + "\"");
      // With a duration of 60, the ranges 0..60 and 60..60 pass, while 50..61 fails.
      int64_t s = a["start"], e = a["end"];
      if (s < 0 || e < s || e > duration)
        return fail(here, "frames outside the timeline (0.." + std::to_string(duration) + ")");
    }
    return true;
  }

  // Unlike a node's own "scale", a scale key frame must be a pair. at() throws for a property
  // missing from kinds, so this map and the properties set in tracks() must list the same names;
  // tracks() tests that set before calling here.
  bool frameValue(const json& v, const std::string& property, const std::string& at) {
    static const std::map<std::string, KeyRule> kinds = {
        {"position", {V::Vec2}},   {"scale", {V::Vec2}},   {"skew", {V::Vec2}},    {"anchor", {V::Vec2}},
        {"rotation", {V::Number}}, {"opacity", {V::Byte}}, {"visible", {V::Bool}}, {"picture", {V::String}},
        {"z", {V::Int}},           {"color", {V::Color}}};
    return value(v, kinds.at(property), at, 0);
  }

  // The property is checked before the frames, since it decides what a frame's value may be.
  // Neither the order of the frames nor repeated indexes are tested, as
  // TimelineTrack::addKeyFrame() sorts them in. An empty frames array passes.
  bool tracks(const json& list, const std::string& at, int64_t duration) {
    if (!list.is_array()) return fail(at, "expected an array");
    static const std::set<std::string> properties = {"position", "scale",   "rotation", "skew",  "opacity",
                                                     "visible",  "picture", "z",        "color", "anchor"};
    for (size_t i = 0; i < list.size(); ++i) {
      std::string here = at + "/" + std::to_string(i);
      const json& t = list[i];
      if (!t.is_object()) return fail(here, "expected a track object");
      for (auto& [key, v] : t.items()) {
        if (key != "node" && key != "property" && key != "frames")
          return fail(here + "/" + key, "unknown key \"" + key + "\"");
      }
      if (!t.contains("node") || !t["node"].is_string()) return fail(here + "/node", "expected a node name");
      if (!names_.count(t["node"].get<std::string>())) {
        return fail(here + "/node", "no node named \"" + t["node"].get<std::string>() + "\"");
      }
      if (!t.contains("property") || !t["property"].is_string() ||
          !properties.count(t["property"].get<std::string>())) {
        return fail(here + "/property",
                    "expected one of position, scale, rotation, skew, opacity, visible, "
                    "picture, z, color, anchor");
      }
      std::string property = t["property"];
      if (!t.contains("frames") || !t["frames"].is_array())
        return fail(here + "/frames", "expected an array");
      const json& frames = t["frames"];
      for (size_t j = 0; j < frames.size(); ++j) {
        std::string fat = here + "/frames/" + std::to_string(j);
        const json& f = frames[j];
        if (!f.is_object()) return fail(fat, "expected a key frame object");
        for (auto& [key, v] : f.items()) {
          if (key != "frame" && key != "value" && key != "ease")
            return fail(fat + "/" + key, "unknown key \"" + key + "\"");
        }
        if (!f.contains("frame") || !f["frame"].is_number_integer())
          return fail(fat + "/frame", "expected an integer");
        int64_t n = f["frame"];
        if (n < 0 || n > duration) {
          return fail(fat + "/frame", "key frame " + std::to_string(n) + " outside the timeline (0.." +
                                          std::to_string(duration) + ")");
        }
        if (!f.contains("value")) return fail(fat, "missing \"value\"");
        if (!frameValue(f["value"], property, fat + "/value")) return false;
        // The ease is optional; a KeyFrame that is not given one is linear.
        if (f.contains("ease") && !easeName(f["ease"], fat + "/ease")) return false;
      }
    }
    return true;
  }

  // The names must match easeNames() in timeline.cpp, so that a name accepted here is one that
  // easeKindFromName() can resolve.
  bool easeName(const json& v, const std::string& at) {
    static const std::set<std::string> eases = {
        "linear",     "step",    "in",        "out",       "inOut",      "cubicIn",     "cubicOut",
        "cubicInOut", "sineIn",  "sineOut",   "sineInOut", "expoIn",     "expoOut",     "expoInOut",
        "backIn",     "backOut", "backInOut", "elasticIn", "elasticOut", "elasticInOut"};
    if (!v.is_string() || !eases.count(v.get<std::string>())) return fail(at, "unknown ease");
    return true;
  }

 private:
  // Belongs to the caller and must outlive the checker; it is written only on failure.
  SchemaError& err_;
  std::set<std::string> names_;
};

}  // namespace

// The error is left as it was when the document is valid, so callers must go by the return value.
// A "version" may be any integer; its value is not compared with anything here.
bool validateScene(const json& doc, SchemaError& error) {
  Checker c(error);
  if (!doc.is_object()) return c.fail("", "expected an object with \"root\"");
  for (auto& [key, v] : doc.items()) {
    if (key != "version" && key != "root" && key != "timeline" && key != "designArea")
      return c.fail("/" + key, "unknown key \"" + key + "\"");
  }
  if (doc.contains("designArea") && !doc["designArea"].is_boolean())
    return c.fail("/designArea", "expected true or false");
  if (doc.contains("version") && !doc["version"].is_number_integer())
    return c.fail("/version", "expected an integer");
  if (!doc.contains("root")) return c.fail("", "missing \"root\"");
  // Must come before the timeline check: with names_ still empty, a track would be refused for
  // naming an unknown node.
  if (!c.node(doc["root"], "/root", 0)) return false;
  if (doc.contains("timeline") && !c.timeline(doc["timeline"], "/timeline")) return false;
  return true;
}

}  // namespace eng
