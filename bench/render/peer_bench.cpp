// Our renderer against pixman on the same draw lists (peer_race.h).
#include "peer_pixman.h"
#include "peer_race.h"

namespace {
const bool registered = (bench::registerPeerBenchmarks<bench::PixmanList>("pixman"), true);
}  // namespace
