#pragma once
// A picture in memory: premultiplied RGBA8, rows top-down, 4 bytes per pixel (r, g, b, a).
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace eng {

// Bytes left as they are when allocated (not zeroed): a picture's memory that is written before
// it is read costs no pass of its own, and fresh pages are faulted in by the writing alone.
template <class T>
struct UninitializedAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UninitializedAllocator<U>;
  };
  UninitializedAllocator() = default;
  template <class U>
  UninitializedAllocator(const UninitializedAllocator<U>&) noexcept {}
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... A>
  void construct(U* p, A&&... a) {
    ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
  }
};
using PixelBytes = std::vector<uint8_t, UninitializedAllocator<uint8_t>>;

class Image {
 public:
  Image() = default;
  Image(int width, int height);  // transparent black
  Image(const Image& o) : width_(o.width_), height_(o.height_), pixels_(o.pixels_) {}
  Image(Image&& o) noexcept : width_(o.width_), height_(o.height_), pixels_(std::move(o.pixels_)) {
    o.touch();
  }
  Image& operator=(const Image& o) {
    width_ = o.width_, height_ = o.height_, pixels_ = o.pixels_;
    touch();
    return *this;
  }
  Image& operator=(Image&& o) noexcept {
    width_ = o.width_, height_ = o.height_, pixels_ = std::move(o.pixels_);
    touch(), o.touch();
    return *this;
  }

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ <= 0 || height_ <= 0; }
  size_t byteSize() const { return pixels_.size(); }
  // Writable access counts as a change (see version()).
  uint8_t* data() { return touch(), pixels_.data(); }
  const uint8_t* data() const { return pixels_.data(); }
  uint8_t* row(int y) { return touch(), pixels_.data() + size_t(y) * size_t(width_) * 4; }
  const uint8_t* row(int y) const { return pixels_.data() + size_t(y) * size_t(width_) * 4; }
  // Pixel as stored (premultiplied), packed little-endian: r | g << 8 | b << 16 | a << 24.
  uint32_t pixel(int x, int y) const;
  void setPixel(int x, int y, uint32_t rgba);

  void resize(int width, int height);  // contents become transparent black
  // Contents undefined: for pictures whose every pixel is written before it is read.
  void allocate(int width, int height);
  void clear(uint8_t r, uint8_t g, uint8_t b, uint8_t a);  // straight colour, stored premultiplied
  void flipVertically();

  // A number that changes whenever the pixels may have changed (any writable access since it
  // was last asked), unique across every picture: equal versions mean equal pixels. Lets the
  // frame tell that a picture drawn last frame still looks the same. Not for threads that write.
  uint64_t version() const;

  // Decoding from memory (PNG or JPEG, told apart by their signatures). False on anything
  // truncated or corrupt; the image is then left empty.
  bool decode(const uint8_t* bytes, size_t size);
  // Loads a searched or absolute path. Failure: false and one log line naming the file.
  bool load(const std::string& path);

  // Encoding: PNG keeps alpha (stored un-premultiplied); JPEG drops it (composited over black).
  bool encodePng(std::vector<uint8_t>& out) const;
  bool encodeJpeg(std::vector<uint8_t>& out, int quality = 90) const;
  enum class Format { Png, Jpeg };
  // Writes atomically to an absolute path. Format from the extension unless given.
  bool save(const std::string& absPath) const;
  bool save(const std::string& absPath, Format format) const;

 private:
  void touch() {
    if (!changed_.load(std::memory_order_relaxed)) changed_.store(true, std::memory_order_relaxed);
  }

  int width_ = 0, height_ = 0;
  PixelBytes pixels_;
  mutable std::atomic<bool> changed_{true};
  mutable uint64_t version_ = 0;
};

// While one is alive on a thread, pictures decoded there log nothing (a worker's failure is told
// by the thread that takes its result).
class PictureLogging {
 public:
  explicit PictureLogging(bool on);
  ~PictureLogging();
  PictureLogging(const PictureLogging&) = delete;
  PictureLogging& operator=(const PictureLogging&) = delete;

 private:
  bool was_;
};

// Packs straight RGBA into the stored premultiplied form.
uint32_t premultiply(uint8_t r, uint8_t g, uint8_t b, uint8_t a);

}  // namespace eng
