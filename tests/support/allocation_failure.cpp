/*
 * Puts malloc and free behind the program's unaligned operator new and delete, with one function,
 * allocate, deciding whether a request succeeds. The functions and guards of the header only set
 * flags, and the next operator new on a thread acts on them. The guards keep no count, so one of
 * each kind at a time is assumed.
 */
#include "support/allocation_failure.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

thread_local bool fail_next_here = false;
thread_local bool exempt_here = false;
// Atomic because one thread sets it while others read it in allocate; the rest are per thread and
// need no synchronisation.
std::atomic<bool> fail_elsewhere{false};
thread_local bool measuring_here = false;
thread_local std::size_t largest_here = 0;

}  // namespace

namespace tarnwick::testing {

void fail_next_allocation_on_this_thread() { fail_next_here = true; }

AllocationsFailOnOtherThreads::AllocationsFailOnOtherThreads() {
  // The exemption is raised before the switch and dropped after it, so this thread stays exempt
  // throughout. Being thread-local, it must be dropped on the same thread.
  exempt_here = true;
  fail_elsewhere.store(true);
}

AllocationsFailOnOtherThreads::~AllocationsFailOnOtherThreads() {
  fail_elsewhere.store(false);
  exempt_here = false;
}

LargestAllocationOnThisThread::LargestAllocationOnThisThread() {
  largest_here = 0;
  measuring_here = true;
}

LargestAllocationOnThisThread::~LargestAllocationOnThisThread() { measuring_here = false; }

std::size_t LargestAllocationOnThisThread::bytes() const { return largest_here; }

}  // namespace tarnwick::testing

// Every unaligned form is replaced, so that each allocation is released by its own family
// (sanitizers check the pairing); the aligned forms keep the standard library's own pair.
namespace {

void* allocate(std::size_t size) {
  // Noted before the failure checks, so a refused request counts too: 100, 4000, then 50 bytes
  // leave 4000.
  if (measuring_here && size > largest_here) largest_here = size;
  if (fail_next_here) {
    // Cleared before throwing, so just one request fails and the handler can allocate again.
    fail_next_here = false;
    throw std::bad_alloc();
  }
  if (fail_elsewhere.load() && !exempt_here) throw std::bad_alloc();
  // malloc(0) may return null, which operator new must not, so zero asks for one byte.
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

// Goes through the throwing form, so a nothrow request also uses up a pending failure.
void* allocate(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t& tag) noexcept { return allocate(size, tag); }
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return allocate(size, tag); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
