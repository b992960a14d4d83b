#include "raster/image.h"

#include <jerror.h>
#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstring>

#include "base/log.h"
#include "platform/file_utils.h"
#include "raster/draw_list.h"

namespace eng {

namespace {
thread_local bool tPictureLogging = true;
}  // namespace

uint32_t premultiply(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  auto m = [a](uint8_t c) { return uint32_t((c * a + 127) / 255); };
  return m(r) | m(g) << 8 | m(b) << 16 | uint32_t(a) << 24;
}

Image::Image(int width, int height) { resize(width, height); }

PictureLogging::PictureLogging(bool on) : was_(tPictureLogging) { tPictureLogging = on; }
PictureLogging::~PictureLogging() { tPictureLogging = was_; }

uint64_t Image::version() const {
  static std::atomic<uint64_t> counter{0};
  if (changed_.exchange(false, std::memory_order_relaxed))
    version_ = counter.fetch_add(1, std::memory_order_relaxed) + 1;
  return version_;
}

void Image::resize(int width, int height) {
  touch();
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  pixels_.assign(size_t(width_) * size_t(height_) * 4, 0);
}

void Image::allocate(int width, int height) {
  touch();
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  pixels_.resize(size_t(width_) * size_t(height_) * 4);
}

uint32_t Image::pixel(int x, int y) const {
  uint32_t p;
  std::memcpy(&p, row(y) + x * 4, 4);
  return p;
}

void Image::setPixel(int x, int y, uint32_t rgba) { std::memcpy(row(y) + x * 4, &rgba, 4); }

void Image::clear(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  touch();
  uint32_t p = premultiply(r, g, b, a);
  uint32_t* d = reinterpret_cast<uint32_t*>(pixels_.data());
  std::fill(d, d + size_t(width_) * size_t(height_), p);
}

void Image::flipVertically() {
  std::vector<uint8_t> tmp(size_t(width_) * 4);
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
  if (r->pos + n > r->size) png_error(png, "truncated");
  std::memcpy(out, r->data + r->pos, n);
  r->pos += n;
}

void pngQuiet(png_structp, png_const_charp) {}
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
  if (w == 0 || h == 0 || w > uint64_t(kMaxSide) || h > uint64_t(kMaxSide) || w * h > kMaxPixels) {
    if (tPictureLogging)
      ENG_LOGW("%s picture of %llu x %llu pixels refused: over the budget of %llu pixels, %d a side", kind,
               (unsigned long long)w, (unsigned long long)h, (unsigned long long)kMaxPixels, kMaxSide);
    return false;
  }
  return true;
}

// Both decoders write every row of `px` (a failure discards it).
bool decodePng(const uint8_t* bytes, size_t size, int& w, int& h, PixelBytes& px) {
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
  uint64_t rowBytes = (uint64_t(pw) * png_get_channels(png, info) * png_get_bit_depth(png, info) + 7) / 8 + 1;
  if (rowBytes * ph / kMaxDeflateRatio > size) {
    if (tPictureLogging)
      ENG_LOGW("PNG picture of %u x %u pixels refused: %zu bytes cannot hold them", unsigned(pw),
               unsigned(ph), size);
    png_error(png, "size");
  }
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != pw * 4) png_error(png, "layout");
  w = int(pw), h = int(ph);
  px.resize(size_t(w) * size_t(h) * 4);
  rows.resize(ph);
  for (png_uint_32 y = 0; y < ph; ++y) rows[y] = px.data() + size_t(y) * pw * 4;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

// --- JPEG -------------------------------------------------------------------------------------

struct JpegError {
  jpeg_error_mgr mgr;
  jmp_buf jump;
  bool truncated = false;
};
void jpegFail(j_common_ptr c) { longjmp(reinterpret_cast<JpegError*>(c->err)->jump, 1); }
// Counts warnings and remembers a premature end of data, which libjpeg only warns about.
void jpegQuiet(j_common_ptr c, int level) {
  if (level >= 0) return;
  c->err->num_warnings++;
  if (c->err->msg_code == JWRN_JPEG_EOF) reinterpret_cast<JpegError*>(c->err)->truncated = true;
}

bool decodeJpeg(const uint8_t* bytes, size_t size, int& w, int& h, PixelBytes& px) {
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
  cinfo.mem->max_memory_to_use = long(kMaxPixels * 16);
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  if (!withinBudget(cinfo.output_width, cinfo.output_height, "JPEG") || cinfo.output_components != 3)
    longjmp(err.jump, 1);
  w = int(cinfo.output_width), h = int(cinfo.output_height);
  px.resize(size_t(w) * size_t(h) * 4);
  line.resize(size_t(w) * 3);
  while (cinfo.output_scanline < cinfo.output_height) {
    // A truncated stream is padded with grey and only warned about; treat it as corrupt.
    JSAMPROW rowp = line.data();
    int y = int(cinfo.output_scanline);
    if (jpeg_read_scanlines(&cinfo, &rowp, 1) != 1 || err.truncated) longjmp(err.jump, 1);
    uint8_t* d = px.data() + size_t(y) * size_t(w) * 4;
    for (int x = 0; x < w; ++x) {
      d[x * 4] = line[x * 3], d[x * 4 + 1] = line[x * 3 + 1], d[x * 4 + 2] = line[x * 3 + 2],
            d[x * 4 + 3] = 255;
    }
  }
  jpeg_finish_decompress(&cinfo);
  bool clean = !err.truncated;
  jpeg_destroy_decompress(&cinfo);
  return clean;
}

