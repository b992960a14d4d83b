#include "host_paths.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <system_error>
#include <vector>

#ifndef ZORVIK_DEFAULT_RESOURCES
#define ZORVIK_DEFAULT_RESOURCES "Resources"
#endif

namespace host {

namespace {
std::string withSlash(std::string dir) {
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir;
}

std::string homeFolder() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  std::error_code ec;
  return std::filesystem::temp_directory_path(ec).string();
}

// The XDG_PICTURES_DIR="$HOME/..." line of user-dirs.dirs, if there is one.
std::string picturesFromUserDirs() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string file =
      (config && *config ? std::string(config) : homeFolder() + "/.config") + "/user-dirs.dirs";
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    const std::string key = "XDG_PICTURES_DIR=";
    if (line.rfind(key, 0) != 0) continue;
    std::string value = line.substr(key.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    if (value.rfind("$HOME", 0) == 0) value = homeFolder() + value.substr(5);
    if (!value.empty() && value[0] == '/') return value;
  }
  return {};
}
}  // namespace

std::string resolveResourceRoot(const std::string& fromOption) {
  if (!fromOption.empty()) return withSlash(fromOption);
  if (const char* env = std::getenv("ZORVIK_RESOURCES"); env && *env) return withSlash(env);
  return withSlash(ZORVIK_DEFAULT_RESOURCES);
}

std::string picturesFolder() {
  if (const char* env = std::getenv("XDG_PICTURES_DIR"); env && *env) return withSlash(env);
  std::string fromFile = picturesFromUserDirs();
  return withSlash(fromFile.empty() ? homeFolder() + "/Pictures" : fromFile);
}

std::string makeTemporaryFolder(const std::string& prefix) {
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);  // $TMPDIR or the system's
  if (ec) return {};
  std::string pattern = (base / (prefix + "XXXXXX")).string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) return {};
  return withSlash(buffer.data());
}

void removeFolder(const std::string& path) {
  std::error_code ignored;
  if (!path.empty()) std::filesystem::remove_all(path, ignored);
}

bool readWholeFile(const std::string& path, std::string& out) {
  if (path == "-") {
    out.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    return !std::cin.bad();
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  out = text.str();
  return true;
}

}  // namespace host
