#pragma once
// Named sprite frames: from sprite-sheet plists (format: docs/sprite-sheets.md) and single pictures.
#include <map>
#include <string>

#include "base/ptr.h"
#include "render/sprite_frame.h"

namespace eng {

class SpriteFrameCache {
 public:
  static SpriteFrameCache& get();

  // Loads every frame of a sheet; loading the same sheet again is harmless. False (one log line)
  // when the sheet or its picture cannot be read.
  bool addSheet(const std::string& plistPath);
  bool isSheetLoaded(const std::string& plistPath) const;
  void add(const std::string& name, SpriteFrame* frame);
  // A frame covering a whole picture, cached under the picture's path.
  SpriteFrame* addPicture(const std::string& picturePath);
  SpriteFrame* find(const std::string& name) const;
  bool remove(const std::string& name);
  void removeSheet(const std::string& plistPath);
  // Drops every frame nothing but the cache holds any more.
  void removeUnused();
  void clear();
  size_t count() const { return frames_.size(); }

 private:
  SpriteFrameCache() = default;
  std::map<std::string, Ptr<SpriteFrame>> frames_;
  std::map<std::string, std::vector<std::string>> sheets_;  // plist full path -> frame names
};

}  // namespace eng
