/*
 * Keeps pictures as premultiplied RGBA bytes and converts them from and to PNG and JPEG. Decoding
 * picks the codec by the leading signature bytes, works in a local vector and moves it into the
 * image only on success; loading and saving add file access and logging around that. Fatal codec
 * errors long-jump back into the function that called the codec, which releases the codec's state
 * and returns false. Such a jump runs no destructors, so the vectors in those functions are
 * declared before the jump point is set.
 */
#include "render/image.h"

#include <jerror.h>
#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstring>

#include "base/log.h"
#include "platform/file_utils.h"

namespace eng {

uint32_t premultiply(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  // Adding 127 rounds to nearest: c = 200 with a = 128 gives 25727 / 255 = 100. The result never
  // exceeds a.
  auto m = [a](uint8_t c) { return uint32_t((c * a + 127) / 255); };
  return m(r) | m(g) << 8 | m(b) << 16 | uint32_t(a) << 24;
}

Image::Image(int width, int height) { resize(width, height); }

uint64_t Image::version() const {
  static std::atomic<uint64_t> counter{0};
  // Taking the flag down as it is read lets later calls return the same number until the next
  // writable access. The counter is shared by all images and the numbers handed out start at 1.
  if (changed_.exchange(false, std::memory_order_relaxed))
    version_ = counter.fetch_add(1, std::memory_order_relaxed) + 1;
  return version_;
}

void Image::resize(int width, int height) {
  touch();
  // Negative sizes become 0, which makes the image empty.
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  pixels_.assign(size_t(width_) * size_t(height_) * 4, 0);
}

uint32_t Image::pixel(int x, int y) const {
  uint32_t p;
  // The caller must keep x and y inside the picture. Copying the bytes avoids any demand on the
  // alignment of the row.
  std::memcpy(&p, row(y) + x * 4, 4);
  return p;
}

void Image::setPixel(int x, int y, uint32_t rgba) { std::memcpy(row(y) + x * 4, &rgba, 4); }

void Image::clear(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  touch();
  uint32_t p = premultiply(r, g, b, a);
  // Writing whole words gives the byte order r, g, b, a on a little-endian machine, where the low
  // byte comes first.
  uint32_t* d = reinterpret_cast<uint32_t*>(pixels_.data());
  std::fill(d, d + size_t(width_) * size_t(height_), p);
}

void Image::flipVertically() {
  std::vector<uint8_t> tmp(size_t(width_) * 4);
  // Rows are swapped in pairs from the outside in; with an odd height the middle row stays where
  // it is.
  for (int y = 0; y < height_ / 2; ++y) {
    uint8_t* a = row(y);
    uint8_t* b = row(height_ - 1 - y);
    std::memcpy(tmp.data(), a, tmp.size());
    std::memcpy(a, b, tmp.size());
    std::memcpy(b, tmp.data(), tmp.size());
  }
}

// --- PNG --------------------------------------------------------------------------------------

namespace {

struct PngReader {
  const uint8_t* data;
  size_t size, pos;
};

void pngRead(png_structp png, png_bytep out, png_size_t n) {
  auto* r = static_cast<PngReader*>(png_get_io_ptr(png));
  // png_error does not return: it goes through pngFail to the jump point, so the copy below runs
  // only when n bytes remain.
  if (r->pos + n > r->size) png_error(png, "truncated");
  std::memcpy(out, r->data + r->pos, n);
  r->pos += n;
}

void pngQuiet(png_structp, png_const_charp) {}
// libpng requires that an error handler never returns. The jump lands at the setjmp of whichever
// function created this png struct.
void pngFail(png_structp png, png_const_charp) { png_longjmp(png, 1); }

constexpr int kMaxSide = 16384;
// Pictures come from our resources and from the writable folder (saved snapshots, which anyone
// may swap), so their declared size is outside input. The game's largest pictures are screen-sized
// (a few million pixels); anything beyond this budget is refused before a pixel is allocated.
constexpr uint64_t kMaxPixels = uint64_t(4096) * 4096;
// Deflate packs at most about 1032 bytes into one, so a PNG smaller than its rows / 1032 cannot
// hold the pixels it declares: refused before allocating, not after reading a truncated stream.
constexpr uint64_t kMaxDeflateRatio = 1032;

// Whether a declared size may be decoded; one log line when not.
bool withinBudget(uint64_t w, uint64_t h, const char* kind) {
  // Both limits apply: 16384 x 1024 is exactly 16777216 pixels and passes, while 8192 x 4096 has
  // sides in range but twice the pixels allowed.
  if (w == 0 || h == 0 || w > uint64_t(kMaxSide) || h > uint64_t(kMaxSide) || w * h > kMaxPixels) {
    ENG_LOGW("%s picture of %llu x %llu pixels refused: over the budget of %llu pixels, %d a side", kind,
             (unsigned long long)w, (unsigned long long)h, (unsigned long long)kMaxPixels, kMaxSide);
    return false;
  }
  return true;
}

// Fills px with straight, not premultiplied, RGBA rows from the top down. On failure w, h and px
// may be partly set, and the caller must discard them.
bool decodePng(const uint8_t* bytes, size_t size, int& w, int& h, std::vector<uint8_t>& px) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFail, pngQuiet);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  PngReader reader{bytes, size, 0};
  std::vector<png_bytep> rows;
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return false;
  }
  png_set_read_fn(png, &reader, pngRead);
  png_read_info(png, info);
  png_uint_32 pw = png_get_image_width(png, info), ph = png_get_image_height(png, info);
  if (!withinBudget(pw, ph, "PNG")) png_error(png, "size");
  // Bytes of one unpacked row, rounded up, plus the filter byte before it. An RGB picture 100 wide
  // at 8 bits needs 301; with 1000 rows that is 301000 / 1032 = 291, so a file under 291 bytes is
  // refused.
  uint64_t rowBytes = (uint64_t(pw) * png_get_channels(png, info) * png_get_bit_depth(png, info) + 7) / 8 + 1;
  if (rowBytes * ph / kMaxDeflateRatio > size) {
    ENG_LOGW("PNG picture of %u x %u pixels refused: %zu bytes cannot hold them", unsigned(pw), unsigned(ph),
             size);
    png_error(png, "size");
  }
  // These requests turn each PNG kind into 8-bit RGBA: palettes and low depths are expanded,
  // 16-bit channels cut to 8, grey spread over three channels and opaque alpha added where there
  // is none. They must precede png_read_update_info, which works out the resulting row size.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  // The row pointers below assume 4 bytes per pixel; a larger layout would write past each row.
  if (png_get_rowbytes(png, info) != pw * 4) png_error(png, "layout");
  w = int(pw), h = int(ph);
  px.assign(size_t(w) * size_t(h) * 4, 0);
  rows.resize(ph);
  // These pointers lead into px, so px must not be resized until the picture has been read.
  for (png_uint_32 y = 0; y < ph; ++y) rows[y] = px.data() + size_t(y) * pw * 4;
  png_read_image(png, rows.data());
  // Reads on to the end of the stream, so a file cut off after its pixels fails as well.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

