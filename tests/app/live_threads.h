#pragma once
// The number of threads of this process now, from /proc (Linux): a pool that starts a thread
// does so before submit() returns, so a test can count them without waiting.

#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <string>

namespace tarnwick::app {

inline std::size_t live_threads() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("Threads:", 0) == 0) return std::stoul(line.substr(8));
  }
  ADD_FAILURE() << "no thread count in /proc/self/status";
  return 0;
}

}  // namespace tarnwick::app
