/*
 * The replaced operator new checks the one-shot flag of its own thread, then the process-wide
 * switch with its per-thread exemption, and only then calls malloc.
 */
#include "support/allocation_failure.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

thread_local bool fail_next_here = false;
thread_local bool exempt_here = false;
std::atomic<bool> fail_elsewhere{false};

}  // namespace

namespace tarnwick::testing {

void fail_next_allocation_on_this_thread() { fail_next_here = true; }

AllocationsFailOnOtherThreads::AllocationsFailOnOtherThreads() {
  exempt_here = true;
  fail_elsewhere.store(true);
}

AllocationsFailOnOtherThreads::~AllocationsFailOnOtherThreads() {
  fail_elsewhere.store(false);
  exempt_here = false;
}

}  // namespace tarnwick::testing

// The array and nothrow forms of the standard library call this one.
void* operator new(std::size_t size) {
  if (fail_next_here) {
    // Cleared before the throw, so the code handling this failure can allocate again.
    fail_next_here = false;
    throw std::bad_alloc();
  }
  if (fail_elsewhere.load() && !exempt_here) throw std::bad_alloc();
  // malloc(0) may return null, which would pass for a failure, so an empty request takes one byte.
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