void pngWrite(png_structp png, png_bytep data, png_size_t n) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}
void pngFlush(png_structp) {}

// --- JPEG -------------------------------------------------------------------------------------

struct JpegError {
  // Must stay the first member: the handlers get a pointer to mgr and cast it to the whole struct.
  jpeg_error_mgr mgr;
  jmp_buf jump;
  bool truncated = false;
};
void jpegFail(j_common_ptr c) { longjmp(reinterpret_cast<JpegError*>(c->err)->jump, 1); }
// Counts warnings and remembers a premature end of data, which libjpeg only warns about.
void jpegQuiet(j_common_ptr c, int level) {
  // libjpeg passes -1 for warnings and 0 or more for trace messages, which are dropped.
  if (level >= 0) return;
  c->err->num_warnings++;
  if (c->err->msg_code == JWRN_JPEG_EOF) reinterpret_cast<JpegError*>(c->err)->truncated = true;
}

bool decodeJpeg(const uint8_t* bytes, size_t size, int& w, int& h, std::vector<uint8_t>& px) {
  jpeg_decompress_struct cinfo;
  JpegError err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = jpegFail;
  err.mgr.emit_message = jpegQuiet;
  std::vector<uint8_t> line;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, bytes, (unsigned long)size);
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) longjmp(err.jump, 1);
  // Checked before the decoder sizes its buffers (a progressive picture's are whole-image).
  if (!withinBudget(cinfo.image_width, cinfo.image_height, "JPEG")) longjmp(err.jump, 1);
  // A working memory limit of 16 bytes per budgeted pixel: 16777216 * 16 = 268435456 bytes. It is
  // set after the create call, which installs a default.
  cinfo.mem->max_memory_to_use = long(kMaxPixels * 16);
  // Has to come after the header is read, since that step sets its own default, and before
  // decompression starts.
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  // The line buffer holds exactly 3 bytes per pixel, so any other component count must stop here.
  if (!withinBudget(cinfo.output_width, cinfo.output_height, "JPEG") || cinfo.output_components != 3)
    longjmp(err.jump, 1);
  w = int(cinfo.output_width), h = int(cinfo.output_height);
  px.assign(size_t(w) * size_t(h) * 4, 0);
  line.resize(size_t(w) * 3);
  while (cinfo.output_scanline < cinfo.output_height) {
    // A truncated stream is padded with grey and only warned about; treat it as corrupt.
    JSAMPROW rowp = line.data();
    // Taken before the read, which advances output_scanline.
    int y = int(cinfo.output_scanline);
    if (jpeg_read_scanlines(&cinfo, &rowp, 1) != 1 || err.truncated) longjmp(err.jump, 1);
    uint8_t* d = px.data() + size_t(y) * size_t(w) * 4;
    for (int x = 0; x < w; ++x) {
      // Alpha 255 makes straight and premultiplied colour the same, so decode has nothing to
      // multiply for a JPEG.
      d[x * 4] = line[x * 3], d[x * 4 + 1] = line[x * 3 + 1], d[x * 4 + 2] = line[x * 3 + 2],
            d[x * 4 + 3] = 255;
    }
  }
  jpeg_finish_decompress(&cinfo);
  // Asked again after finishing, because that step reads up to the end marker and may be the first
  // to meet missing data.
  bool clean = !err.truncated;
  jpeg_destroy_decompress(&cinfo);
  return clean;
}

