// Our renderer against Qt's raster engine on the same draw lists (peer_race.h).
#include "peer_qt.h"
#include "peer_race.h"

namespace {
const bool registered = (bench::registerPeerBenchmarks<bench::QtList>("qt"), true);
}  // namespace
