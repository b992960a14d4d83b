// Feeds arbitrary bytes to the scene loader (CBOR, or JSON text when they start with '{').
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/log.h"
#include "base/ref.h"
#include "scenefile/scene_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (eng::setLogSink([](eng::LogLevel, const std::string&) {}), true);
  (void)quiet;
  std::vector<uint8_t> bytes(data, data + size);
  {
    eng::SceneFile f = eng::SceneReader::loadFromBytes(bytes, "fuzz.csb");
    if (f.timeline) {
      f.timeline->gotoFrameAndPause(0);
      for (auto& a : f.timeline->getAnimations()) f.timeline->play(a.name, false), f.timeline->step(0.5f);
    }
  }
  eng::AutoreleasePool::current().drain();  // what the engine's frame would do
  return 0;
}
