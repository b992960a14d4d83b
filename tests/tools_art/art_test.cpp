// The picture compiler end to end on small fixtures: what it writes, what the engine reads back,
// and that every failure names the recipe line and the file at fault.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "builder.h"
#include "canvas.h"
#include "filters.h"
#include "platform/plist.h"
#include "png_io.h"
#include "recipe.h"
#include "render/sprite_frame_cache.h"
#include "temp_dir.h"

namespace {

const char* kEmojiJson =
    R"({"width":32,"height":32,"icons":{"apple":{"body":"<circle cx='16' cy='16' r='12' fill='#e33'/>"}},)"
    R"("aliases":{"apple-flipped":{"parent":"apple","hFlip":true}}})";

// A folder with an SVG folder, an emoji set and one recipe file.
struct Fixture {
  TempDir dir;
  Fixture() {
    dir.write("svg/box.svg",
              R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10" viewBox="0 0 20 10">)"
              R"(<rect width="20" height="10" rx="3" fill="{{fill|#36c}}"/></svg>)");
    dir.write("svg/nothing.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"></svg>)");
    dir.write("svg/broken.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect");
    dir.write("icons.json", kEmojiJson);
  }
  std::string recipes(const std::string& text) const { return dir.write("r.txt", text); }
  art::Builder builder(const std::string& text) const {
    return art::Builder(art::readRecipes({recipes(text)}), dir.path() + "svg", dir.path() + "icons.json");
  }
  std::string out() const { return dir.path() + "out"; }
};

std::string errorOf(const Fixture& f, const std::string& text) {
  try {
    f.builder(text).buildAll(f.out(), 2);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

TEST(ArtRecipes, SpriteSheetIsReadBackByTheEngineFrameForFrame) {
  Fixture f;
  f.builder(
       "a/red.png = svg:box?fill=#ff0000 40x20\n"
       "a/apple.png = emoji:apple 24x24\n"
       "a/tall.png = svg:box 10x30 | rotate 90\n"
       "sheet a/sheet.plist = a/red.png a/apple.png a/tall.png\n")
      .buildAll(f.out(), 3);
  ASSERT_TRUE(std::filesystem::exists(f.out() + "/a/sheet.png"));
  art::Canvas sheet = art::readPng(f.out() + "/a/sheet.png");

  auto& cache = eng::SpriteFrameCache::get();
  ASSERT_TRUE(cache.addSheet(f.out() + "/a/sheet.plist"));
  for (const char* name : {"a/red.png", "a/apple.png", "a/tall.png"}) {
    SCOPED_TRACE(name);
    eng::SpriteFrame* frame = cache.find(name);  // frame names are the pictures' own paths
    ASSERT_NE(frame, nullptr);
    art::Canvas alone = art::readPng(f.out() + "/" + name);
    const eng::Rect& r = frame->getRect();
    ASSERT_EQ(int(r.size.width), alone.width);
    ASSERT_EQ(int(r.size.height), alone.height);
    for (int y = 0; y < alone.height; ++y)
      for (int x = 0; x < alone.width; ++x)
        ASSERT_EQ(sheet.at(int(r.origin.x) + x, int(r.origin.y) + y), alone.at(x, y)) << x << "," << y;
  }
  cache.removeSheet(f.out() + "/a/sheet.plist");
}

TEST(ArtRecipes, SameSourcesGiveTheSameBytesWhateverTheThreadCount) {
  Fixture f;
  std::string text =
      "p/a.png = emoji:apple 64x64 | crush 9 4\n"
      "p/b.png = pic:p/a.png | cook 3 5 | shadow\n"
      "p/c.png = svg:box 50x25 | outline 3 5a3a2e\n"
      "sheet p/s.plist = p/a.png p/c.png\n";
  TempDir other;
  f.builder(text).buildAll(f.out(), 1);
  f.builder(text).buildAll(other.path() + "out", 8);
  for (const char* file : {"p/a.png", "p/b.png", "p/c.png", "p/s.png", "p/s.plist"})
    EXPECT_EQ(TempDir::read(f.out() + "/" + file), TempDir::read(other.path() + "out/" + file)) << file;
  // A second build over unchanged outputs rewrites nothing, so time stamps stay put.
  EXPECT_EQ(f.builder(text).buildAll(f.out(), 4), 0);
}

struct Failure {
  const char* name;
  const char* recipe;
  std::vector<const char*> mentions;  // every one must appear in the message
};

void PrintTo(const Failure& f, std::ostream* os) { *os << f.name; }

class ArtFailures : public ::testing::TestWithParam<Failure> {};

TEST_P(ArtFailures, StopTheBuildNamingTheLineAndTheFile) {
  Fixture f;
  std::string message = errorOf(f, GetParam().recipe);
  ASSERT_FALSE(message.empty()) << "the build went through";
  for (const char* m : GetParam().mentions) EXPECT_NE(message.find(m), std::string::npos) << message;
  EXPECT_FALSE(std::filesystem::exists(f.out() + "/x/bad.png"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArtFailures,
    ::testing::Values(
        Failure{"MissingEmoji",
                "x/ok.png = emoji:apple 8x8\nx/bad.png = emoji:pear 10x10\n",
                {"r.txt:2", "pear"}},
        Failure{
            "SvgThatDoesNotParse", "x/bad.png = svg:broken 10x10\n", {"r.txt:1", "broken", "does not parse"}},
        Failure{"MissingSvgFile", "x/bad.png = svg:missing 10x10\n", {"r.txt:1", "missing.svg", "not found"}},
        Failure{"SvgThatDrawsNothing",
                "x/bad.png = svg:nothing 10x10\n",
                {"r.txt:1", "x/bad.png", "came out empty"}},
        Failure{"BlankPicture", "x/bad.png = blank 10x10\n", {"x/bad.png", "came out empty"}},
        Failure{"CutAwayEverything",
                "x/bad.png = emoji:apple 10x10 | cut 0,0,1,0 left\n",
                {"x/bad.png", "came out empty"}},
        Failure{"UnknownPicture", "x/bad.png = pic:x/none.png\n", {"r.txt:1", "x/none.png"}},
        Failure{"PictureMadeFromItself",
                "x/bad.png = pic:x/b.png\nx/b.png = pic:x/bad.png\n",
                {"made from itself"}},
        Failure{"UnknownStep",
                "x/bad.png = emoji:apple 10x10 | sparkle 3\n",
                {"r.txt:1", "sparkle", "unknown step"}},
        Failure{"BadColour", "x/bad.png = emoji:apple 10x10 | tint 12345z\n", {"r.txt:1", "tint", "12345z"}},
        Failure{"SliceOutOfRange",
                "x/bad.png = emoji:apple 10x10 | slice 3 3\n",
                {"r.txt:1", "slice", "out of range"}},
        Failure{"SheetOfUnknownPicture", "sheet x/s.plist = x/nowhere.png\n", {"r.txt:1", "x/nowhere.png"}}),
    [](const ::testing::TestParamInfo<Failure>& info) { return std::string(info.param.name); });

TEST(ArtRecipes, MalformedLinesAreRefusedWithTheirLine) {
  Fixture f;
  struct Case {
    const char* text;
    const char* mention;
  } cases[] = {
      {"# fine\nx.png emoji:apple 10x10\n", "r.txt:2"},
      {"x.png = emoji:apple 10by10\n", "10by10"},
      {"x.png = emoji:apple\n", "needs a size"},
      {"x.png = blank 4x4\nx.png = blank 4x4\n", "defined twice"},
      {"sheet x.plist = \n", "r.txt:1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      art::readRecipes({f.recipes(c.text)});
      ADD_FAILURE() << "accepted";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.mention), std::string::npos) << e.what();
    }
  }
}

// Counts pixels whose colour differs by more than one step from the original.
int differingPixels(const art::Canvas& a, const art::Canvas& b) {
  int n = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i)
    for (int shift = 0; shift < 32; shift += 8) {
      int d = int((a.pixels[i] >> shift) & 255) - int((b.pixels[i] >> shift) & 255);
      if (d > 1 || d < -1) {
        ++n;
        break;
      }
    }
  return n;
}

art::Canvas stacked(const std::vector<art::Canvas>& pieces) {
  art::Canvas out(pieces[0].width, pieces[0].height);
  for (const auto& p : pieces) art::drawInto(out, p, 0, 0, p.width, p.height);
  return out;
}

TEST(ArtCuts, PiecesOfOneCutFitBackIntoTheWhole) {
  Fixture f;
  f.builder("w.png = emoji:apple 96x96\n").buildAll(f.out(), 1);
  art::Canvas whole = art::readPng(f.out() + "/w.png");
  // A slanted cut: both sides together are the whole, neither side alone is.
  art::Canvas left = art::cutAlong(whole, 0.3, 0, 0.7, 1, true);
  art::Canvas right = art::cutAlong(whole, 0.3, 0, 0.7, 1, false);
  EXPECT_GT(differingPixels(left, whole), 500);
  EXPECT_GT(differingPixels(right, whole), 500);
  // Anti-aliased seam pixels add up to within a step or two; allow the seam's length.
  EXPECT_LT(differingPixels(stacked({left, right}), whole), 110);
  std::vector<art::Canvas> strips;
  for (int i = 0; i < 4; ++i) strips.push_back(art::sliceStrip(whole, 4, i, 20));
  EXPECT_LT(differingPixels(stacked(strips), whole), 3 * 110);
  EXPECT_THROW(art::sliceStrip(whole, 4, 4, 0), std::runtime_error);
}

// A cut face paints flesh along the knife's line only: the skin rim along the fruit's outline and
// the part of the piece far from the cut keep their colours, the pieces still fit the whole's
// silhouette, and an uncut side (the outer side of an end strip) stays skin.
TEST(ArtCuts, ACutFaceShowsFleshAlongTheCutAndSkinElsewhere) {
  Fixture f;
  f.builder("w.png = emoji:apple 96x96\n").buildAll(f.out(), 1);
  art::Canvas whole = art::readPng(f.out() + "/w.png");
  art::CutFace face = art::parseCutFace("face:00ff00:core:0000ff");
  struct Case {
    const char* name;
    art::Canvas plain, faced;
    int nearX, farX;  // a column next to the cut and one far from any cut, on the kept side
  } cases[] = {
      {"half", art::cutAlong(whole, 0.5, 0, 0.5, 1, false), art::cutAlong(whole, 0.5, 0, 0.5, 1, false, face),
       43, 14},
      {"end strip", art::sliceStrip(whole, 4, 0, 0), art::sliceStrip(whole, 4, 0, 0, face), 0, 0},
  };
  auto greenish = [](uint32_t p) { return ((p >> 8) & 255) > 2 * ((p >> 16) & 255) && (p >> 24) > 200; };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.faced.width, c.plain.width);
    int changed = 0, alphaMoved = 0;
    for (size_t i = 0; i < c.plain.pixels.size(); ++i) {
      changed += c.plain.pixels[i] != c.faced.pixels[i];
      alphaMoved += (c.plain.pixels[i] >> 24) != (c.faced.pixels[i] >> 24);
    }
    EXPECT_GT(changed, 200) << "the cut side shows flesh";
    EXPECT_EQ(alphaMoved, 0) << "the silhouette stays that of the piece";
  }
  // The half: flesh right at the cut in the middle row, skin far from it.
  const art::Canvas& half = cases[0].faced;
  EXPECT_TRUE(greenish(half.at(cases[0].nearX, 72)));
  EXPECT_FALSE(greenish(half.at(cases[0].farX, 72)));
  // The end strip's only cut is on its right; its leftmost visible column keeps the skin.
  const art::Canvas& end = cases[1].faced;
  int left = end.width;
  for (int x = 0; x < end.width && left == end.width; ++x)
    if ((end.at(x, 55) >> 24) > 200) left = x;
  ASSERT_LT(left, end.width);
  EXPECT_FALSE(greenish(end.at(left + 1, 55)));
  for (const char* bad :
       {"face:00ff00:stripes", "face:zz0000", "face:00ff00:core:0000ff:extra", "flesh:00ff00"})
    EXPECT_THROW(art::parseCutFace(bad), std::runtime_error) << bad;
}

// The built resources (when this build made them): what one file names must be there.
namespace fs = std::filesystem;

std::string builtArt() {
  const char* root = std::getenv("ZORVIK_RESOURCES");
  std::string dir = root ? std::string(root) + "/android" : "";
  return !dir.empty() && fs::exists(dir + "/PNG") ? dir : "";
}

TEST(BuiltArt, EveryParticleFileAndSpriteSheetFindsItsPicture) {
  std::string android = builtArt();
  if (android.empty()) GTEST_SKIP() << "resources not built";
  int plists = 0;
  for (const auto& e : fs::recursive_directory_iterator(android)) {
    if (e.path().extension() != ".plist") continue;
    ++plists;
    eng::PlistValue root;
    ASSERT_TRUE(eng::loadPlistFile(e.path().string(), root)) << e.path();
    const eng::PlistValue* texture = root.find("texture");
    if (!texture) continue;  // a particle file may use the engine's round dot
    fs::path picture = e.path().parent_path() / texture->asString();
    EXPECT_TRUE(fs::exists(picture)) << e.path() << " names " << picture;
  }
  EXPECT_GT(plists, 0);
}

// The decoration screens count the icon files of a category to know how many items it has, so
// every icon folder must match its item folder one to one.
TEST(BuiltArt, JuiceDecorationIconsMatchTheirItems) {
  std::string android = builtArt();
  if (android.empty()) GTEST_SKIP() << "resources not built";
  std::string icons = android + "/PNG/juice/juiceicon";
  ASSERT_TRUE(fs::is_directory(icons));
  for (const auto& cat : fs::directory_iterator(icons)) {
    std::string name = cat.path().filename().string();
    SCOPED_TRACE(name);
    int n = int(std::distance(fs::directory_iterator(cat.path()), fs::directory_iterator()));
    EXPECT_GT(n, 0);
    if (name != "sprinkle") {
      fs::path items = android + "/PNG/juice/4/" + name;
      EXPECT_EQ(int(std::distance(fs::directory_iterator(items), fs::directory_iterator())), n)
          << "items vs icons";
    }
    for (int i = 0; i < n; ++i) {
      EXPECT_TRUE(fs::exists(cat.path() / (std::to_string(i) + ".png"))) << "icon " << i;
      if (name == "sprinkle") {
        std::string frame = "Frappa/PNG/6/sprinkle/sprinkle" + std::to_string(i);
        EXPECT_TRUE(fs::exists(android + "/" + frame + ".png") ||
                    fs::exists(android + "/" + frame + "_1.png"))
            << "sprinkle kind " << i;
      } else {
        EXPECT_TRUE(fs::exists(android + "/PNG/juice/4/" + name + "/" + std::to_string(i) + ".png"))
            << "item " << i;
      }
    }
  }
}

}  // namespace