// Works in place and must run once per picture: a second pass would darken translucent pixels
// again. Opaque pixels are skipped because multiplying by 255 / 255 changes nothing.
void premultiplyAll(std::vector<uint8_t>& px) {
  for (size_t i = 0; i + 3 < px.size(); i += 4) {
    uint8_t a = px[i + 3];
    if (a == 255) continue;
    for (int c = 0; c < 3; ++c) px[i + c] = uint8_t((px[i + c] * a + 127) / 255);
  }
}

}  // namespace

bool Image::decode(const uint8_t* bytes, size_t size) {
  static const uint8_t kPngSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  bool ok = false;
  // The length is tested first, so short or empty input is never read beyond its end and counts as
  // an unknown format.
  if (size >= 8 && std::memcmp(bytes, kPngSig, 8) == 0) {
    ok = decodePng(bytes, size, w, h, px);
    if (ok) premultiplyAll(px);
  } else if (size >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff) {
    ok = decodeJpeg(bytes, size, w, h, px);
  }
  if (!ok) {
    *this = Image();
    return false;
  }
  width_ = w, height_ = h, pixels_ = std::move(px);
  return true;
}

bool Image::load(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (!FileUtils::get().readBytes(path, bytes)) {
    *this = Image();
    return false;  // readBytes logged the missing file
  }
  if (!decode(bytes.data(), bytes.size())) {
    ENG_LOGE("cannot decode picture %s", path.c_str());
    return false;
  }
  return true;
}

