/*
 * Keeps sprite frames in one process-wide map by name, filled from sheet plists, from single
 * pictures or by hand. A second map lists the names each sheet put in, so that a sheet can be
 * dropped as a whole and a repeated load can tell whether any of it has gone. Sheets are keyed by
 * resolved full path but frames by bare name, so when two sheets use the same frame name, the one
 * loaded later wins.
 */
#include "render/sprite_frame_cache.h"

#include "base/log.h"
#include "platform/file_utils.h"
#include "platform/plist.h"
#include "render/texture_cache.h"

namespace eng {

SpriteFrameCache& SpriteFrameCache::get() {
  static SpriteFrameCache* cache = new SpriteFrameCache();  // lives as long as the process
  return *cache;
}

namespace {

// Keeps the trailing slash, so "ui/icons.plist" gives "ui/" and a picture name can be appended
// directly. A path without a slash gives "", which leaves the picture name as it is.
std::string folderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

float num(const PlistValue& dict, const char* key, float def) {
  const PlistValue* v = dict.find(key);
  return v ? v->asFloat(def) : def;
}

}  // namespace

// Looks only at the sheet list, so it stays true after remove() or removeUnused() has dropped some
// of the sheet's frames.
bool SpriteFrameCache::isSheetLoaded(const std::string& plistPath) const {
  std::string full = FileUtils::get().fullPathForFilename(plistPath);
  return sheets_.count(full.empty() ? plistPath : full) > 0;
}

bool SpriteFrameCache::addSheet(const std::string& plistPath) {
  std::string full = FileUtils::get().fullPathForFilename(plistPath);
  if (full.empty()) {
    ENG_LOGE("sprite sheet not found: %s", plistPath.c_str());
    return false;
  }
  if (auto it = sheets_.find(full); it != sheets_.end()) {
    bool complete = true;
    // Frames can be dropped one by one without touching this list, so every name has to be present
    // still; if one is missing, the whole sheet is read again.
    for (const auto& n : it->second) complete = complete && frames_.count(n);
    if (complete) return true;  // loaded before and nothing dropped since
  }
  PlistValue root;
  if (!loadPlistFile(full, root)) return false;
  const PlistValue* picture = root.find("texture");
  const PlistValue* frames = root.find("frames");
  if (!picture || !frames || !frames->isDict()) {
    ENG_LOGE("sprite sheet %s lacks \"texture\" or \"frames\"", plistPath.c_str());
    return false;
  }
  // The picture is named relative to the sheet's folder.
  Texture* texture = TextureCache::get().load(folderOf(full) + picture->asString());
  if (!texture) return false;
  std::vector<std::string> names;
  for (const auto& [name, f] : frames->entries()) {
    if (!f.isDict()) continue;
    Rect rect(num(f, "x", 0), num(f, "y", 0), num(f, "w", 0), num(f, "h", 0));
    // One bad frame is skipped and the rest still load. In a picture 128 wide, x 100 with w 30
    // reaches 130 and is refused.
    if (rect.size.width <= 0 || rect.size.height <= 0 || rect.minX() < 0 || rect.minY() < 0 ||
        rect.maxX() > texture->width() || rect.maxY() > texture->height()) {
      ENG_LOGW("sprite sheet %s: frame %s lies outside its picture", plistPath.c_str(), name.c_str());
      continue;
    }
    Vec2 offset(num(f, "offsetX", 0), num(f, "offsetY", 0));
    Size original(num(f, "sourceW", rect.size.width), num(f, "sourceH", rect.size.height));
    frames_[name] = SpriteFrame::create(texture, rect, offset, original);
    names.push_back(name);
  }
  sheets_[full] = std::move(names);
  return true;
}

void SpriteFrameCache::add(const std::string& name, SpriteFrame* frame) {
  if (!name.empty() && frame) frames_[name] = frame;
}

SpriteFrame* SpriteFrameCache::addPicture(const std::string& picturePath) {
  // Frames of sheets live in the same map, so one already stored under this very name is returned
  // instead.
  if (SpriteFrame* f = find(picturePath)) return f;
  Texture* texture = TextureCache::get().load(picturePath);
  if (!texture) return nullptr;
  SpriteFrame* frame = SpriteFrame::create(texture, Rect(Vec2(), texture->size()));
  frames_[picturePath] = frame;
  return frame;
}

SpriteFrame* SpriteFrameCache::find(const std::string& name) const {
  auto it = frames_.find(name);
  return it == frames_.end() ? nullptr : it->second.get();
}

bool SpriteFrameCache::remove(const std::string& name) { return frames_.erase(name) > 0; }

void SpriteFrameCache::removeSheet(const std::string& plistPath) {
  std::string full = FileUtils::get().fullPathForFilename(plistPath);
  auto it = sheets_.find(full.empty() ? plistPath : full);
  if (it == sheets_.end()) return;
  for (const auto& n : it->second) frames_.erase(n);
  sheets_.erase(it);
}

void SpriteFrameCache::removeUnused() {
  for (auto it = frames_.begin(); it != frames_.end();) {
    // A count of 1 is the cache's own Ptr. The sheet lists are left as they are, which is why
    // addSheet checks their names again.
    if (it->second->referenceCount() == 1)
      it = frames_.erase(it);
    else
      ++it;
  }
}

void SpriteFrameCache::clear() {
  frames_.clear();
  sheets_.clear();
}

}  // namespace eng
