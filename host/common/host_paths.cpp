/*
 * Finds the folders the hosts work with and does their basic file handling. Each lookup goes from
 * the most explicit source to the most general: an option or environment variable first, then a
 * configuration file or the executable's place, then a fixed fallback. The filesystem calls use
 * error codes rather than exceptions, so a failure shows up as an empty string, a fallback or
 * false. Folder results pass through withSlash, so callers can append a file name directly.
 */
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

// Where the resources sit relative to the executable's folder: installed (bin/ -> share/zorvik/)
// and in the build tree (host/ -> Resources/). Relative, so a moved build or prefix still works.
#ifndef ZORVIK_INSTALLED_RESOURCES
#define ZORVIK_INSTALLED_RESOURCES "../share/zorvik"
#endif
#ifndef ZORVIK_BUILD_RESOURCES
#define ZORVIK_BUILD_RESOURCES "../Resources"
#endif

namespace host {

namespace {
// An empty string stays empty: it means "not known" here, and adding a slash would turn it into
// the root folder.
std::string withSlash(std::string dir) {
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir;
}

// Without a usable $HOME the temporary folder takes its place.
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
  // If the file is missing the stream starts out failed, the loop does not run and the result is
  // empty.
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    const std::string key = "XDG_PICTURES_DIR=";
    if (line.rfind(key, 0) != 0) continue;
    std::string value = line.substr(key.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    // Replaces the five characters of "$HOME": with a home of /home/u, "$HOME/Bilder" becomes
    // "/home/u/Bilder".
    if (value.rfind("$HOME", 0) == 0) value = homeFolder() + value.substr(5);
    // A value that is still relative is passed over and the search goes on with the next line.
    if (!value.empty() && value[0] == '/') return value;
  }
  return {};
}
}  // namespace

// /proc/self/exe is a link to the running program, so the result does not depend on the current
// folder or on how the program was started.
std::string executableFolder() {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || self.empty()) return {};
  return withSlash(self.parent_path().string());
}

// A folder named by the option or the environment is taken as it is; only the two guessed places
// are tested for scenes.
std::string resolveResourceRoot(const std::string& fromOption) {
  if (!fromOption.empty()) return withSlash(fromOption);
  if (const char* env = std::getenv("ZORVIK_RESOURCES"); env && *env) return withSlash(env);
  std::string exe = executableFolder();
  if (exe.empty()) return {};
  std::string first;
  for (const char* relative : {ZORVIK_INSTALLED_RESOURCES, ZORVIK_BUILD_RESOURCES}) {
    std::error_code ec;
    // Removes the ".." even if the folder does not exist: /opt/bin/../share/zorvik becomes
    // /opt/share/zorvik. On an error the joined text is used unchanged.
    std::filesystem::path candidate = std::filesystem::weakly_canonical(exe + relative, ec);
    std::string root = withSlash(ec ? exe + relative : candidate.string());
    if (first.empty()) first = root;
    if (hasGameScenes(root)) return root;
  }
  return first;  // nothing found: the installed place, so the error names where they belong
}

bool hasGameScenes(const std::string& root) {
  std::error_code ec;
  // A missing or unreadable studio folder sets ec, which ends the loop at once and gives false.
  std::filesystem::directory_iterator it(std::filesystem::path(root) / "studio", ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    if (it->path().extension() == ".csb") return true;
  }
  return false;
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
  // mkdtemp writes the final name over the six X's, so it needs a writable, zero-terminated copy
  // of the pattern.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) return {};
  return withSlash(buffer.data());
}

void removeFolder(const std::string& path) {
  std::error_code ignored;
  // The empty check covers the result of a makeTemporaryFolder call that failed. Errors while
  // deleting are ignored.
  if (!path.empty()) std::filesystem::remove_all(path, ignored);
}

bool readWholeFile(const std::string& path, std::string& out) {
  if (path == "-") {
    // Reads standard input to its end, so a second call with "-" would find nothing left.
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
