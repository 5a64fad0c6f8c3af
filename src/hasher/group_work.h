#pragma once
// What the worker threads of the parallel paths share: feeding a group, finalising it, guarding
// a worker against exceptions, and putting the groups' results back into result order.

#include <cstddef>
#include <span>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "hasher/algorithm_hasher.h"
#include "hasher/hash_result.h"

namespace tarnwick::hasher {

struct GroupOutcome {
  enum class End {
    finished,  // `results` holds one (index, result) pair per hasher of the group
    stopped,   // returned without results: a stop flag was seen
    failed,    // an exception ended the worker
  };
  End end = End::stopped;
  std::vector<std::pair<std::size_t, HashResult>> results;
};

// Each slice goes to all of the group's hashers, in group order.
inline void feed_group(HasherGroup& group, std::span<const std::uint8_t> slice) {
  for (auto& [index, hasher] : group) hasher.update(slice);
}

GroupOutcome finalise_group(HasherGroup&& group);

// Runs a worker's body on its thread. An exception escaping a std::thread would end the
// process; here it becomes a failed outcome that the job reports.
template <class Body>
void run_worker(GroupOutcome& outcome, Body&& body) noexcept {
  try {
    outcome = body();
  } catch (...) {
    outcome.end = GroupOutcome::End::failed;
    outcome.results.clear();
  }
}

// Starts a worker thread; when the system cannot, says so in the error's text.
template <class Body>
std::jthread start_worker_thread(Body&& body) {
  try {
    return std::jthread(std::forward<Body>(body));
  } catch (const std::system_error& error) {
    throw std::system_error(error.code(), "cannot start a hash worker thread");
  }
}

// The results of finished groups, each put into its slot by index: result order again.
std::vector<HashResult> results_in_slots(std::vector<GroupOutcome>&& outcomes, std::size_t hasher_count);

}  // namespace tarnwick::hasher
