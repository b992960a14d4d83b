#pragma once
#include "host_options.h"

namespace host {
// `zorvik` with a window (SDL2): returns the process exit code.
int runDesktop(const HostOptions& options);
}  // namespace host
