#include "platform/file_utils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "base/log.h"

namespace fs = std::filesystem;

namespace eng {
namespace {

std::string withSlash(std::string dir) {
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir;
}

bool existsAs(const std::string& path, bool wantDirectory) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  return wantDirectory ? S_ISDIR(st.st_mode) : !S_ISDIR(st.st_mode);
}

std::string defaultWritablePath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg == '/') return withSlash(xdg) + "zorvik/";
  const char* home = std::getenv("HOME");
  if (home && *home) return withSlash(home) + ".local/share/zorvik/";
  return withSlash(fs::temp_directory_path().string()) + "zorvik/";
}

bool writeAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= size_t(n);
  }
  return true;
}

// Makes the rename itself durable, not only the file's bytes.
void syncDirectory(const std::string& dir) {
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

FileUtils& FileUtils::get() {
  static FileUtils instance;
  return instance;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
  searchPaths_.clear();
  for (const auto& p : paths) searchPaths_.push_back(withSlash(p));
  cache_.clear();
}

void FileUtils::setResourceRoot(const std::string& dir) {
  root_ = withSlash(dir);
  cache_.clear();
}

// Search-path folders as absolute (or root-relative) prefixes, followed by the root itself.
std::vector<std::string> FileUtils::searchRoots() const {
  std::vector<std::string> roots;
  for (const auto& sp : searchPaths_) roots.push_back(isAbsolutePath(sp) ? sp : root_ + sp);
  roots.push_back(root_);
  return roots;
}

std::string FileUtils::resolve(const std::string& path, bool wantDirectory) const {
  if (path.empty()) return "";
  if (isAbsolutePath(path)) return existsAs(path, wantDirectory) ? path : "";
  for (const auto& base : searchRoots()) {
    std::string candidate = base + path;
    if (existsAs(candidate, wantDirectory)) return candidate;
  }
  return "";
}

std::string FileUtils::fullPathForFilename(const std::string& path) const {
  if (path.empty()) return "";
  if (isAbsolutePath(path)) return existsAs(path, false) ? path : "";
  auto it = cache_.find(path);
  if (it != cache_.end()) return it->second;
  std::string found = resolve(path, false);
  // Only hits are cached: a file written later (a saved picture) must still be found.
  if (!found.empty()) cache_.emplace(path, found);
  return found;
}

bool FileUtils::isFileExist(const std::string& path) const { return !fullPathForFilename(path).empty(); }

bool FileUtils::isDirectoryExist(const std::string& path) const { return !resolve(path, true).empty(); }

bool FileUtils::createDirectory(const std::string& absPath) const {
  std::error_code ec;
  fs::create_directories(absPath, ec);
  if (existsAs(absPath, true)) return true;
  ENG_LOGW("cannot create directory %s: %s", absPath.c_str(), ec.message().c_str());
  return false;
}

bool FileUtils::removeFile(const std::string& absPath) const {
  cache_.clear();
  return ::unlink(absPath.c_str()) == 0;
}

bool FileUtils::readBytes(const std::string& path, std::vector<uint8_t>& out) const {
  out.clear();
  std::string full = fullPathForFilename(path);
  if (full.empty()) {
    ENG_LOGW("file not found: %s", path.c_str());
    return false;
  }
  std::ifstream in(full, std::ios::binary);
  if (!in) {
    ENG_LOGW("cannot open %s", full.c_str());
    return false;
  }
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  if (size < 0) {
    ENG_LOGW("cannot read %s", full.c_str());
    return false;
  }
  out.resize(size_t(size));
  if (size > 0 && !in.read(reinterpret_cast<char*>(out.data()), size)) {
    out.clear();
    ENG_LOGW("cannot read %s", full.c_str());
    return false;
  }
  return true;
}

bool FileUtils::readText(const std::string& path, std::string& out) const {
  std::vector<uint8_t> bytes;
  bool ok = readBytes(path, bytes);
  out.assign(bytes.begin(), bytes.end());
  return ok;
}

bool FileUtils::writeBytesAtomically(const std::string& absPath, const void* data, size_t size) const {
  std::string dir = absPath.substr(0, absPath.find_last_of('/') + 1);
  if (!dir.empty() && !createDirectory(dir)) return false;
  std::string tmpl = absPath + ".tmp-XXXXXX";
  int fd = ::mkstemp(tmpl.data());
  if (fd < 0) {
    ENG_LOGW("cannot write %s: %s", absPath.c_str(), std::strerror(errno));
    return false;
  }
  const char* bytes = static_cast<const char*>(data);
  if (crashAfter_ >= 0) {
    size_t partial = std::min(size, size_t(crashAfter_));
    crashAfter_ = -1;
    writeAll(fd, bytes, partial);
    ::close(fd);
    ENG_LOGW("write of %s interrupted (simulated)", absPath.c_str());
    return false;
  }
  bool ok = writeAll(fd, bytes, size) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (ok) ok = ::rename(tmpl.c_str(), absPath.c_str()) == 0;
  if (!ok) {
    ENG_LOGW("cannot write %s: %s", absPath.c_str(), std::strerror(errno));
    ::unlink(tmpl.c_str());
    return false;
  }
  syncDirectory(dir);
  cache_.clear();
  return true;
}

bool FileUtils::writeTextAtomically(const std::string& absPath, const std::string& text) const {
  return writeBytesAtomically(absPath, text.data(), text.size());
}

std::vector<std::string> FileUtils::listFiles(const std::string& folder) const {
  std::set<std::string> names;
  std::vector<std::string> dirs;
  if (isAbsolutePath(folder)) {
    dirs.push_back(folder);
  } else {
    for (const auto& base : searchRoots()) dirs.push_back(base + folder);
  }
  for (const auto& d : dirs) {
    std::error_code ec;
    if (!existsAs(d, true)) continue;
    for (fs::directory_iterator it(d, ec), end; !ec && it != end; it.increment(ec)) {
      if (it->is_regular_file(ec)) names.insert(it->path().filename().string());
    }
  }
  return {names.begin(), names.end()};
}

void FileUtils::setWritablePath(const std::string& dir) {
  writable_ = withSlash(dir);
  cache_.clear();
}

std::string FileUtils::getWritablePath() const {
  std::string dir = writable_.empty() ? defaultWritablePath() : writable_;
  createDirectory(dir);
  return dir;
}

}  // namespace eng
