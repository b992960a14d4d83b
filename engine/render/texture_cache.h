#pragma once
// Pictures loaded once, keyed by their full path.
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/ptr.h"
#include "render/texture.h"

namespace eng {

class TextureCache {
 public:
  static TextureCache& get();

  // The cached texture for a searched or absolute path, loading it on first use. Null (and one log
  // line naming the file) when it cannot be found or decoded.
  Texture* load(const std::string& path);
  // Starts decoding these pictures on worker threads (paths as load() takes them); load() then
  // takes a decoded picture instead of decoding it itself. Pictures cached already are skipped.
  void prefetch(const std::vector<std::string>& paths);
  // Puts a texture under a key of the caller's choosing (e.g. a render target's picture).
  void add(const std::string& key, Texture* texture);
  Texture* find(const std::string& pathOrKey) const;  // no loading
  // Keeps a picture just saved to a file under the file's full path, whether or not the file could
  // be written: later screens show what was made, never an older file or nothing. Kept until it is
  // replaced, removed by key or the cache is cleared; removeUnused leaves it.
  void keepSaved(const std::string& absPath, const Image& image);
  // The key (full path) a texture is cached under, or "" when it is not cached.
  std::string pathOf(const Texture* texture) const;
  bool remove(const Texture* texture);
  bool removeByKey(const std::string& pathOrKey);
  // Drops every texture that nothing but the cache holds any more, then caches the pictures
  // decoded ahead and not taken yet (a screen's later pictures), until the next call. Large
  // pictures dropped stay decoded aside (at most kAsideBytes, the oldest leaving first), so a
  // screen that comes back, or a background that screens share one after another, is not
  // decoded again; count() and find() no longer see them.
  void removeUnused();
  void clear();
  size_t count() const { return textures_.size(); }
  static constexpr size_t kAsideBytes = size_t(48) << 20;
  static constexpr size_t kAsideFrom = size_t(1) << 20;  // bytes: smaller ones decode quickly

 private:
  TextureCache() = default;
  std::string keyFor(const std::string& path) const;
  std::map<std::string, Ptr<Texture>> textures_;
  std::set<std::string> saved_;
  std::list<std::pair<std::string, Image>> aside_;  // newest first
  std::map<std::string, uint64_t> loadedAs_;        // picture versions as their files gave them
  size_t asideBytes_ = 0;
  bool takeAside(const std::string& key, Image& out);
  void dropAside(const std::string& key);
};

}  // namespace eng
