/*
 * Converts between the canvas's premultiplied 32-bit pixels and straight-alpha PNG, and replaces
 * files on disk only when their bytes differ. Encoding goes row by row: straightRow undoes the
 * premultiplication, libpng compresses the row and hands its output to appendBytes, which grows
 * the result string. Reading lets libpng deliver the whole picture as BGRA bytes and multiplies
 * the alpha back in.
 */
#include "png_io.h"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace art {
namespace {

// The io pointer is the output string that encodePng registers with png_set_write_fn, so that
// string must outlive the writing.
void appendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), length);
}

// Has to exist although it does nothing: given a null flush function, libpng falls back to its
// own, which treats the io pointer as a FILE*.
void noFlush(png_structp) {}

// Premultiplied ARGB -> straight RGBA bytes, rounding to nearest.
std::vector<png_byte> straightRow(const Canvas& c, int y) {
  std::vector<png_byte> row(size_t(c.width) * 4);
  for (int x = 0; x < c.width; ++x) {
    uint32_t p = c.at(x, y);
    unsigned a = p >> 24, r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
    png_byte* o = &row[size_t(x) * 4];
    // Avoids dividing by zero below and gives every fully transparent pixel the same four zero
    // bytes.
    if (a == 0) {
      o[0] = o[1] = o[2] = o[3] = 0;
      continue;
    }
    // Adding a / 2 before the division rounds to nearest: with a = 128 and r = 64, (16320 + 64) /
    // 128 = 128. The cap matters for a channel larger than its alpha, which would otherwise wrap
    // around in a byte.
    o[0] = png_byte(std::min(255u, (r * 255 + a / 2) / a));
    o[1] = png_byte(std::min(255u, (g * 255 + a / 2) / a));
    o[2] = png_byte(std::min(255u, (b * 255 + a / 2) / a));
    o[3] = png_byte(a);
  }
  return row;
}

}  // namespace

std::string encodePng(const Canvas& canvas) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("PNG encoding failed");
  }
  png_set_write_fn(png, &out, appendBytes, noFlush);
  png_set_IHDR(png, info, canvas.width, canvas.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 6);
  png_write_info(png, info);
  for (int y = 0; y < canvas.height; ++y) {
    std::vector<png_byte> row = straightRow(canvas, y);
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

Canvas readPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str()))
    throw std::runtime_error(path + ": cannot read PNG");
  image.format = PNG_FORMAT_BGRA;  // byte order of little-endian 0xAARRGGBB
  std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
    png_image_free(&image);
    throw std::runtime_error(path + ": cannot decode PNG");
  }
  Canvas c(int(image.width), int(image.height));
  for (size_t i = 0; i < c.pixels.size(); ++i) {
    const png_byte* p = &bytes[i * 4];
    unsigned a = p[3];
    // The bytes come as B, G, R, A, hence red from p[2]. Adding 127 rounds to nearest: red 128 at
    // alpha 128 gives (16384 + 127) / 255 = 64, the value straightRow turns back into 128.
    unsigned r = (p[2] * a + 127) / 255, g = (p[1] * a + 127) / 255, b = (p[0] * a + 127) / 255;
    c.pixels[i] = (a << 24) | (r << 16) | (g << 8) | b;
  }
  return c;
}

bool writeIfChanged(const std::string& path, const std::string& bytes) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // The sizes are compared first, so the old file is read only when the lengths match. The
  // error_code overloads keep a failed check from throwing.
  if (fs::exists(path, ec) && fs::file_size(path, ec) == bytes.size()) {
    std::ifstream in(path, std::ios::binary);
    std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (old == bytes) return false;
  }
  fs::path p(path);
  if (p.has_parent_path()) fs::create_directories(p.parent_path());
  // The bytes go to a sibling file that is then renamed over the target, so the target isn't seen
  // half written. The inner block matters: its end flushes and closes the stream before the
  // rename.
  std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error(path + ": cannot write");
  }
  fs::rename(tmp, path);
  return true;
}

}  // namespace art
