#pragma once
// Makes operator new throw std::bad_alloc on demand, to reach the paths that handle running out
// of memory, and measures what it is asked for. The replacement operator new lives in
// allocation_failure.cpp; linking it into a test executable replaces the global allocation
// functions of that executable only.

#include <cstddef>

namespace tarnwick::testing {

// The next operator new on the calling thread throws.
void fail_next_allocation_on_this_thread();

// While one exists, every operator new on any thread but the one that made it throws.
class AllocationsFailOnOtherThreads {
 public:
  AllocationsFailOnOtherThreads();
  ~AllocationsFailOnOtherThreads();
  AllocationsFailOnOtherThreads(const AllocationsFailOnOtherThreads&) = delete;
  AllocationsFailOnOtherThreads& operator=(const AllocationsFailOnOtherThreads&) = delete;
};

// While one exists, the largest operator new on the thread that made it is recorded.
class LargestAllocationOnThisThread {
 public:
  LargestAllocationOnThisThread();
  ~LargestAllocationOnThisThread();
  LargestAllocationOnThisThread(const LargestAllocationOnThisThread&) = delete;
  LargestAllocationOnThisThread& operator=(const LargestAllocationOnThisThread&) = delete;

  // In bytes; 0 when nothing was allocated.
  std::size_t bytes() const;
};

}  // namespace tarnwick::testing
