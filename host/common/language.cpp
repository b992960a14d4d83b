/*
 * Picks the player's language and points resource lookups at it. applyLanguage tries the candidate
 * tags in order until a catalog loads; the tag it returns is what localizeSearchPaths expects, and
 * an empty one leaves the search paths alone.
 */
#include "language.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "base/log.h"
#include "platform/file_utils.h"
#include "text/translation.h"

namespace host {

std::string catalogPath(const std::string& tag) { return "locale/" + tag + "/LC_MESSAGES/zorvik.mo"; }

std::string applyLanguage(const std::string& chosen, bool fromEnvironment, const std::string& resourceRoot) {
  auto& translator = eng::Translator::get();
  translator.clear();
  // With fromEnvironment false every variable reads as empty, so only `chosen` can supply a
  // language.
  auto env = [fromEnvironment](const char* name) {
    const char* v = fromEnvironment ? std::getenv(name) : nullptr;
    return std::string(v ? v : "");
  };
  for (const std::string& tag : eng::languageCandidates(chosen, env)) {
    std::error_code ec;
    // Absolute: the file layer reads a relative path against its search paths, not the folder the
    // game was started in (--resources Resources).
    std::string path = std::filesystem::absolute(resourceRoot + catalogPath(tag), ec).string();
    if (ec || !std::filesystem::is_regular_file(path, ec)) continue;
    if (!translator.loadFile(path)) continue;
    translator.setLanguage(tag);
    ENG_LOGI("language: %s", tag.c_str());
    return tag;
  }
  if (!chosen.empty()) ENG_LOGW("no catalog for language '%s'; the texts stay English", chosen.c_str());
  return "";
}

void localizeSearchPaths(const std::string& tag) {
  if (tag.empty()) return;
  auto& files = eng::FileUtils::get();
  std::vector<std::string> paths;
  for (const std::string& path : files.getSearchPaths()) {
    // Returning here leaves the paths untouched, since they are set only after the loop; a second
    // call therefore adds nothing.
    if (path.find("locale/") != std::string::npos) return;  // done already
    std::string base = path.empty() || path.back() == '/' ? path : path + "/";
    // With tag "de", "Resources/" becomes "Resources/locale/de/" followed by "Resources/", so
    // untranslated files are still found.
    paths.push_back(base + "locale/" + tag + "/");
    paths.push_back(path);
  }
  files.setSearchPaths(paths);
}

}  // namespace host
