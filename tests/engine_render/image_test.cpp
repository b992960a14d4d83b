// Pictures: PNG and JPEG round trips, broken files.
#include "raster/image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "base/log.h"
#include "platform/file_utils.h"
#include "raster/picture_decoder.h"
#include "render/sprite.h"
#include "render/texture_cache.h"
#include "render_test_util.h"

namespace {

std::string tempFile(const std::string& name) { return ::testing::TempDir() + "zorvik_render_" + name; }

// Binary mode keeps newline bytes from being translated on platforms that do so. The temporary
// stream is closed at the end of the statement, so the file is complete before a caller loads it.
void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A premultiplied picture with every alpha level and colours up to the alpha.
eng::Image translucent(int w = 64, int h = 64) {
  eng::Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      img.setPixel(x, y, eng::premultiply(uint8_t(x * 4), uint8_t(y * 4), 77, uint8_t((x + y * 64) % 256)));
  return img;
}

// Collects log lines for as long as it lives. The sink holds a pointer to this object, so the
// destructor has to unset it before the vector goes away.
struct LogCapture {
  std::vector<std::string> lines;
  LogCapture() {
    eng::setLogSink([this](eng::LogLevel, const std::string& t) { lines.push_back(t); });
  }
  ~LogCapture() { eng::setLogSink(nullptr); }
};

// Large pictures are compressed in runs of rows joined into one stream: sizes of one run, of
// several with a short last one, and of a narrow column.
TEST(ImageCodec, PngRoundTripKeepsPremultipliedBytesExactly) {
  struct Size {
    int w, h;
  } sizes[] = {{64, 64}, {700, 300}, {5, 16384}};
  for (Size size : sizes) {
    SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
    eng::Image src = translucent(size.w, size.h);
    std::string path = tempFile("roundtrip.png");
    ASSERT_TRUE(src.save(path));
    eng::Image back;
    ASSERT_TRUE(back.load(path));
    ASSERT_EQ(back.width(), size.w);
    ASSERT_EQ(back.height(), size.h);
    EXPECT_EQ(0, std::memcmp(src.data(), back.data(), src.byteSize()));
  }
}

TEST(ImageCodec, JpegRoundTripIsCloseAndOpaque) {
  eng::Image src = rt::gradient(64, 48);
  std::string path = tempFile("roundtrip.jpg");
  ASSERT_TRUE(src.save(path));
  eng::Image back;
  ASSERT_TRUE(back.load(path));
  ASSERT_EQ(back.width(), 64);
  ASSERT_EQ(back.height(), 48);
  // JPEG is lossy, so the test keeps the largest difference in any colour channel: 100 coming back
  // as 112 passes, as 113 it fails. Alpha, the top byte, must be exactly 255.
  int worst = 0;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      uint32_t a = src.pixel(x, y), b = back.pixel(x, y);
      ASSERT_EQ(b >> 24, 255u);
      for (int c = 0; c < 3; ++c)
        worst = std::max(worst, std::abs(int((a >> (8 * c)) & 255) - int((b >> (8 * c)) & 255)));
    }
  EXPECT_LE(worst, 12);
}

TEST(ImageCodec, JpegDropsAlphaAsIfOverBlack) {
  eng::Image src(16, 16);
  src.clear(200, 100, 50, 128);  // stored premultiplied: (100, 50, 25)
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(src.encodeJpeg(bytes, 100));
  eng::Image back;
  ASSERT_TRUE(back.decode(bytes.data(), bytes.size()));
  // The picture is one flat colour, so a pixel from the middle speaks for it. The tolerance of 3
  // still tells the premultiplied red of 100 from the original 200, which would come back if the
  // alpha were divided out.
  uint32_t p = back.pixel(8, 8);
  EXPECT_NEAR(int(p & 255), 100, 3);
  EXPECT_NEAR(int((p >> 8) & 255), 50, 3);
  EXPECT_EQ(p >> 24, 255u);
}

// The parameter selects both the kind of damage and, by its first letter, the file extension.
class BrokenPicture : public ::testing::TestWithParam<const char*> {};

