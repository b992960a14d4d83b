#pragma once
// Moved to the rasterizer library; kept so the callers that still name it here build.
#include "raster/blend.h"