bool Image::encodePng(std::vector<uint8_t>& out) const {
  out.clear();
  if (empty()) return false;
  // PNG stores straight alpha.
  std::vector<uint8_t> straight(pixels_);
  // Divides by alpha with rounding: stored 100 with alpha 128 gives 25564 / 128 = 199. A colour of
  // 200 is stored as 100 too, so translucent colours may come back slightly changed. The cap at
  // 255 handles channels larger than their alpha, and alpha 0 gives black.
  for (size_t i = 0; i < straight.size(); i += 4) {
    uint8_t a = straight[i + 3];
    if (a == 255) continue;
    for (int c = 0; c < 3; ++c)
      straight[i + c] = a ? uint8_t(std::min(255, (straight[i + c] * 255 + a / 2) / a)) : 0;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFail, pngQuiet);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  std::vector<png_bytep> rows(height_);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    // pngWrite may already have appended part of a file, so the caller gets an empty vector
    // instead.
    out.clear();
    return false;
  }
  png_set_write_fn(png, &out, pngWrite, pngFlush);
  png_set_IHDR(png, info, width_, height_, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 3);  // snapshots are written while the game runs
  png_write_info(png, info);
  for (int y = 0; y < height_; ++y) rows[y] = straight.data() + size_t(y) * size_t(width_) * 4;
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool Image::encodeJpeg(std::vector<uint8_t>& out, int quality) const {
  out.clear();
  if (empty()) return false;
  jpeg_compress_struct cinfo;
  JpegError err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = jpegFail;
  // Starting from null makes libjpeg allocate the output itself, with malloc, and leaves it to
  // this function to free. Freeing null after an early error does nothing.
  unsigned char* mem = nullptr;
  unsigned long memSize = 0;
  std::vector<uint8_t> line(size_t(width_) * 3);
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    free(mem);
    return false;
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, &mem, &memSize);
  cinfo.image_width = width_, cinfo.image_height = height_;
  cinfo.input_components = 3, cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, std::clamp(quality, 1, 100), TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    // Premultiplied colour is the colour over black, which is what a picture without alpha shows.
    const uint8_t* s = row(int(cinfo.next_scanline));
    for (int x = 0; x < width_; ++x)
      line[x * 3] = s[x * 4], line[x * 3 + 1] = s[x * 4 + 1], line[x * 3 + 2] = s[x * 4 + 2];
    JSAMPROW rowp = line.data();
    jpeg_write_scanlines(&cinfo, &rowp, 1);
  }
  jpeg_finish_compress(&cinfo);
  // The pointer and size are final only once compression has finished, as the buffer may be
  // replaced while it grows.
  out.assign(mem, mem + memSize);
  jpeg_destroy_compress(&cinfo);
  free(mem);
  return true;
}

bool Image::save(const std::string& absPath) const {
  std::string lower = absPath;
  for (char& c : lower) c = char(std::tolower((unsigned char)c));
  // Case does not matter: photo.JPG is written as JPEG. Any other ending, or none, gives PNG.
  bool jpeg = lower.size() >= 4 && (lower.ends_with(".jpg") || lower.ends_with(".jpeg"));
  return save(absPath, jpeg ? Format::Jpeg : Format::Png);
}

bool Image::save(const std::string& absPath, Format format) const {
  std::vector<uint8_t> bytes;
  bool ok = format == Format::Jpeg ? encodeJpeg(bytes) : encodePng(bytes);
  // The picture is encoded in memory first, so a failed encoding never reaches the file.
  if (!ok || !FileUtils::get().writeBytesAtomically(absPath, bytes.data(), bytes.size())) {
    ENG_LOGE("cannot save picture %s", absPath.c_str());
    return false;
  }
  return true;
}

}  // namespace eng
