// Runs a load under two guards: a watchdog, since a loader that loops on a count it never read
// would otherwise hang the whole suite, and a meter of the bytes allocated meanwhile, since a count
// must not decide an allocation before the data for it has been read.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>

namespace tsumiki::testing {

struct GuardedRun {
  bool finished = false;                 // false: still running when the watchdog gave up
  std::optional<std::size_t> allocated;  // bytes asked of operator new; nothing where not metered
};

// Runs work on a thread of its own and waits at most limit. When it has not finished by then,
// unblock (if given) is called to let it go (for instance by writing to the pipe it waits on),
// and the wait goes on for as long again before the process is stopped.
GuardedRun RunGuarded(const std::function<void()>& work, std::chrono::seconds limit,
                      const std::function<void()>& unblock = {});

}  // namespace tsumiki::testing
