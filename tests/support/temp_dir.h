/*
 * Makes a uniquely named folder under the system's temporary directory, fills it by relative path
 * and deletes the tree on destruction.
 */
#pragma once
// A fresh folder per test, removed afterwards.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "zorvik-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so tmpl then holds the real name.
    path_ = ::mkdtemp(tmpl.data()) ? tmpl + "/" : "";
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  std::string write(const std::string& rel, const std::string& content) const {
    std::string full = path_ + rel;
    std::filesystem::create_directories(std::filesystem::path(full).parent_path());
    // The temporary stream closes at the semicolon, so callers can read the file at once.
    std::ofstream(full, std::ios::binary) << content;
    return full;
  }
  static std::string read(const std::string& full) {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(full, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  std::string path_;
};
