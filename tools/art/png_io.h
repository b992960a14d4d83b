#pragma once
#include <string>

#include "canvas.h"

namespace art {

// Encodes straight-alpha RGBA PNG bytes. No time or text chunks, so the same picture
// always gives the same bytes.
std::string encodePng(const Canvas& canvas);

// Reads a PNG file; throws std::runtime_error naming the file on failure.
Canvas readPng(const std::string& path);

// Writes bytes to path (creating folders) unless the file already holds exactly these bytes,
// so up-to-date pictures keep their time stamps. Returns true when it wrote.
bool writeIfChanged(const std::string& path, const std::string& bytes);

}  // namespace art
