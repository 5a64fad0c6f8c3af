/*
 * Reads std::chrono::steady_clock through one shared object, built on first use and kept until the
 * process exits.
 */
#include "hasher/monotonic_clock.h"

namespace tarnwick::hasher {
namespace {

class SteadyClock final : public MonotonicClock {
 public:
  time_point now() override { return std::chrono::steady_clock::now(); }
};

}  // namespace

MonotonicClock& steady_clock_source() {
  static SteadyClock clock;
  return clock;
}

}  // namespace tarnwick::hasher
