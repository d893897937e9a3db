/*
 * Counts the bytes asked of operator new and runs a piece of work under a time limit, reporting
 * both in a GuardedRun. The count is one running total for the whole process, so what other
 * threads allocate during a run is included.
 */
#include "robust/guarded_load.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <new>

// AddressSanitizer brings its own operator new; the meter counts only where the program's own
// replacement is the one in use.
#if defined(__SANITIZE_ADDRESS__)
#define TSUMIKI_NO_ALLOCATION_METER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TSUMIKI_NO_ALLOCATION_METER 1
#endif
#endif

#ifndef TSUMIKI_NO_ALLOCATION_METER
namespace {
// Initialised as a constant, so allocations made before main already find it ready.
std::atomic<std::size_t> bytesAllocated{0};
}

void* operator new(std::size_t size) {
  bytesAllocated.fetch_add(size, std::memory_order_relaxed);
  // malloc(0) may return null, which would be mistaken for exhausted memory.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
// Freeing does not lower the total: it measures bytes requested, not bytes held.
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
#endif

namespace tsumiki::testing {

GuardedRun RunGuarded(const std::function<void()>& work, std::chrono::seconds limit,
                      const std::function<void()>& unblock) {
  GuardedRun run;
#ifndef TSUMIKI_NO_ALLOCATION_METER
  std::size_t before = bytesAllocated.load();
#endif
  std::future<void> done = std::async(std::launch::async, work);
  if (done.wait_for(limit) == std::future_status::ready) {
    // get() rethrows whatever the work threw.
    done.get();
    run.finished = true;
  } else {
    if (unblock) unblock();
    if (done.wait_for(limit) != std::future_status::ready) {
      // The work cannot be cancelled, and waiting for it would hang the suite.
      std::fprintf(stderr, "a load still runs after %lld s; stopping\n",
                   static_cast<long long>(2 * limit.count()));
      // The destructor of a future from std::async waits for its thread, so returning would block
      // too.
      std::abort();
    }
    // finished stays false here, although the work has ended.
    done.get();
  }
#ifndef TSUMIKI_NO_ALLOCATION_METER
  run.allocated = bytesAllocated.load() - before;
#endif
  return run;
}

}  // namespace tsumiki::testing