void premultiplyAll(PixelBytes& px) {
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
  PixelBytes px;
  bool ok = false;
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

namespace {

// PNG is written here rather than through libpng so that its rows can be compressed on the
// drawing threads: the rows are cut into runs of about 64 K pixels (a number that depends on the
// picture alone, so the file is the same on any number of threads), each run is filtered and
// deflated on its own and ends on a byte boundary (a sync flush), and the runs joined form the
// one zlib stream of the IDAT chunk, its Adler-32 combined from theirs.
struct PngRuns {
  const uint8_t* pixels;  // premultiplied
  int width, height, rowsPerRun;
  std::vector<std::vector<uint8_t>> deflated;
  std::vector<uLong> adler;
  std::vector<size_t> filteredBytes;
  bool failed = false;

  // Row y in straight alpha, as PNG stores it.
  void straightRow(int y, uint8_t* out) const {
    const uint8_t* p = pixels + size_t(y) * size_t(width) * 4;
    for (int x = 0; x < width * 4; x += 4) {
      uint8_t a = p[x + 3];
      for (int c = 0; c < 3; ++c)
        out[x + c] = a == 255 ? p[x + c] : a ? uint8_t(std::min(255, (p[x + c] * 255 + a / 2) / a)) : 0;
      out[x + 3] = a;
    }
  }

  static void run(void* context, int i) { static_cast<PngRuns*>(context)->compress(i); }

  void compress(int i) {
    const int y0 = i * rowsPerRun, y1 = std::min(height, y0 + rowsPerRun);
    const size_t stride = size_t(width) * 4;
    // Each row with the Up filter (its difference to the row above): cheap and compact here.
    std::vector<uint8_t> filtered((stride + 1) * size_t(y1 - y0));
    std::vector<uint8_t> above(stride, 0), row(stride);
    if (y0 > 0) straightRow(y0 - 1, above.data());
    for (int y = y0; y < y1; ++y) {
      straightRow(y, row.data());
      uint8_t* f = filtered.data() + (stride + 1) * size_t(y - y0);
      f[0] = 2;
      for (size_t k = 0; k < stride; ++k) f[k + 1] = uint8_t(row[k] - above[k]);
      std::swap(row, above);
    }
    adler[size_t(i)] = adler32(adler32(0, nullptr, 0), filtered.data(), uInt(filtered.size()));
    filteredBytes[size_t(i)] = filtered.size();
    z_stream z{};
    if (deflateInit2(&z, 2, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
      failed = true;
      return;
    }
    std::vector<uint8_t>& out = deflated[size_t(i)];
    out.resize(deflateBound(&z, uLong(filtered.size())) + 16);
    z.next_in = filtered.data(), z.avail_in = uInt(filtered.size());
    z.next_out = out.data(), z.avail_out = uInt(out.size());
    bool last = y1 == height;
    int r = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
    if (r != (last ? Z_STREAM_END : Z_OK) || z.avail_in != 0) failed = true;
    out.resize(out.size() - z.avail_out);
    deflateEnd(&z);
  }
};

void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
}

void putChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  put32(out, uint32_t(data.size()));
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  put32(out, uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

}  // namespace

bool Image::encodePng(std::vector<uint8_t>& out) const {
  out.clear();
  if (empty()) return false;
  PngRuns runs{pixels_.data(), width_, height_, std::max(1, (1 << 16) / width_)};
  int count = (height_ + runs.rowsPerRun - 1) / runs.rowsPerRun;
  runs.deflated.resize(size_t(count)), runs.adler.resize(size_t(count)),
      runs.filteredBytes.resize(size_t(count));
  runBands(defaultDrawThreads(), count, PngRuns::run, &runs);
  if (runs.failed) return false;
  std::vector<uint8_t> header;
  put32(header, uint32_t(width_)), put32(header, uint32_t(height_));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive filters, no interlace
  std::vector<uint8_t> idat = {0x78, 0x5e};      // zlib: deflate with a 32 K window, a fast level
  uLong adler = runs.adler[0];
  for (int i = 0; i < count; ++i) {
    idat.insert(idat.end(), runs.deflated[size_t(i)].begin(), runs.deflated[size_t(i)].end());
    if (i > 0) adler = adler32_combine(adler, runs.adler[size_t(i)], z_off_t(runs.filteredBytes[size_t(i)]));
  }
  put32(idat, uint32_t(adler));
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  out.assign(kSignature, kSignature + 8);
  putChunk(out, "IHDR", header);
  putChunk(out, "IDAT", idat);
  putChunk(out, "IEND", {});
  return true;
}

bool Image::encodeJpeg(std::vector<uint8_t>& out, int quality) const {
  out.clear();
  if (empty()) return false;
  jpeg_compress_struct cinfo;
  JpegError err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = jpegFail;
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
  out.assign(mem, mem + memSize);
  jpeg_destroy_compress(&cinfo);
  free(mem);
  return true;
}

bool Image::save(const std::string& absPath) const {
  std::string lower = absPath;
  for (char& c : lower) c = char(std::tolower((unsigned char)c));
  bool jpeg = lower.size() >= 4 && (lower.ends_with(".jpg") || lower.ends_with(".jpeg"));
  return save(absPath, jpeg ? Format::Jpeg : Format::Png);
}

bool Image::save(const std::string& absPath, Format format) const {
  std::vector<uint8_t> bytes;
  bool ok = format == Format::Jpeg ? encodeJpeg(bytes) : encodePng(bytes);
  if (!ok || !FileUtils::get().writeBytesAtomically(absPath, bytes.data(), bytes.size())) {
    ENG_LOGE("cannot save picture %s", absPath.c_str());
    return false;
  }
  return true;
}

}  // namespace eng
