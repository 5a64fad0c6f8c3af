#pragma once
// Which path a calculation takes: everything on the job's thread, or spread over worker threads.
// Small inputs stay on one thread, where starting workers would cost more than it saves.

#include <cstddef>
#include <cstdint>
#include <span>

#include "hasher/algorithm_hasher.h"
#include "platform/os.h"

namespace tarnwick::hasher {

struct PathChoice {
  bool parallel = false;
  std::size_t groups = 0;  // worker threads of the parallel path: min(processors, hashers); 0 otherwise

  friend bool operator==(const PathChoice&, const PathChoice&) = default;
};

// Text: parallel with two or more hashers and two or more processors, above 16,777,215 bytes
// when the total cost is below 3 (two weight-1 algorithms), else above 4,194,303 bytes.
PathChoice choose_text_path(std::uint64_t length, std::size_t hasher_count, unsigned total_cost, unsigned processors);

// File, with two or more processors: one hasher parallel above 16,777,215 bytes (so that reading
// and hashing overlap), unless its algorithm hashes faster than read(2) copies (the CRCs and
// XXH3-64): that one always stays sequential; two or more hashers parallel above 4,194,303 bytes
// when their total cost is above 2, else above 16,777,215 bytes.
PathChoice choose_file_path(std::uint64_t size, std::span<const AlgorithmHasher> hashers, unsigned processors);

// The number of logical processors this process may use; 4 when the system cannot tell.
unsigned logical_processor_count(platform::Os& os);

}  // namespace tarnwick::hasher
