#include "Tray/DishPicture.h"

#include <algorithm>
#include <cmath>

#include "base/log.h"
#include "platform/file_utils.h"
#include "render/render_target.h"
#include "render/sprite.h"
#include "render/texture.h"
#include "render/texture_cache.h"

eng::Sprite* loadDishPicture(const std::string& file, const eng::Size& box) {
  const std::string path = eng::FileUtils::get().getWritablePath() + file;
  // The dish just made is in the texture cache under its path, also when its file could not be
  // written; only without it is an earlier file read.
  if (!eng::TextureCache::get().find(path) && !eng::FileUtils::get().isFileExist(path)) {
    ENG_LOGW("tray: no %s; that dish stays off the tray", file.c_str());
    return nullptr;
  }
  eng::Sprite* picture = eng::Sprite::create(path);
  if (!picture || box.width <= 0 || box.height <= 0) return picture;
  eng::Size size = picture->getContentSize();
  float scale = std::min(box.width / size.width, box.height / size.height);
  if (scale >= 1) return picture;
  // Drawn once at the holder's size, so bites and the eaten share work on the picture as shown.
  int w = std::max(1, int(std::lround(size.width * scale))),
      h = std::max(1, int(std::lround(size.height * scale)));
  eng::Ptr<eng::RenderTarget> target(eng::RenderTarget::create(w, h));
  if (!target) return picture;
  picture->setAnchorPoint({0.5f, 0.5f});
  picture->setPosition({w * 0.5f, h * 0.5f});
  picture->setScale(scale);
  target->beginWithClear(0, 0, 0, 0);
  target->drawNode(picture);
  target->end();
  eng::Texture* texture = eng::Texture::create(target->newImage());
  return texture ? eng::Sprite::createWithTexture(texture) : picture;
}
