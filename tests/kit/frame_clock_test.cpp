// The clock as a recording sees it: one reading a frame, a replayed clock, and the count of reads
// that tells a recorder whether the game looked at the clock in a frame.
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "kit/kit.h"
#include "support/test_game.h"

namespace tsumiki {
namespace {

using testing::TempGameFolder;

// Faults caught: a replayed clock not reaching NowMilliseconds in its frame (battle effects would
// end in other frames than in the play recorded), FrameClock differing from what the game reads,
// FrameClock counting as a read (every frame of a recording would carry a clock), and frames
// without a recorded clock not falling back to the headless clock.
TEST(FrameClock, AReplayedClockIsWhatTheGameReadsInItsFrame) {
  TempGameFolder folder;
  std::map<int, int> recorded = {{2, 5000}, {3, 5017}, {5, 9999}};
  KitOptions options;
  options.gameFolder = folder.Path();
  options.input = [&](int frame) {
    FrameInput input;
    if (auto it = recorded.find(frame); it != recorded.end()) input.clock = it->second;
    return input;
  };
  Kit kit(options);
  ASSERT_EQ(kit.PlatformInit(), 0);
  struct Case {
    int frame;
    int clock;
  };
  const Case cases[] = {{1, 1016}, {2, 5000}, {3, 5017}, {4, 1066}, {5, 9999}, {6, 1100}};
  for (const Case& c : cases) {
    SCOPED_TRACE("frame " + std::to_string(c.frame));
    kit.PumpMessages();
    std::uint64_t reads = kit.ClockReads();
    EXPECT_EQ(kit.FrameClock(), c.clock);
    EXPECT_EQ(kit.ClockReads(), reads) << "looking is not reading";
    EXPECT_EQ(kit.NowMilliseconds(), c.clock);
    EXPECT_EQ(kit.NowMilliseconds(), c.clock) << "the clock stands still within a frame";
    EXPECT_EQ(kit.ClockReads(), reads + 2);
  }
  kit.PlatformEnd();
}

}  // namespace
}  // namespace tsumiki
