#pragma once
// AlgorithmHasher: the running state of one algorithm during one calculation, and the lists of
// them that a calculation builds and spreads over worker threads.
//
// A hasher is owned by one thread at a time; distinct hashers share nothing, so a list can be fed
// the same bytes in any interleaving.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "hasher/catalogue.h"
#include "hasher/hash_options.h"
#include "hasher/hash_result.h"
#include "hasher/hash_state.h"

namespace tarnwick::hasher {

class AlgorithmHasher {
 public:
  explicit AlgorithmHasher(Algorithm algorithm);

  Algorithm algorithm() const noexcept { return algorithm_; }
  unsigned cost_weight() const noexcept { return info(algorithm_).cost_weight; }

  void update(std::span<const std::uint8_t> bytes) { state_->update(bytes.data(), bytes.size()); }

  // Ends the calculation; the hasher is spent afterwards.
  HashResult finalise() &&;

 private:
  Algorithm algorithm_;
  std::unique_ptr<HashState> state_;
};

// One fresh hasher per enabled algorithm, in result order.
std::vector<AlgorithmHasher> build_hashers(const HashOptions& options);

unsigned total_cost(std::span<const AlgorithmHasher> hashers);

// A hasher with its index in the list it came from.
using IndexedHasher = std::pair<std::size_t, AlgorithmHasher>;
using HasherGroup = std::vector<IndexedHasher>;

// Greedy longest-job-first grouping: heaviest first (ties by index), each into the least loaded
// group (ties by group number). 1 <= group_count <= hashers.size().
std::vector<HasherGroup> partition_hashers(std::vector<AlgorithmHasher> hashers, std::size_t group_count);

}  // namespace tarnwick::hasher
