/*
 * Reads the icon JSON once into a map and builds SVG documents from it on request. Aliases are
 * stored as full copies of their parent's entry, so svg() needs a single lookup for both kinds.
 */
#include "emoji_set.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

namespace art {

EmojiSet::EmojiSet(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error(path + ": emoji set not found (was the npm package installed?)");
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(in);
  } catch (const std::exception& e) {
    throw std::runtime_error(path + ": not valid JSON: " + e.what());
  }
  // An icon without its own size takes the document's, and 32 if that is missing too.
  double dw = doc.value("width", 32.0), dh = doc.value("height", 32.0);
  for (auto& [name, v] : doc.at("icons").items())
    icons_[name] = Icon{v.at("body").get<std::string>(), v.value("width", dw), v.value("height", dh), false};
  if (doc.contains("aliases")) {
    for (auto& [name, v] : doc["aliases"].items()) {
      auto parent = icons_.find(v.value("parent", ""));
      // Icons must be loaded before this loop, as parents are looked up among them. An alias whose
      // parent is not found is skipped, and asking for it later throws in svg().
      if (parent == icons_.end()) continue;
      Icon icon = parent->second;
      icon.hFlip = v.value("hFlip", false);
      icons_[name] = icon;
    }
  }
}

bool EmojiSet::has(const std::string& name) const { return icons_.count(name) != 0; }

std::string EmojiSet::svg(const std::string& name) const {
  auto it = icons_.find(name);
  if (it == icons_.end()) throw std::runtime_error("emoji icon \"" + name + "\" is not in the emoji set");
  const Icon& i = it->second;
  std::ostringstream s;
  s << "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\""
    << i.width << "\" height=\"" << i.height << "\" viewBox=\"0 0 " << i.width << ' ' << i.height << "\">";
  // Mirrors x to width - x: at width 32, x = 10 lands on 22, so the icon stays inside its viewBox.
  if (i.hFlip) s << "<g transform=\"translate(" << i.width << " 0) scale(-1 1)\">";
  s << i.body;
  if (i.hFlip) s << "</g>";
  s << "</svg>";
  return s.str();
}

}  // namespace art
