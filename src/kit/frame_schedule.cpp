#include "kit/frame_schedule.h"

namespace tsumiki::kit {
namespace {

constexpr std::uint64_t kFramesPerSecond = 60;
constexpr std::uint64_t kNanosecondsPerSecond = 1000000000;
// How far behind a frame may be before the count begins again.
constexpr std::uint64_t kFramesBehindAtMost = 2;

}  // namespace

std::uint64_t FrameSchedule::Next(std::uint64_t now, std::uint64_t frequency) {
  if (!started_) {
    Restart(now);
    return 0;
  }
  ++frames_;
  // Each deadline from the start, not from the one before: a tick's fraction is never lost.
  std::uint64_t deadline = base_ + frames_ * frequency / kFramesPerSecond;
  if (now > deadline + kFramesBehindAtMost * frequency / kFramesPerSecond) {
    // Far behind (a stall, a dragged window).
    Restart(now);
    return 0;
  }
  return deadline;
}

void FrameSchedule::Restart(std::uint64_t now) {
  started_ = true;
  base_ = now;
  frames_ = 0;
}

timespec MonotonicDeadline(timespec now, std::uint64_t ticksLeft, std::uint64_t frequency) {
  std::uint64_t seconds = ticksLeft / frequency;
  std::uint64_t rest = ticksLeft % frequency;
  std::uint64_t nanoseconds =
      static_cast<std::uint64_t>(now.tv_nsec) + (rest * kNanosecondsPerSecond + frequency - 1) / frequency;
  timespec deadline{};
  deadline.tv_sec = now.tv_sec + static_cast<std::time_t>(seconds + nanoseconds / kNanosecondsPerSecond);
  deadline.tv_nsec = static_cast<long>(nanoseconds % kNanosecondsPerSecond);
  return deadline;
}

}  // namespace tsumiki::kit
