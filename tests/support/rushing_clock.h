#pragma once
// A clock that moves a minute on every reading, from any thread: every 50 ms pacing finds its
// interval passed, so each piece a job reads is reported while the file is being read, however
// fast or loaded the machine is.

#include <atomic>
#include <chrono>
#include <cstdint>

#include "hasher/monotonic_clock.h"

namespace tarnwick::testing {

class RushingClock final : public hasher::MonotonicClock {
 public:
  time_point now() override { return time_point(std::chrono::minutes(readings_.fetch_add(1) + 1)); }

 private:
  std::atomic<std::int64_t> readings_{0};
};

}  // namespace tarnwick::testing
