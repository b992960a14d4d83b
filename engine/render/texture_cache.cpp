/*
 * Hands out one shared texture per key and fetches a missing picture from the nearest source:
 * pictures set aside earlier, then those decoded on worker threads, then the file. removeUnused
 * moves data the other way, turning large unused textures back into set-aside pictures and
 * adopting finished decodes. Two side tables steer it: loadedAs_ tells whether a picture is still
 * as its file gave it, and saved_ names the entries it must leave.
 */
#include "render/texture_cache.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "base/log.h"
#include "platform/file_utils.h"
#include "raster/picture_decoder.h"

namespace eng {

TextureCache& TextureCache::get() {
  static TextureCache* cache = new TextureCache();  // lives as long as the process
  return *cache;
}

std::string TextureCache::keyFor(const std::string& path) const {
  // A name already in use as a key wins without a file search, so keys given to add() that name no
  // file work here. A path the search cannot find stays its own key, and loading it then fails
  // under that name.
  if (textures_.count(path)) return path;
  std::string full = FileUtils::get().fullPathForFilename(path);
  return full.empty() ? path : full;
}

Texture* TextureCache::load(const std::string& path) {
  if (path.empty()) return nullptr;
  std::string key = keyFor(path);
  auto it = textures_.find(key);
  if (it != textures_.end()) return it->second.get();
  Image image;
  // The order matters: each source is tried only when the one before had nothing, and reading the
  // file comes last.
  if (!takeAside(key, image) && !PictureDecoder::get().take(key, image) && !image.load(key))
    return nullptr;  // load() logged which file
  Ptr<Texture> texture = Texture::create(std::move(image));
  if (!texture) return nullptr;
  textures_[key] = texture;
  // removeUnused compares this with the version at that time to see whether the pixels were
  // written since.
  loadedAs_[key] = texture->image().version();
  return texture.get();
}

void TextureCache::prefetch(const std::vector<std::string>& paths) {
  PictureDecoder& decoder = PictureDecoder::get();
  // Without workers nothing is started, and load() decodes each picture on first use.
  if (decoder.workers() == 0) return;
  for (const std::string& path : paths) {
    if (path.empty() || textures_.count(path)) continue;
    std::string full = FileUtils::get().fullPathForFilename(path);
    bool aside = false;
    // A picture set aside is decoded already; load() will take it from there.
    for (const auto& [key, image] : aside_) aside = aside || key == full;
    if (!full.empty() && !textures_.count(full) && !aside) decoder.start(full);
  }
}

namespace {

// Width times height times four from a PNG's header, 0 when it is not one.
size_t pngBytes(const std::string& path) {
  // The first 24 bytes are enough: signature (8), chunk length (4), "IHDR" (4), then width at 16
  // and height at 20. No pixels are decoded.
  unsigned char h[24] = {};
  std::ifstream in(path, std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return 0;
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (!std::equal(kSignature, kSignature + 8, h) || !std::equal(h + 12, h + 16, "IHDR")) return 0;
  auto be = [&](int at) {
    // Big-endian. The two high bytes are widened first, since a byte of 0x80 or more shifted by 24
    // does not fit an int. 1024 x 512 gives 2097152 bytes in the end.
    return size_t(h[at]) << 24 | size_t(h[at + 1]) << 16 | h[at + 2] << 8 | h[at + 3];
  };
  return be(16) * be(20) * 4;
}

}  // namespace

void TextureCache::decodeLargeAhead() {
  PictureDecoder& decoder = PictureDecoder::get();
  if (decoder.workers() == 0) return;
  namespace fs = std::filesystem;
  FileUtils& files = FileUtils::get();
  size_t total = 0;
  for (const std::string& folder : files.getSearchPaths()) {
    std::string base = FileUtils::isAbsolutePath(folder) ? folder : files.getResourceRoot() + folder;
    std::error_code ec;
    // The error code makes an unreadable folder end its own walk instead of throwing; the next
    // search folder is still visited.
    for (fs::recursive_directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string path = it->path().string();
      if (path.size() < 4 || path.compare(path.size() - 4, 4, ".png") || !it->is_regular_file(ec)) continue;
      size_t bytes = pngBytes(path);
      // The budget is that of the set-aside pictures, 48 MiB. With 40 MiB started, a 2048 x 2048
      // picture (16 MiB) is passed over, while a smaller one met later may still fit.
      if (bytes < kAheadFrom || total + bytes > kAsideBytes) continue;
      // The file load() would find under that name: one an earlier folder holds shadows it.
      std::string full = files.fullPathForFilename(path.substr(base.size()));
      if (full.empty() || textures_.count(full) || decoder.started(full)) continue;
      bool aside = false;
      for (const auto& [key, image] : aside_) aside = aside || key == full;
      if (!aside) decoder.start(full, false), total += bytes;
    }
  }
}

void TextureCache::add(const std::string& key, Texture* texture) {
  if (key.empty() || !texture) return;
  textures_[key] = texture;
  // The texture under this key is now the caller's, so a version noted for an earlier one must not
  // let it pass as a file's picture.
  loadedAs_.erase(key);
}

void TextureCache::keepSaved(const std::string& absPath, const Image& image) {
  Ptr<Texture> texture = absPath.empty() ? nullptr : Texture::create(image);
  if (!texture) return;
  PictureDecoder::get().drop(absPath);  // a decode of the old file is stale
  // load() looks among these before the file, so an older copy must go.
  dropAside(absPath);
  textures_[absPath] = texture;
  saved_.insert(absPath);
}

Texture* TextureCache::find(const std::string& pathOrKey) const {
  auto it = textures_.find(pathOrKey);
  // Tried as a key first, then as a searched path, because add() accepts keys that are no paths.
  if (it == textures_.end()) it = textures_.find(FileUtils::get().fullPathForFilename(pathOrKey));
  return it == textures_.end() ? nullptr : it->second.get();
}

std::string TextureCache::pathOf(const Texture* texture) const {
  for (const auto& [key, t] : textures_)
    if (t.get() == texture) return key;
  return "";
}

bool TextureCache::remove(const Texture* texture) {
  // Takes out one entry, the first in key order; the same texture under another key stays.
  for (auto it = textures_.begin(); it != textures_.end(); ++it) {
    if (it->second.get() == texture) {
      textures_.erase(it);
      return true;
    }
  }
  return false;
}

bool TextureCache::removeByKey(const std::string& pathOrKey) {
  // A picture decoded ahead of a file about to change is stale too.
  std::string full = FileUtils::get().fullPathForFilename(pathOrKey);
  // Both spellings are dropped, as an entry may sit under the given name or under its full path.
  // This happens even when no texture is cached; the result tells only about textures.
  PictureDecoder::get().drop(pathOrKey), PictureDecoder::get().drop(full);
  dropAside(pathOrKey), dropAside(full);
  saved_.erase(pathOrKey), saved_.erase(full);
  if (textures_.erase(pathOrKey)) return true;
  return textures_.erase(full) > 0;
}

void TextureCache::removeUnused() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    // A count of 1 is the cache's own reference.
    if (it->second->referenceCount() == 1 && !saved_.count(it->first)) {
      // Nothing else holds the texture. Only a picture as its file gave it is set aside: not a
      // render target's picture under a key of its own, nor one whose pixels were written since.
      auto loaded = loadedAs_.find(it->first);
      bool asFile = loaded != loadedAs_.end() && loaded->second == it->second->image().version();
      if (loaded != loadedAs_.end()) loadedAs_.erase(loaded);
      Image& image = it->second->mutableImage();
      // From 1 MiB to 48 MiB: at four bytes a pixel 1024 x 1024 (4 MiB) is set aside, 256 x 256
      // (256 KiB) is simply dropped. One above the limit would push out all the others and then
      // itself.
      if (asFile && image.byteSize() >= kAsideFrom && image.byteSize() <= kAsideBytes) {
        // Counted before the move, while the image still has its size. Losing its pixels does not
        // hurt the texture, which is erased next.
        asideBytes_ += image.byteSize();
        aside_.emplace_front(it->first, std::move(image));
      }
      it = textures_.erase(it);
    } else
      ++it;
  }
  while (asideBytes_ > kAsideBytes) asideBytes_ -= aside_.back().second.byteSize(), aside_.pop_back();
  // Comes after the sweep: these textures have no other holder yet and would be dropped at once.
  // Noting their versions lets them be set aside later.
  for (auto& [key, image] : PictureDecoder::get().takeFinished())
    if (Ptr<Texture> t = Texture::create(std::move(image)))
      textures_[key] = t, loadedAs_[key] = t->image().version();
}

bool TextureCache::takeAside(const std::string& key, Image& out) {
  for (auto it = aside_.begin(); it != aside_.end(); ++it)
    if (it->first == key) {
      out = std::move(it->second);
      // Read from `out`, since the list's image has been moved from.
      asideBytes_ -= out.byteSize();
      aside_.erase(it);
      return true;
    }
  return false;
}

void TextureCache::dropAside(const std::string& key) {
  // Going through takeAside keeps asideBytes_ right; the pixels are freed with this local.
  Image gone;
  takeAside(key, gone);
}

// Sprites still holding a texture keep it, and the next load() of its path makes a new one beside
// it.
void TextureCache::clear() {
  aside_.clear(), asideBytes_ = 0, loadedAs_.clear();
  for (auto& finished : PictureDecoder::get().takeFinished()) (void)finished;  // forgotten too
  textures_.clear();
  saved_.clear();
}

}  // namespace eng
