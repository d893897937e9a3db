// The guards of the bad-input tables: a meter that would not see a large allocation, or a watchdog
// that would not notice a load waiting, would let every table above pass for nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "robust/guarded_load.h"

namespace tsumiki::testing {
namespace {

using namespace std::chrono_literals;

TEST(GuardedLoad, TheMeterSeesWhatTheWorkAllocates) {
  std::vector<char> kept;
  GuardedRun run = RunGuarded([&] { kept.resize(8u << 20); }, 10s);
  EXPECT_TRUE(run.finished);
  if (!run.allocated) GTEST_SKIP() << "AddressSanitizer brings its own allocator; nothing is metered";
  EXPECT_GE(*run.allocated, 8u << 20);
}

TEST(GuardedLoad, WorkThatWaitsIsTold) {
  std::atomic<bool> released{false};
  GuardedRun run = RunGuarded(
      [&] {
        while (!released)
          std::this_thread::sleep_for(1ms);
      },
      1s, [&] { released = true; });
  EXPECT_FALSE(run.finished);
  EXPECT_TRUE(released);
}

}  // namespace
}  // namespace tsumiki::testing
