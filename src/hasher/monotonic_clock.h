#pragma once
// The clock of the file job: the elapsed time of the answer and the 50 ms spacing of progress
// messages. An interface so that tests can drive the spacing without sleeping.

#include <chrono>

namespace tarnwick::hasher {

class MonotonicClock {
 public:
  using time_point = std::chrono::steady_clock::time_point;
  virtual ~MonotonicClock() = default;
  virtual time_point now() = 0;
};

// The spacing of progress reports, of every job: a file's, a batch's, a list's verification, a
// folder walk's.
inline constexpr std::chrono::milliseconds progress_interval{50};

// std::chrono::steady_clock. Stateless; usable from any thread.
MonotonicClock& steady_clock_source();

}  // namespace tarnwick::hasher
