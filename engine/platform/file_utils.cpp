#include "platform/file_utils.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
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
  // Only regular files count as files: a pipe or device is never handed out to be opened.
  return wantDirectory ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode);
}

// Absolute, with '/' at the end; "" stays "".
std::string absoluteFolder(const std::string& dir) {
  if (dir.empty()) return dir;
  std::error_code ec;
  fs::path abs = fs::absolute(dir, ec);
  if (ec) return withSlash(dir);
  std::string text = abs.lexically_normal().string();
  return withSlash(text);
}

// The user database's home of the running user, or "".
std::string homeFromUserDatabase() {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size_t(size > 0 ? size : 16384));
  struct passwd entry {};
  struct passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return "";
  std::string dir = found->pw_dir ? found->pw_dir : "";
  return !dir.empty() && dir[0] == '/' ? dir : "";
}

// A folder in a place every user can write (the temporary folder) is ours only when we made it
// private: this user's own, not a link, and closed to everyone else. Another user could have made
// it first, with files of their choosing in it.
bool isPrivateFolder(const std::string& dir, std::string& why) {
  struct stat st {};
  std::string path = dir.size() > 1 && dir.back() == '/' ? dir.substr(0, dir.size() - 1) : dir;
  if (::lstat(path.c_str(), &st) != 0) return why = std::strerror(errno), false;
  if (!S_ISDIR(st.st_mode)) return why = "it is not a folder (or is a link)", false;
  if (st.st_uid != ::getuid()) return why = "it belongs to another user", false;
  if (st.st_mode & 077) return why = "other users may enter it", false;
  return true;
}

constexpr const char* kTemporaryMark = ".tmp-";
constexpr int kLeftoverDepth = 3;

// The temporary file of a write: "<final name>.tmp-<pid>-<n>", so a later start can tell a
// killed writer's leftover from a live one's.
std::string temporaryName(const std::string& absPath, unsigned n) {
  return absPath + kTemporaryMark + std::to_string(long(::getpid())) + "-" + std::to_string(n);
}

// Whether a file name is a temporary a write left behind: ours carry a writer that is gone (or
// this process, which has no write running at start); the six-letter kind came from older builds,
// and only of the kinds of file the game writes.
bool isLeftoverTemporary(const std::string& name) {
  size_t at = name.rfind(kTemporaryMark);
  if (at == std::string::npos || at == 0) return false;
  std::string tail = name.substr(at + std::strlen(kTemporaryMark));
  size_t dash = tail.find('-');
  auto digits = [](const std::string& t) {
    return !t.empty() && t.size() < 19 &&
           std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (dash != std::string::npos && digits(tail.substr(0, dash)) && digits(tail.substr(dash + 1))) {
    long pid = std::atol(tail.substr(0, dash).c_str());
    if (pid <= 0) return true;
    if (pid == long(::getpid())) return true;
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
  }
  auto endsWith = [&name, at](const char* ext) {
    size_t n = std::strlen(ext);
    return at >= n && name.compare(at - n, n, ext) == 0;
  };
  return tail.size() == 6 && (endsWith(".json") || endsWith(".png") || endsWith(".jpg")) &&
         std::all_of(tail.begin(), tail.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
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
  // Absolute, so a found path is never searched for again as if it were a resource name.
  root_ = absoluteFolder(dir);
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
  if (absPath.empty()) return false;
  // One level at a time, so every parent made on the way gets the same 0755.
  int err = 0;
  for (size_t end = absPath.find('/', 1);; end = absPath.find('/', end + 1)) {
    std::string level = absPath.substr(0, end);
    if (!level.empty() && ::mkdir(level.c_str(), 0755) != 0 && errno != EEXIST) err = errno;
    if (end == std::string::npos || end + 1 >= absPath.size()) break;
  }
  if (existsAs(absPath, true)) return true;
  ENG_LOGW("cannot create directory %s: %s", absPath.c_str(), std::strerror(err ? err : EEXIST));
  return false;
}

bool FileUtils::removeFile(const std::string& absPath) const {
  cache_.clear();
  return ::unlink(absPath.c_str()) == 0;
}

namespace {
// One read loop for both kinds of buffer.
template <class Buffer>
bool readRegular(const std::string& path, Buffer& out, int& why) {
  out.clear();
  // Non-blocking open: a pipe under a file's name must not hang the game.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return why = errno, false;
  struct stat st {};
  bool statted = ::fstat(fd, &st) == 0;
  if (!statted || !S_ISREG(st.st_mode)) {
    why = !statted ? errno : S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    return false;
  }
  out.reserve(size_t(st.st_size));
  char chunk[65536];
  for (;;) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = errno;
      ::close(fd);
      out.clear();
      return false;
    }
    if (n == 0) break;
    out.insert(out.end(), chunk, chunk + n);
  }
  ::close(fd);
  return true;
}
}  // namespace

