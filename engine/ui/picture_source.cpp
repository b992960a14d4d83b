/*
 * Turns a name into a sprite frame, from a file or from the frame cache.
 */
#include "ui/picture_source.h"

#include "platform/file_utils.h"
#include "render/sprite_frame.h"
#include "render/sprite_frame_cache.h"
#include "render/texture_cache.h"

namespace eng {

SpriteFrame* findPicture(const std::string& name, PictureSource source) {
  if (name.empty()) return nullptr;
  // An existing file settles the result: if its texture fails to load, null is returned without
  // asking the cache.
  if (source != PictureSource::Frame && FileUtils::get().isFileExist(name)) {
    Texture* t = TextureCache::get().load(name);
    return t ? SpriteFrame::create(t, Rect(0, 0, float(t->width()), float(t->height()))) : nullptr;
  }
  if (source == PictureSource::File) return nullptr;
  return SpriteFrameCache::get().find(name);
}

}  // namespace eng
