// Pictures read back from the writable folder are outside input: one that declares more pixels
// than the game ever makes is refused, with a log line, before the decoder allocates for it.
#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "base/log.h"
#include "engine_world.h"
#include "raster/image.h"

namespace {
std::atomic<size_t> largestRequest{0};
}  // namespace

// The largest single allocation of the decoder's own buffers, measured around each decode.
void* operator new(size_t size) {
  size_t seen = largestRequest.load();
  while (size > seen && !largestRequest.compare_exchange_weak(seen, size)) {
  }
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// The replaced operator new takes its memory from malloc, so free is the matching release; the
// compiler cannot see that pairing through the replacement.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& body) {
  put32(out, uint32_t(body.size()));
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), body.begin(), body.end());
  put32(out, uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

// A well-formed RGBA PNG header declaring w x h, with one short compressed row of data.
std::vector<uint8_t> declaringPng(uint32_t w, uint32_t h) {
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<uint8_t> ihdr;
  put32(ihdr, w), put32(ihdr, h);
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
  chunk(out, "IHDR", ihdr);
  std::vector<uint8_t> raw(9, 0);
  std::vector<uint8_t> packed(compressBound(uLong(raw.size())));
  uLongf packedSize = uLongf(packed.size());
  compress(packed.data(), &packedSize, raw.data(), uLong(raw.size()));
  packed.resize(packedSize);
  chunk(out, "IDAT", packed);
  chunk(out, "IEND", {});
  return out;
}

// A real small JPEG whose frame header is changed to declare w x h.
std::vector<uint8_t> declaringJpeg(uint16_t w, uint16_t h) {
  eng::Image small(16, 16);
  small.clear(200, 120, 40, 255);
  std::vector<uint8_t> out;
  EXPECT_TRUE(small.encodeJpeg(out));
  for (size_t i = 0; i + 8 < out.size(); ++i) {
    if (out[i] == 0xff && (out[i + 1] == 0xc0 || out[i + 1] == 0xc2)) {  // start of frame
      out[i + 5] = uint8_t(h >> 8), out[i + 6] = uint8_t(h);
      out[i + 7] = uint8_t(w >> 8), out[i + 8] = uint8_t(w);
      return out;
    }
  }
  ADD_FAILURE() << "no frame header";
  return out;
}

class PictureBudgetTest : public world::EngineWorldTest {
 protected:
  void SetUp() override {
    eng::setLogSink([this](eng::LogLevel, const std::string& text) { logs.push_back(text); });
  }
  // Decodes and returns the largest single allocation made meanwhile.
  size_t decode(const std::vector<uint8_t>& bytes, eng::Image& image) {
    largestRequest = 0;
    bool ok = image.decode(bytes.data(), bytes.size());
    EXPECT_EQ(ok, !image.empty());
    return largestRequest.load();
  }
  std::vector<std::string> logs;
};

TEST_F(PictureBudgetTest, TinyFilesDeclaringHugePicturesAreRefusedBeforeAllocating) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* logSays;
  } cases[] = {
      {"PNG 16384 x 16384 (1 GiB of pixels)", declaringPng(16384, 16384), "budget"},
      {"PNG just over the budget", declaringPng(4096, 4097), "budget"},
      {"PNG longer a side than any picture", declaringPng(1, 16385), "budget"},
      {"PNG within the budget but far more than its bytes hold", declaringPng(4000, 4000), "cannot hold"},
      {"JPEG 16384 x 16384", declaringJpeg(16384, 16384), "budget"},
      {"JPEG 20000 x 300", declaringJpeg(20000, 300), "budget"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_LT(c.bytes.size(), 1000u);
    logs.clear();
    eng::Image image;
    size_t largest = decode(c.bytes, image);
    EXPECT_TRUE(image.empty());
    EXPECT_LT(largest, size_t(1) << 20);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find(c.logSays), std::string::npos) << logs[0];
  }
}

// The largest pictures the game makes: a snapshot of the tallest device shape, both formats.
TEST_F(PictureBudgetTest, TheGamesOwnLargestPicturesStillDecode) {
  eng::Image screen(1080, 2340);
  screen.clear(90, 170, 250, 255);
  for (int x = 0; x < 1080; ++x) screen.setPixel(x, x, 0xff0000ffu);
  std::vector<uint8_t> png, jpeg;
  ASSERT_TRUE(screen.encodePng(png));
  ASSERT_TRUE(screen.encodeJpeg(jpeg));
  for (auto* bytes : {&png, &jpeg}) {
    eng::Image back;
    decode(*bytes, back);
    EXPECT_EQ(back.width(), 1080);
    EXPECT_EQ(back.height(), 2340);
  }
  EXPECT_TRUE(logs.empty());
}

}  // namespace
