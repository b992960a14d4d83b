#pragma once
#include <map>
#include <string>

namespace art {

// The emoji icon set as shipped by its npm package (one JSON file of SVG bodies by name).
class EmojiSet {
 public:
  // Throws std::runtime_error if the file cannot be read or is not the expected JSON.
  explicit EmojiSet(const std::string& iconsJsonPath);

  // A complete SVG document for the icon; throws naming the icon if the set has no such name.
  std::string svg(const std::string& name) const;
  bool has(const std::string& name) const;

 private:
  struct Icon {
    std::string body;
    double width = 32, height = 32;
    bool hFlip = false;
  };
  std::map<std::string, Icon> icons_;
};

}  // namespace art
