#pragma once
#include "host_options.h"

namespace host {
// `zorvik --headless`: returns the process exit code (0 fine, 1 a step failed, 2 bad script).
int runHeadless(const HostOptions& options);
}  // namespace host