// A PNG cut in the middle of its data, a PNG with garbage pixels, a JPEG cut short: no texture,
// one log line naming the file, no sprite.
TEST_P(BrokenPicture, GivesNoTextureAndOneLogLineNamingTheFile) {
  std::vector<uint8_t> bytes;
  std::string kind = GetParam();
  if (kind == "png-truncated" || kind == "png-corrupt") {
    ASSERT_TRUE(translucent().encodePng(bytes));
    if (kind == "png-truncated")
      bytes.resize(bytes.size() / 2);
    else
      for (size_t i = 60; i < bytes.size() - 20; i += 7) bytes[i] ^= 0x5a;
  } else {
    ASSERT_TRUE(rt::gradient(64, 64).encodeJpeg(bytes));
    bytes.resize(bytes.size() * 2 / 3);
  }
  std::string path = tempFile(kind + (kind[0] == 'p' ? ".png" : ".jpg"));
  writeFile(path, bytes);
  for (bool ahead : {false, true}) {
    SCOPED_TRACE(ahead ? "decoded ahead" : "decoded when loaded");
    LogCapture log;
    if (ahead) eng::TextureCache::get().prefetch({path});
    EXPECT_EQ(eng::TextureCache::get().load(path), nullptr);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find(path), std::string::npos);
  }
  EXPECT_EQ(eng::Sprite::create(path), nullptr);
  eng::Image img;
  EXPECT_FALSE(img.load(path));
  EXPECT_TRUE(img.empty());
}
INSTANTIATE_TEST_SUITE_P(Files, BrokenPicture,
                         ::testing::Values("png-truncated", "png-corrupt", "jpeg-truncated"));

TEST(TextureCache, KeysByFullPathAndDropsUnused) {
  std::string path = tempFile("cached.png");
  ASSERT_TRUE(rt::gradient(8, 8).save(path));
  auto& cache = eng::TextureCache::get();
  eng::Texture* t = cache.load(path);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(cache.load(path), t);
  EXPECT_EQ(cache.pathOf(t), path);
  {
    eng::Ptr<eng::Sprite> s = eng::Sprite::create(path);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getTexture(), t);
    cache.removeUnused();
    EXPECT_EQ(cache.find(path), t);  // the sprite still holds it
  }
  // Sprite::create leaves the sprite in the autorelease pool, so the end of the Ptr's scope is not
  // enough to free it. Draining the pool drops that last hold on the texture, and removeUnused can
  // then let it go.
  eng::AutoreleasePool::current().drain();
  cache.removeUnused();
  EXPECT_EQ(cache.find(path), nullptr);
  eng::Texture* again = cache.load(path);
  ASSERT_NE(again, nullptr);
  // Removing by texture must drop the path's entry as well, so removing by key afterwards finds
  // nothing.
  EXPECT_TRUE(cache.remove(again));
  EXPECT_FALSE(cache.removeByKey(path));
}

// Pictures decoded ahead on the workers are the files as they are: the same bytes as loading
// them here, and a file its caller drops from the cache before writing it anew is read anew.
TEST(TextureCache, PicturesDecodedAheadAreTheFilesAsTheyAre) {
  auto& cache = eng::TextureCache::get();
  std::string kept = tempFile("ahead-kept.png"), rewritten = tempFile("ahead-rewritten.png");
  ASSERT_TRUE(translucent(90, 70).save(kept));
  ASSERT_TRUE(rt::checker(20, 20).save(rewritten));
  cache.prefetch({kept, rewritten, tempFile("ahead-missing.png")});
  cache.removeByKey(rewritten);
  ASSERT_TRUE(rt::gradient(30, 40).save(rewritten));
  for (const std::string& path : {kept, rewritten}) {
    SCOPED_TRACE(path);
    eng::Texture* t = cache.load(path);
    ASSERT_NE(t, nullptr);
    eng::Image onDisk;
    ASSERT_TRUE(onDisk.load(path));
    ASSERT_EQ(t->width(), onDisk.width());
    ASSERT_EQ(t->height(), onDisk.height());
    EXPECT_EQ(std::memcmp(t->image().data(), onDisk.data(), onDisk.byteSize()), 0);
    cache.remove(t);
  }
}

