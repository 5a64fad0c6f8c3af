#pragma once
// The number of threads of this process now, from /proc (Linux): a pool that starts a thread
// does so before submit() returns, so a test can count them without waiting.

#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <string>
#include <thread>

namespace tarnwick::app {

inline std::size_t live_threads() {
  // ThreadSanitizer starts a thread of its own with the first thread a program creates: one
  // thread started and joined before the first count keeps it out of every difference.
  static const bool settled = [] {
    std::thread([] {}).join();
    return true;
  }();
  (void)settled;
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("Threads:", 0) == 0) return std::stoul(line.substr(8));
  }
  ADD_FAILURE() << "no thread count in /proc/self/status";
  return 0;
}

}  // namespace tarnwick::app
