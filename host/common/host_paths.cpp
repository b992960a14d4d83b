/*
 * Locates the resource and pictures folders by trying an explicit setting first and then places
 * derived from the executable or the home folder, and checks the resources against their checksum
 * list. Folder results pass through withSlash, so a caller can append a name directly, and an
 * empty string means that no place could be named. checkResources reads the listed files whole,
 * one at a time, and hashes them through sha256Hex, which feeds a one-use Sha256 object. Nothing
 * is cached, so a changed environment shows at the next call.
 */
#include "host_paths.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <system_error>
#include <vector>

#include "platform/file_utils.h"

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
// Empty stays empty: turning it into "/" would make "no folder" mean the root of the file system.
std::string withSlash(std::string dir) {
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir;
}

// $HOME, else the user database's: never a shared folder such as the temporary one, where another
// user could have put a folder of their own under the name we would use.
std::string homeFolder() { return eng::FileUtils::get().userHome(); }

// The XDG_PICTURES_DIR="$HOME/..." line of user-dirs.dirs, if there is one.
std::string picturesFromUserDirs() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string home = homeFolder();
  // Without a home only $XDG_CONFIG_HOME can lead to the file; with neither there is nowhere to
  // look.
  if (!(config && *config) && home.empty()) return {};
  std::string file = (config && *config ? std::string(config) : home + "/.config") + "/user-dirs.dirs";
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    const std::string key = "XDG_PICTURES_DIR=";
    // rfind with position 0 matches only at the start of the line, so a commented-out entry is
    // passed over.
    if (line.rfind(key, 0) != 0) continue;
    std::string value = line.substr(key.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    // "$HOME" is 5 characters: with home /home/ann, "$HOME/Bilder" becomes "/home/ann/Bilder".
    // Without a home the value is emptied, so the next test rejects it instead of taking
    // "/Bilder".
    if (value.rfind("$HOME", 0) == 0) value = home.empty() ? "" : home + value.substr(5);
    if (!value.empty() && value[0] == '/') return value;
  }
  return {};
}
}  // namespace

std::string executableFolder() {
  std::error_code ec;
  // Linux keeps this link to the running program, so the answer does not depend on argv[0] or the
  // current folder.
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || self.empty()) return {};
  return withSlash(self.parent_path().string());
}

// An option or environment value is returned without looking inside it; only the two places
// relative to the executable are probed with hasGameScenes. The result is empty when neither value
// is given and the executable's folder is unknown.
std::string resolveResourceRoot(const std::string& fromOption) {
  if (!fromOption.empty()) return withSlash(fromOption);
  if (const char* env = std::getenv("ZORVIK_RESOURCES"); env && *env) return withSlash(env);
  std::string exe = executableFolder();
  if (exe.empty()) return {};
  std::string first;
  for (const char* relative : {ZORVIK_INSTALLED_RESOURCES, ZORVIK_BUILD_RESOURCES}) {
    std::error_code ec;
    // Resolves the "..": /opt/z/bin/ with ../share/zorvik gives /opt/z/share/zorvik. The weak form
    // accepts a path that does not exist, which `first` needs for its error message.
    std::filesystem::path candidate = std::filesystem::weakly_canonical(exe + relative, ec);
    std::string root = withSlash(ec ? exe + relative : candidate.string());
    if (first.empty()) first = root;
    if (hasGameScenes(root)) return root;
  }
  return first;  // nothing found: the installed place, so the error names where they belong
}

bool hasGameScenes(const std::string& root) {
  std::error_code ec;
  std::filesystem::directory_iterator it(std::filesystem::path(root) / "studio", ec), end;
  // The error_code forms do not throw: a missing or unreadable studio folder ends the loop and
  // counts as having no scenes.
  for (; !ec && it != end; it.increment(ec)) {
    if (it->path().extension() == ".csb") return true;
  }
  return false;
}

namespace {
// SHA-256 (FIPS 180-4), the checksum cmake's file(SHA256) writes into the resource list.
class Sha256 {
 public:
  // Between calls used_ stays below 64. Adding 100 bytes to a fresh object compresses 64 and keeps
  // 36; 100 more complete that block with 28, compress 64 directly and keep 8.
  void add(const unsigned char* data, size_t size) {
    bytes_ += size;
    while (size > 0) {
      if (used_ == 0 && size >= 64) {  // whole blocks straight from the caller's bytes
        compress(data);
        data += 64, size -= 64;
        continue;
      }
      size_t n = std::min(size, 64 - used_);
      std::memcpy(block_ + used_, data, n);
      used_ += n, data += n, size -= n;
      if (used_ == 64) compress(block_), used_ = 0;
    }
  }
  // Pads and finishes the sum, so it can be called once only and no add() may follow: the block is
  // left full and h_ already includes the padding.
  std::string hex() {
    // Taken before the padding, because add() counts the padding bytes too.
    uint64_t bits = bytes_ * 8;
    const unsigned char one = 0x80, zero = 0;
    // The padding leaves 8 bytes for the length. After 3 message bytes this makes 4, and 52 zeros
    // reach 56; after 60 it makes 61, so the zeros fill that block and run on to 56 in a second
    // one.
    add(&one, 1);
    while (used_ != 56) add(&zero, 1);
    // The length goes in with its highest byte first, as the standard asks, and fills the block to
    // exactly 64.
    for (int i = 7; i >= 0; --i) block_[used_++] = (unsigned char)(bits >> (i * 8));
    compress(block_);
    static const char* const kDigits = "0123456789abcdef";
    std::string out;
    for (uint32_t word : h_)
      for (int i = 28; i >= 0; i -= 4) out += kDigits[(word >> i) & 15];
    return out;
  }

