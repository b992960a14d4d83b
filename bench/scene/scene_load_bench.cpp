// scene/load_representative: a scene of about 60 nodes whose pictures are read from disk each time
// (the texture cache is emptied between runs), the way a screen loads on entry.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "base/ref.h"
#include "platform/file_utils.h"
#include "raster/image.h"
#include "render/sprite_frame_cache.h"
#include "render/texture_cache.h"
#include "scenefile/scene_reader.h"

namespace {

namespace fs = std::filesystem;

// prefix, number, suffix: appended in turn (GCC 12 at -O3 warns, wrongly, of an overlapping copy
// for a literal + std::string).
std::string numbered(const char* prefix, int n, const char* suffix) {
  std::string s(prefix);
  s += std::to_string(n);
  s += suffix;
  return s;
}

// Twelve pictures of phone-screen sizes, and a scene that uses each several times.
std::vector<uint8_t> makeFixture(const fs::path& dir) {
  // Only the pictures go to disk. The scene is returned as bytes, and its picture paths are
  // relative to dir, so dir has to be the resource root when it is loaded.
  fs::create_directories(dir / "pics");
  const int sizes[][2] = {{640, 960}, {300, 300}, {200, 120}, {180, 180}, {128, 128}, {96, 96},
                          {256, 64},  {400, 200}, {64, 64},   {150, 220}, {320, 80},  {90, 140}};
  for (int i = 0; i < 12; ++i) {
    eng::Image img(sizes[i][0], sizes[i][1]);
    img.save((dir / "pics" / numbered("p", i, ".png")).string());
  }
  using nlohmann::json;
  json children = json::array();
  children.push_back(
      {{"type", "sprite"}, {"name", "bg"}, {"picture", "pics/p0.png"}, {"position", {320, 480}}});
  for (int i = 0; i < 59; ++i) {
    // p0 is left to the background; these nodes cycle through p1 to p11, five or six uses each. As
    // 4 and 11 share no factor, each picture meets each of the four node kinds within 44 nodes.
    std::string pic = numbered("pics/p", 1 + i % 11, ".png");
    json n;
    switch (i % 4) {
      case 0:
        n = {{"type", "sprite"}, {"picture", pic}};
        break;
      case 1:
        n = {{"type", "button"}, {"normal", pic}, {"pressed", pic}};
        break;
      case 2:
        n = {{"type", "image"}, {"picture", pic}, {"scale9", true}, {"size", {200, 100}}};
        break;
      default:
        n = {{"type", "node"}, {"children", {{{"type", "sprite"}, {"picture", pic}}}}};
    }
    // The timeline track below finds its node by this name ("n1", the button made at i = 1), so
    // the two must agree.
    n["name"] = numbered("n", i, "");
    n["position"] = {10 * i, 15 * i};
    children.push_back(n);
  }
  // Scales from 0 to 1 over frames 0 to 30; the last key, the duration and the end of "show" share
  // that 30 and should change together.
  json track = {{"node", "n1"}, {"property", "scale"}, {"frames", json::array()}};
  track["frames"].push_back({{"frame", 0}, {"value", {0, 0}}});
  track["frames"].push_back({{"frame", 30}, {"value", {1, 1}}});
  json timeline = {{"duration", 30}, {"animations", json::array()}, {"tracks", json::array()}};
  timeline["animations"].push_back({{"name", "show"}, {"start", 0}, {"end", 30}});
  timeline["tracks"].push_back(track);
  json root = {{"type", "node"}, {"name", "root"}, {"size", {640, 960}}, {"children", children}};
  json doc = {{"root", root}, {"timeline", timeline}};
  return json::to_cbor(doc);
}

// The fixture is written once, before the timed loop, and each pass loads the same bytes, so the
// time covers decoding the scene, reading its pictures and building its nodes.
void BM_LoadRepresentative(benchmark::State& state) {
  fs::path dir = fs::temp_directory_path() / "zorvik_bench_scene";
  std::vector<uint8_t> bytes = makeFixture(dir);
  eng::FileUtils::get().setResourceRoot(dir.string());
  eng::FileUtils::get().setSearchPaths({""});
  for (auto _ : state) {
    eng::SceneFile f = eng::SceneReader::loadFromBytes(bytes, "bench.csb");
    if (!f.root) {
      // SkipWithError does not leave the loop by itself. Breaking, rather than returning, still
      // reaches the removal of the directory below.
      state.SkipWithError(("scene refused: " + f.error).c_str());
      break;
    }
    benchmark::DoNotOptimize(f.root.get());
    // Teardown stays off the clock. The scene drops its references first, then the pool releases
    // what loading left in it, and the cache is emptied last, so the next pass has to read the
    // pictures again.
    state.PauseTiming();
    f = eng::SceneFile();
    eng::AutoreleasePool::current().drain();
    eng::TextureCache::get().clear();
    state.ResumeTiming();
  }
  fs::remove_all(dir);
}

}  // namespace

BENCHMARK(BM_LoadRepresentative)->Name("scene/load_representative")->Unit(benchmark::kMillisecond);
