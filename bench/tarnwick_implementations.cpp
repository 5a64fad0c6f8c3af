// The engine itself: a fresh AlgorithmHasher per input, as a calculation makes them.

#include <benchmark/benchmark.h>

#include "hasher/algorithm_hasher.h"
#include "implementation.h"

namespace tarnwick::bench {

// Builds one benchmark entry per catalogue row, each with a callable that feeds its input slice by
// slice into a hashing state and then finalises it.
std::vector<Implementation> tarnwick_implementations() {
  std::vector<Implementation> implementations;
  for (const hasher::AlgorithmInfo& row : hasher::catalogue) {
    // The init-capture copies the algorithm, so the callable keeps no reference to the loop's row.
    implementations.push_back({row.algorithm, "tarnwick", [algorithm = row.algorithm](Bytes input) {
                                 hasher::AlgorithmHasher state(algorithm);
                                 for_each_slice(input, [&](Bytes slice) { state.update(slice); });
                                 hasher::HashResult result = std::move(state).finalise();
                                 // Without this use of the digest, the optimiser could drop work
                                 // whose result is never read.
                                 benchmark::DoNotOptimize(result.hash.data());
                               }});
  }
  return implementations;
}

}  // namespace tarnwick::bench
