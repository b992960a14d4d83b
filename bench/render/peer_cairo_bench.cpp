// Our renderer against cairo's image backend on the same draw lists (peer_race.h).
#include "peer_cairo.h"
#include "peer_race.h"

namespace {
const bool registered = (bench::registerPeerBenchmarks<bench::CairoList>("cairo"), true);
}  // namespace