bool FileUtils::readRegularFile(const std::string& absPath, std::string& out, int& why) {
  return readRegular(absPath, out, why);
}

bool FileUtils::readBytes(const std::string& path, std::vector<uint8_t>& out) const {
  out.clear();
  std::string full = fullPathForFilename(path);
  if (full.empty()) {
    ENG_LOGW("file not found: %s", path.c_str());
    return false;
  }
  int why = 0;
  if (!readRegular(full, out, why)) {
    ENG_LOGW("cannot read %s: %s", full.c_str(), why == EINVAL ? "not a regular file" : std::strerror(why));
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
  static std::atomic<unsigned> counter{0};
  std::string tmpl;
  int fd = -1;
  // A name taken means an old leftover of a process with our number: take the next one.
  for (int tries = 0; fd < 0 && tries < 100; ++tries) {
    tmpl = temporaryName(absPath, counter++);
    fd = ::open(tmpl.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) break;
  }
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
  writable_ = absoluteFolder(dir);
  cache_.clear();
}

std::string FileUtils::userHome() const {
  const char* home = std::getenv("HOME");
  if (home && *home == '/') return home;
  return homeLookup_ ? homeLookup_() : homeFromUserDatabase();
}

// $XDG_<kind>_HOME/zorvik/, else <home>/<underHome>/zorvik/, else a private folder of this user's
// in the temporary folder; "" when that one is not private.
std::string FileUtils::defaultFolder(const char* xdgVariable, const char* underHome, const char* kind) const {
  const char* xdg = std::getenv(xdgVariable);
  if (xdg && *xdg == '/') return withSlash(xdg) + "zorvik/";
  std::string home = userHome();
  if (!home.empty()) return absoluteFolder(withSlash(home) + underHome + "zorvik/");
  std::error_code ec;
  std::string dir = withSlash(fs::temp_directory_path(ec).string()) + "zorvik-" + kind + "-" +
                    std::to_string(long(::getuid())) + "/";
  if (ec) return "";
  ::mkdir(dir.c_str(), 0700);
  std::string why;
  if (isPrivateFolder(dir, why)) return dir;
  static std::set<std::string> warned;  // once per folder, not at every save
  if (warned.insert(dir).second)
    ENG_LOGE(
        "no home folder (HOME is not set, the user database has none) and %s is refused: %s; "
        "give a folder with --data DIR",
        dir.c_str(), why.c_str());
  return "";
}

std::string FileUtils::getWritablePath() const {
  std::string dir = writable_.empty() ? defaultFolder("XDG_DATA_HOME", ".local/share/", "data") : writable_;
  if (!dir.empty()) createDirectory(dir);
  return dir;
}

void FileUtils::setCachePath(const std::string& dir) { cache_dir_ = absoluteFolder(dir); }

std::string FileUtils::getCachePath() const {
  std::string dir = !cache_dir_.empty()  ? cache_dir_
                    : !writable_.empty() ? writable_ + "cache/"
                                         : defaultFolder("XDG_CACHE_HOME", ".cache/", "cache");
  if (!dir.empty()) createDirectory(dir);
  return dir;
}

int FileUtils::removeLeftoverTemporaries(const std::string& absDir) const {
  int removed = 0;
  std::error_code ec;
  // Symbolic links are neither followed nor removed: only what our writes made is touched. Our
  // files lie at most three folders down (cache/shareCache/share/); a data folder given by mistake
  // as a whole home folder is not combed through.
  for (fs::recursive_directory_iterator it(absDir, fs::directory_options::skip_permission_denied, ec), end;
       !ec && it != end; it.increment(ec)) {
    if (it.depth() >= kLeftoverDepth) it.disable_recursion_pending();
    std::error_code statError;
    if (it->symlink_status(statError).type() != fs::file_type::regular) continue;
    if (!isLeftoverTemporary(it->path().filename().string())) continue;
    if (::unlink(it->path().c_str()) == 0) ++removed;
  }
  if (removed > 0) {
    ENG_LOGI("removed %d temporary file(s) that interrupted writes left in %s", removed, absDir.c_str());
    cache_.clear();
  }
  return removed;
}

}  // namespace eng
