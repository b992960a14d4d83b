#pragma once
// The dish screens' shared fixture (support/screen_fixture.h) under this folder's names.
#include "screen_fixture.h"

namespace juice_test {
using namespace screen_test;
using JuiceTest = screen_test::ScreenTest;
}  // namespace juice_test
