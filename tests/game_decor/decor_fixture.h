#pragma once
// The dish screens' shared fixture (support/screen_fixture.h) under this folder's names.
#include "screen_fixture.h"

namespace decor_test {
using namespace screen_test;
using DecorTest = screen_test::ScreenTest;
}  // namespace decor_test