// A large picture dropped as unused is kept decoded aside: loaded again it is that picture, not
// the file decoded anew; one drawn into since, or whose file its caller drops by key before
// writing it anew, is read anew.
TEST(TextureCache, LargePicturesDroppedStayAsideUntilDroppedByKey) {
  auto& cache = eng::TextureCache::get();
  std::string path = tempFile("aside.png");
  const eng::Image first = translucent(700, 600), second = translucent(650, 600);
  ASSERT_GE(first.byteSize(), eng::TextureCache::kAsideFrom);
  ASSERT_TRUE(first.save(path));
  auto dropAll = [&] {
    eng::AutoreleasePool::current().drain();
    cache.removeUnused();
    EXPECT_EQ(cache.find(path), nullptr);
  };
  auto loadsAs = [&](const eng::Image& expected) {
    eng::Texture* t = cache.load(path);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->width(), expected.width());
    EXPECT_EQ(std::memcmp(t->image().data(), expected.data(), expected.byteSize()), 0);
  };
  loadsAs(first);
  dropAll();
  ASSERT_TRUE(second.save(path));  // behind the cache's back: the picture aside is what loads
  loadsAs(first);
  // One whose pixels were written after loading is not its file any more: not set aside.
  cache.load(path)->mutableImage().setPixel(0, 0, 0xff0000ff);
  dropAll();
  loadsAs(second);
  dropAll();
  cache.removeByKey(path);  // as the game does before it writes a picture anew
  loadsAs(second);
  cache.removeByKey(path);
}

// The large pictures of the search folders are started decoding ahead, the small ones are not,
// and what load() then takes is the file as it is.
TEST(TextureCache, LargePicturesOfTheSearchFoldersDecodeAhead) {
  auto& files = eng::FileUtils::get();
  auto& decoder = eng::PictureDecoder::get();
  if (decoder.workers() == 0) GTEST_SKIP() << "no decoding threads here";
  std::string dir = tempFile("ahead-folder/");
  std::filesystem::create_directories(dir + "deep");
  std::string large = dir + "deep/large.png", small = dir + "small.png";
  const eng::Image big = translucent(800, 700);
  ASSERT_GE(big.byteSize(), eng::TextureCache::kAheadFrom);
  ASSERT_TRUE(big.save(large));
  ASSERT_TRUE(translucent(90, 70).save(small));
  const std::vector<std::string> before = files.getSearchPaths();
  files.setSearchPaths({dir});
  auto& cache = eng::TextureCache::get();
  cache.decodeLargeAhead();
  EXPECT_TRUE(decoder.started(large));
  EXPECT_FALSE(decoder.started(small));
  eng::Texture* t = cache.load("deep/large.png");
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->width(), big.width());
  EXPECT_EQ(std::memcmp(t->image().data(), big.data(), big.byteSize()), 0);
  cache.removeByKey(large);
  files.setSearchPaths(before);
}

}  // namespace

namespace {

// A picture's version changes with every way of writing to it and with nothing that only reads;
// a copy keeps the pixels and so may share the version, a fresh picture never does.
TEST(ImageVersion, ChangesWithEveryWriteAndNothingElse) {
  eng::Image img = rt::gradient(8, 6);
  // Reading through a const reference picks the const overloads of data() and row(). The same
  // calls on img itself give writable access and count as writes.
  const eng::Image& view = img;
  // Resizing to the same 8 by 6 and assigning equal pixels both count as changes: the version
  // records that a write took place, not that the bytes differ.
  struct Case {
    const char* name;
    std::function<void()> act;
    bool changes;
  } cases[] = {
      {"reading", [&] { (void)view.data(), (void)view.row(2), (void)view.pixel(1, 1); }, false},
      {"setPixel", [&] { img.setPixel(1, 1, 0); }, true},
      {"writable row", [&] { img.row(3)[0] = 7; }, true},
      {"writable data", [&] { img.data()[5] = 1; }, true},
      {"clear", [&] { img.clear(1, 2, 3, 4); }, true},
      {"resize", [&] { img.resize(8, 6); }, true},
      {"flip", [&] { img.flipVertically(); }, true},
      {"assigned", [&] { img = rt::gradient(8, 6); }, true},
      {"copied from",
       [&] {
         eng::Image copy = img;
         (void)copy;
       },
       false},
      {"asked again", [] {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The last case does nothing between the two readings, which shows that asking for the version
    // does not itself advance it.
    uint64_t before = img.version();
    c.act();
    EXPECT_EQ(img.version() != before, c.changes);
  }
  // Different versions therefore do not prove different pixels, so code comparing versions may
  // redo work needlessly for equal pictures.
  eng::Image a = rt::gradient(8, 6), b = rt::gradient(8, 6);
  EXPECT_NE(a.version(), b.version()) << "equal pixels, but nothing says so";
}

}  // namespace
