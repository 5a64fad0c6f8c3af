#pragma once
// What every cancellable calculation command does around its job: admission through its
// registry, the cancel command, and the release when the job ends.

#include <cstdint>

#include "app/arguments.h"
#include "app/host.h"
#include "hasher/cancel_registry.h"

namespace tarnwick::app {

// Admits the calculation `id`. Answers the call ("cancelled", or the lock's error) and returns
// nothing when it may not run.
hasher::CancelTokenPtr admit(hasher::CancelRegistry& registry, Host& host, CallId call, std::uint64_t id);

// The cancel command: stops the calculation `calcId` (or the current one for null) and answers.
void cancel(hasher::CancelRegistry& registry, Host& host, CallId call, const Arguments& arguments);

// Releases the calculation when its job ends, however it ends, before the answer goes out.
class ReleaseOnExit {
 public:
  ReleaseOnExit(hasher::CancelRegistry& registry, hasher::CancelTokenPtr token)
      : registry_(registry), token_(std::move(token)) {}
  ReleaseOnExit(const ReleaseOnExit&) = delete;
  ReleaseOnExit& operator=(const ReleaseOnExit&) = delete;
  ~ReleaseOnExit() { registry_.release_calculation(token_); }

 private:
  hasher::CancelRegistry& registry_;
  hasher::CancelTokenPtr token_;
};

}  // namespace tarnwick::app