 private:
  // n must be from 1 to 31, since shifting 32 bits by 32 is undefined; the calls below use 2 to
  // 25.
  static uint32_t rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }
  void compress(const unsigned char* block) {
    static const uint32_t k[64] = {
        0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
        0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
        0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
        0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
        0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
        0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
        0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
        0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
    uint32_t w[64];
    // Assembled byte by byte, so the words come out the same whatever the byte order of the
    // machine.
    for (int i = 0; i < 16; ++i)
      w[i] = uint32_t(block[i * 4]) << 24 | uint32_t(block[i * 4 + 1]) << 16 |
             uint32_t(block[i * 4 + 2]) << 8 | uint32_t(block[i * 4 + 3]);
    for (int i = 16; i < 64; ++i) {
      uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
      uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
      w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t a = h_[0], b = h_[1], c = h_[2], d = h_[3], e = h_[4], f = h_[5], g = h_[6], h = h_[7];
    for (int i = 0; i < 64; ++i) {
      uint32_t t1 = h + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + k[i] + w[i];
      uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
      // The order matters: each variable takes its neighbour's old value before that one is
      // overwritten, and `a` is replaced last.
      h = g, g = f, f = e, e = d + t1, d = c, c = b, b = a, a = t1 + t2;
    }
    const uint32_t add[8] = {a, b, c, d, e, f, g, h};
    for (int i = 0; i < 8; ++i) h_[i] += add[i];
  }

  // The running state, which starts at the standard's initial values and is carried from block to
  // block.
  uint32_t h_[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                    0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  unsigned char block_[64] = {};
  size_t used_ = 0;
  uint64_t bytes_ = 0;
};

constexpr const char* kResourceList = "resources.list";
}  // namespace

std::string sha256Hex(const std::string& bytes) {
  Sha256 sum;
  sum.add(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  return sum.hex();
}

// Stops at the first problem, so `error` names one file even when several are broken.
bool checkResources(const std::string& root, std::string& error) {
  std::string list;
  int why = 0;
  if (!eng::FileUtils::readRegularFile(withSlash(root) + kResourceList, list, why)) {
    error = std::string("the resources in '") + root + "' come without their list (" + kResourceList +
            "); reinstall the game or give the built resources with --resources DIR";
    return false;
  }
  std::istringstream lines(list);
  std::string line, bytes;
  for (int number = 1; std::getline(lines, line); ++number) {
    if (line.empty()) continue;
    // "<sha256> <size> <path>": the path is the rest of the line, spaces and all.
    size_t first = line.find(' '), second = first == std::string::npos ? first : line.find(' ', first + 1);
    // A checksum of 64 digits puts the first blank at index 64. In "<sum> 5 a b.png" the second is
    // at 66, which gives size "5" and path "a b.png"; an empty path is refused.
    if (first != 64 || second == std::string::npos || second + 1 >= line.size()) {
      error = std::string(kResourceList) + ":" + std::to_string(number) + ": not a line of the resource list";
      return false;
    }
    std::string sum = line.substr(0, first), size = line.substr(first + 1, second - first - 1),
                path = line.substr(second + 1);
    std::string problem;
    // Opened without blocking and only when regular: a pipe in its place is refused, not waited on.
    if (!eng::FileUtils::readRegularFile(withSlash(root) + path, bytes, why))
      problem = why == ENOENT   ? "it is missing"
                : why == EINVAL ? "it is not a regular file"
                                : std::strerror(why);
    else if (std::to_string(bytes.size()) != size)
      problem = "it has " + std::to_string(bytes.size()) + " bytes, the build made " + size;
    else if (sha256Hex(bytes) != sum)
      problem = "its contents differ from what the build made";
    if (!problem.empty()) {
      error = "damaged resource " + path + ": " + problem + "; reinstall the game";
      return false;
    }
  }
  return true;
}

std::string picturesFolder() {
  if (const char* env = std::getenv("XDG_PICTURES_DIR"); env && *env) return withSlash(env);
  std::string fromFile = picturesFromUserDirs();
  if (!fromFile.empty()) return withSlash(fromFile);
  std::string home = homeFolder();
  return home.empty() ? "" : withSlash(home + "/Pictures");
}

// The caller owns the folder and can delete it with removeFolder.
std::string makeTemporaryFolder(const std::string& prefix) {
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);  // $TMPDIR or the system's
  if (ec) return {};
  std::string pattern = (base / (prefix + "XXXXXX")).string();
  // mkdtemp writes the chosen name over the six X's, so it needs a writable buffer with its own
  // terminator.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) return {};
  return withSlash(buffer.data());
}

// Deletes everything below the path. An empty path, as a failed makeTemporaryFolder returns, does
// nothing, and errors are dropped.
void removeFolder(const std::string& path) {
  std::error_code ignored;
  if (!path.empty()) std::filesystem::remove_all(path, ignored);
}

bool readWholeFile(const std::string& path, std::string& out) {
  if (path == "-") {
    out.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    return !std::cin.bad();
  }
  // A folder opens as a file that reads as nothing: it must not pass for an empty script.
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  // An empty file sets the fail bit of `text` only, so it still reads successfully as an empty
  // string.
  text << in.rdbuf();
  out = text.str();
  return true;
}

}  // namespace host
