// Feeds arbitrary bytes to the key-value store as its file ("storage.json" in the writable folder),
// the way a hand-edited or damaged file reaches the game at start, and reads the game's keys back
// as every type. Some inputs also change a value and save, which keeps a corrupt file aside.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/log.h"
#include "platform/file_utils.h"
#include "platform/storage.h"

namespace {
std::string folder;
const char* const kKeys[] = {"game_music", "game_sound", "round", "big", "", "a", "seen"};
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  eng::setLogSink([](eng::LogLevel, const std::string&) {});
  std::string tmpl = (std::filesystem::temp_directory_path() / "zorvik-fuzz-store-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) std::abort();
  folder = tmpl + "/";
  eng::FileUtils::get().setWritablePath(folder);
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  eng::Storage& store = eng::Storage::get();
  std::error_code ec;
  std::filesystem::remove(folder + "storage.json.corrupt", ec);
  std::ofstream(folder + "storage.json", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), std::streamsize(size));
  store.reload();
  for (const char* key : kKeys) {
    (void)store.getBool(key), (void)store.getInt(key), (void)store.getFloat(key);
    std::string text = store.getString(key, "\x01");
    if (store.has(key) != (text != "\x01" || store.getString(key, "\x02") != "\x02")) std::abort();
  }
  // Saving writes and syncs a file: only every eighth input, to keep the runs fast.
  if (size % 8 == 0) {
    std::string value(reinterpret_cast<const char*>(data), size < 64 ? size : 64);  // any bytes at all
    store.setString("game_music", value);
    if (!store.flush()) std::abort();
    store.reload();
    if (store.getString("game_music").size() < (value.empty() ? 0 : 1)) std::abort();
  }
  return 0;
}
