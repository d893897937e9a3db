// The rhythm of a window that paces itself: frames due every 1/60 s counted from one start, so
// that neither rounding nor a late wake-up builds up, and the sleep to a frame's deadline.
#pragma once

#include <cstdint>
#include <ctime>

namespace tsumiki::kit {

class FrameSchedule {
 public:
  // When the frame after the one handed over at `now` is due, in ticks of a counter that makes
  // `frequency` a second; 0 when it is not to be waited for: the first frame, and a frame more than
  // two frames behind, after which the count begins again at `now` rather than rush to catch up.
  // A frame less behind is given its deadline, already past: the frames after it run at once
  // until they are back on the schedule.
  std::uint64_t Next(std::uint64_t now, std::uint64_t frequency);
  // The count begins again at `now`: the frame after it is due a frame's time later.
  void Restart(std::uint64_t now);

 private:
  bool started_ = false;
  std::uint64_t base_ = 0;    // the counter when the count began
  std::uint64_t frames_ = 0;  // frames due since then
};

// The time of CLOCK_MONOTONIC that lies `ticksLeft` ticks (of a counter making `frequency` a
// second, at most 18 GHz) after `now`, a reading of that clock: the nanoseconds are rounded up, so
// that a sleep to it never ends before those ticks have passed.
timespec MonotonicDeadline(timespec now, std::uint64_t ticksLeft, std::uint64_t frequency);

}  // namespace tsumiki::kit
