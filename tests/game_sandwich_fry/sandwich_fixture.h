#pragma once
// The dish screens' shared fixture (support/screen_fixture.h) under this folder's names.
#include "screen_fixture.h"

namespace sandwich_test {
using namespace screen_test;
using SandwichTest = screen_test::ScreenTest;
}  // namespace sandwich_test
