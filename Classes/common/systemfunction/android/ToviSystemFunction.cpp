/*
 * Gives screens the system functions without holding any state: most calls go to the shared
 * SystemFunctionManager, while openUrl() goes to the application. saveToAlbum() does the real work
 * here, asking the host for the storage path, choosing an unused file name, writing a JPEG,
 * reporting the result and then having the new file indexed.
 */
#include "common/systemfunction/android/ToviSystemFunction.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>

#include "base/log.h"
#include "common/systemfunction/android/SystemFunctionManager.h"
#include "core/application.h"
#include "platform/file_utils.h"
#include "raster/image.h"

void ToviSystemFunction::cacheMoreGame() { SystemFunctionManager::getInstance()->cacheMoreGame(); }
void ToviSystemFunction::showMoreGame() { SystemFunctionManager::getInstance()->showMoreGame(); }

void ToviSystemFunction::openUrl(const std::string& url) {
  // Without an application object the request is dropped silently.
  if (eng::Application* app = eng::Application::getInstance()) app->openURL(url);
}

int ToviSystemFunction::listAssetFiles(const std::string& folder) {
  return SystemFunctionManager::getInstance()->listAssetFiles(folder);
}

std::string ToviSystemFunction::getSDCardPath() {
  return SystemFunctionManager::getInstance()->getSdCardPath();
}

void ToviSystemFunction::refreshDCIM(const std::string& path) {
  SystemFunctionManager::getInstance()->refreshDCIM(path);
}

void ToviSystemFunction::sendEmailAndFilePic(const std::string& subject, const std::string& body,
                                             const std::string& filePath) {
  SystemFunctionManager::getInstance()->sendEmailAndFilePic(subject, body, filePath);
}

namespace {
// The album file's full path, or "" when there is nowhere to put it.
std::string newAlbumFile(const std::string& storage, const std::string& albumName) {
  // With storage "/sdcard" or "/sdcard/" and album "Food", the result looks like
  // "/sdcard/Food/1700000000000.jpg"; if that file exists, the number ending in 001 is tried next.
  if (storage.empty()) return {};
  std::string folder = storage;
  if (folder.back() != '/') folder += '/';
  folder += albumName;
  if (!eng::FileUtils::get().createDirectory(folder)) return {};
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::system_clock::now().time_since_epoch())
                .count();
  // Two saves within one millisecond must not overwrite each other: take the next free number.
  for (int64_t n = int64_t(ms);; ++n) {
    // Large enough for any 64-bit number: at most 20 characters, 4 for ".jpg" and the closing zero
    // make 25.
    char name[32];
    std::snprintf(name, sizeof name, "%" PRId64 ".jpg", n);
    std::string path = folder + "/" + name;
    if (!eng::FileUtils::get().isFileExist(path)) return path;
  }
}
}  // namespace

void ToviSystemFunction::saveToAlbum(const eng::Image* image, const std::function<void(bool ok)>& completion,
                                     const std::string& albumName) {
  std::string path;
  bool ok = image && !image->empty();
  // An empty or missing image skips this, so no folder is created for a picture that cannot be
  // written.
  if (ok) path = newAlbumFile(getSDCardPath(), albumName);
  ok = ok && !path.empty() && image->save(path, eng::Image::Format::Jpeg);
  if (!ok) ENG_LOGW("album picture not saved (album \"%s\")", albumName.c_str());
  // The completion runs before the host is asked to index the file, so its flag covers the writing
  // alone. It is called on failure too.
  if (completion) completion(ok);
  if (ok) refreshDCIM(path);
}
