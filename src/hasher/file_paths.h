#pragma once
// The two hashing paths of the file job, behind the checks of file_job.cpp. Internal.

#include <chrono>
#include <cstdint>
#include <limits>
#include <variant>
#include <vector>

#include "hasher/algorithm_hasher.h"
#include "hasher/file_progress.h"
#include "hasher/cancel_registry.h"
#include "hasher/file_job.h"
#include "hasher/job_outcome.h"
#include "hasher/monotonic_clock.h"

namespace tarnwick::hasher {

// One open file being hashed, and where its progress goes.
struct FileRun {
  platform::Os& os;
  int fd;
  std::uint64_t expected_size;  // from the metadata of the open file
  const CancelToken& token;
  MonotonicClock& clock;
  const ProgressSink& progress;

  void send(const FileHashProgress& message) const { progress(message); }
};

struct PathCompleted {
  std::vector<HashResult> hashes;
  std::uint64_t total_bytes = 0;  // bytes read and hashed
};

using PathOutcome = std::variant<PathCompleted, JobCancelled, JobError>;

inline std::uint64_t add_saturating(std::uint64_t a, std::uint64_t b) {
  return b > std::numeric_limits<std::uint64_t>::max() - a ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

// "Failed to read file: " + the system's description.
JobError read_error(platform::SystemError error);

PathOutcome hash_file_sequentially(const FileRun& run, std::vector<AlgorithmHasher> hashers);

// Throws std::system_error when a worker thread cannot be started (the workers already
// started are stopped and joined first).
PathOutcome hash_file_in_parallel(const FileRun& run, std::vector<AlgorithmHasher> hashers, std::size_t group_count);

}  // namespace tarnwick::hasher
