// Linked into every test program: after each test the autorelease pool is drained, as the engine's
// frame would do, so what a test created and dropped is freed, and the leak checker of sanitizer
// builds reports only objects that something still holds on to by mistake.
#include <gtest/gtest.h>

#include "base/ref.h"

namespace {

class DrainPoolAfterEachTest : public testing::EmptyTestEventListener {
  void OnTestEnd(const testing::TestInfo&) override { eng::AutoreleasePool::current().drain(); }
};

const bool kInstalled = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new DrainPoolAfterEachTest);
  return true;
}();

}  // namespace
