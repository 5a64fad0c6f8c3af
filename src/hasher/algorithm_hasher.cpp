/*
 * Turns the enabled options into running hash states, spreads them over groups and collects their
 * results. Each hasher gets its backend state on construction; checksums are split off first, and
 * the remaining algorithms are routed by library and platform. The list is built in result order,
 * and partitioning pairs each hasher with its index there, so that order can be restored after the
 * groups finish. Finalising comes last, because it gives up the state that updates write to.
 */
#include "hasher/algorithm_hasher.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace tarnwick::hasher {
namespace {

std::unique_ptr<HashState> make_state(Algorithm algorithm) {
  if (is_checksum(algorithm)) return make_checksum_state(algorithm);
  switch (algorithm) {
    case Algorithm::md4:
    case Algorithm::ripemd160:
    case Algorithm::sha3_256:
    case Algorithm::sha3_512:
      return make_gcrypt_state(algorithm);
    case Algorithm::blake3:
      return make_blake3_state();
    default:
#ifdef _WIN32
      // The Windows build has no OpenSSL.
      return make_gcrypt_state(algorithm);
#else
      return make_openssl_state(algorithm);
#endif
  }
}

}  // namespace

AlgorithmHasher::AlgorithmHasher(Algorithm algorithm) : algorithm_(algorithm), state_(make_state(algorithm)) {}

HashResult AlgorithmHasher::finalise() && {
  HashResult result{std::string(info(algorithm_).label), state_->finish()};
  // From here state_ is null, so neither update nor a second finalise may follow.
  state_.reset();
  return result;
}

std::vector<AlgorithmHasher> build_hashers(const HashOptions& options) {
  std::vector<AlgorithmHasher> hashers;
  for (Algorithm algorithm : result_order) {
    if (options.is_enabled(algorithm)) hashers.emplace_back(algorithm);
  }
  return hashers;
}

unsigned total_cost(std::span<const AlgorithmHasher> hashers) {
  return std::accumulate(hashers.begin(), hashers.end(), 0u,
                         [](unsigned sum, const AlgorithmHasher& hasher) { return sum + hasher.cost_weight(); });
}

std::vector<HasherGroup> partition_hashers(std::vector<AlgorithmHasher> hashers, std::size_t group_count) {
  // An empty list is refused for every count: 0 fails the first test, anything larger the second.
  if (group_count == 0 || group_count > hashers.size()) {
    throw std::invalid_argument("partition_hashers needs between 1 and " + std::to_string(hashers.size()) +
                                " groups, not " + std::to_string(group_count));
  }
  std::vector<IndexedHasher> pairs;
  pairs.reserve(hashers.size());
  // Indexes are fixed before sorting, since the sort loses the original positions.
  for (std::size_t i = 0; i < hashers.size(); ++i) pairs.emplace_back(i, std::move(hashers[i]));
  std::stable_sort(pairs.begin(), pairs.end(), [](const IndexedHasher& a, const IndexedHasher& b) {
    return a.second.cost_weight() > b.second.cost_weight();
  });

  std::vector<HasherGroup> groups(group_count);
  std::vector<unsigned> loads(group_count, 0);
  // Weights 3, 6, 2, 1 in two groups are taken as 6, 3, 2, 1: the 6 fills group 0, the rest go to
  // group 1, and both loads end at 6.
  for (IndexedHasher& pair : pairs) {
    // min_element returns the first of equal minima: the lowest group number.
    const auto lightest = static_cast<std::size_t>(std::min_element(loads.begin(), loads.end()) - loads.begin());
    loads[lightest] += pair.second.cost_weight();
    groups[lightest].push_back(std::move(pair));
  }
  return groups;
}

}  // namespace tarnwick::hasher
