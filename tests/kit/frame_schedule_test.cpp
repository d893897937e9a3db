// The window's own 60 Hz pacing: when each frame is due, and the sleep's deadline on the clock
// the kernel sleeps on.
#include "kit/frame_schedule.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tsumiki::kit {
namespace {

constexpr std::uint64_t kNano = 1000000000;  // a counter of nanoseconds, as SDL's is on Linux
constexpr std::uint64_t kStart = 5000;

// Faults caught: deadlines counted from the frame before (a tick's fraction lost every frame, a
// late wake-up carried into every frame after it), a first frame that waits, a frame a little
// behind that restarts the count (the game would run slow after every hitch) or one far behind
// that does not (it would rush through frames to catch up), the limit of two frames off by one,
// and a restart that is not counted from its own moment.
TEST(FrameSchedule, FramesAreDueOnAFixedScheduleBegunAgainOnlyAfterAStall) {
  struct Step {
    std::uint64_t now;     // when the frame is handed over, after kStart
    std::int64_t due;      // when the next one is due, after kStart; -1: nothing to wait for
    bool restart = false;  // Restart(now) instead of Next
  };
  struct Case {
    const char* what;
    std::uint64_t frequency;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"the first frame waits for nothing, the next are a 60th apart",
       kNano,
       {{0, -1}, {300, 16666666}, {16666900, 33333333}, {33333400, 50000000}}},
      {"a late wake-up is not carried into the next deadline",
       kNano,
       {{0, -1}, {10, 16666666}, {16666666 + 3000000, 33333333}, {33333333 + 10, 50000000}}},
      {"a counter of 60 a second: a tick a frame", 60, {{0, -1}, {0, 1}, {1, 2}, {2, 3}, {4, 4}}},
      {"behind by less than two frames: due on the old schedule, already past",
       kNano,
       {{0, -1}, {40000000, 16666666}, {41000000, 33333333}, {42000000, 50000000}}},
      {"two frames behind at most: the last tick still on the schedule",
       kNano,
       {{0, -1}, {16666666 + 33333333, 16666666}}},
      {"one tick more begins the count again from that moment",
       kNano,
       {{0, -1}, {16666666 + 33333334, -1}, {50000100, 50000000 + 16666666}}},
      {"a stall begins the count again, which then keeps its own schedule",
       kNano,
       {{0, -1}, {16666700, 16666666}, {500000000, -1}, {500000300, 516666666}, {516666700, 533333333}}},
      {"a restart (vsync found false) counts from its moment",
       kNano,
       {{1000, 0, true}, {1100, 1000 + 16666666}, {16667700, 1000 + 33333333}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FrameSchedule schedule;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      const Step& step = c.steps[i];
      SCOPED_TRACE("step " + std::to_string(i));
      if (step.restart) {
        schedule.Restart(kStart + step.now);
        continue;
      }
      std::uint64_t due = schedule.Next(kStart + step.now, c.frequency);
      EXPECT_EQ(due, step.due < 0 ? 0 : kStart + static_cast<std::uint64_t>(step.due));
    }
  }
}

// Faults caught: the 60th frame due anywhere but exactly a second after the start (a deadline
// that rounds each frame's length: 999999960 ns for a nanosecond counter), with a counter whose
// second is no multiple of 60 as well.
TEST(FrameSchedule, SixtyFramesOnTimeEndExactlyOneSecondLater) {
  for (std::uint64_t frequency : {kNano, std::uint64_t{10000000}, std::uint64_t{3579545}}) {
    SCOPED_TRACE("frequency " + std::to_string(frequency));
    FrameSchedule schedule;
    std::uint64_t now = kStart;
    EXPECT_EQ(schedule.Next(now, frequency), 0u);
    std::uint64_t due = 0;
    for (int frame = 1; frame <= 60; ++frame) {
      due = schedule.Next(now, frequency);
      ASSERT_GT(due, now);
      now = due + frequency / 10000;  // each wake-up a tenth of a millisecond late
    }
    EXPECT_EQ(due, kStart + frequency);
  }
}

// Faults caught: ticks taken for nanoseconds at another frequency, a fraction of a nanosecond
// rounded down (the sleep would end before the deadline and wake up again, or a tick early),
// nanoseconds past a whole second not carried into the seconds, whole seconds of ticks lost.
TEST(FrameSchedule, TheDeadlineOnTheSleepingClockNeverEndsEarly) {
  struct Case {
    const char* what;
    timespec now;
    std::uint64_t ticksLeft;
    std::uint64_t frequency;
    timespec expected;
  };
  const Case cases[] = {
      {"nanosecond ticks", {5, 100}, 16666666, kNano, {5, 16666766}},
      {"no ticks left: now", {5, 100}, 0, kNano, {5, 100}},
      {"carried into the next second", {5, 999999000}, 2000, kNano, {6, 1000}},
      {"ticks of 100 ns", {7, 0}, 166667, 10000000, {7, 16666700}},
      {"a fraction of a nanosecond rounds up", {0, 0}, 1, 3, {0, 333333334}},
      {"seconds of ticks", {1, 0}, 2500000000, kNano, {3, 500000000}},
      {"rounded up to a whole second", {0, 0}, 1999999999, 2 * kNano, {1, 0}},
      {"a 3.58 MHz counter", {10, 500}, 59659, 3579545, {10, 16667144}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    timespec got = MonotonicDeadline(c.now, c.ticksLeft, c.frequency);
    EXPECT_EQ(got.tv_sec, c.expected.tv_sec);
    EXPECT_EQ(got.tv_nsec, c.expected.tv_nsec);
  }
}

}  // namespace
}  // namespace tsumiki::kit
