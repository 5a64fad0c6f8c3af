#pragma once
// Inputs and reference results for the text and file job tests.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "hasher/algorithm_hasher.h"
#include "hasher/cancel_registry.h"
#include "hasher/hash_options.h"

namespace tarnwick::testing {

constexpr std::size_t MiB = 1024 * 1024;

// Deterministic bytes that look random to the hashers (xorshift64*), so that a byte lost, doubled
// or reordered anywhere changes every result.
inline std::vector<std::uint8_t> generated_bytes(std::size_t size, std::uint64_t seed = 0x9e3779b97f4a7c15u) {
  std::vector<std::uint8_t> bytes(size);
  std::uint64_t state = seed | 1;
  for (std::uint8_t& byte : bytes) {
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    byte = static_cast<std::uint8_t>((state * 0x2545f4914f6cdd1dU) >> 56);
  }
  return bytes;
}

inline hasher::HashOptions options_of(std::initializer_list<hasher::Algorithm> algorithms) {
  hasher::HashOptions options;
  for (hasher::Algorithm algorithm : algorithms) options.set(algorithm);
  return options;
}

// The results of feeding the whole input to fresh hashers in one update: no slicing, no reading,
// no threads.
inline std::vector<hasher::HashResult> reference_hashes(std::span<const std::uint8_t> bytes,
                                                        const hasher::HashOptions& options) {
  std::vector<hasher::HashResult> results;
  for (hasher::AlgorithmHasher& hasher : hasher::build_hashers(options)) {
    hasher.update(bytes);
    results.push_back(std::move(hasher).finalise());
  }
  return results;
}

// A token from a registry of its own, as the commands get theirs; cancel() sets it.
class TestToken {
 public:
  TestToken() : token_(std::get<hasher::CancelTokenPtr>(registry_.register_calculation(1))) {}
  const hasher::CancelToken& operator*() const { return *token_; }
  void cancel() { (void)registry_.request_cancel(1); }

 private:
  hasher::CancelRegistry registry_;
  hasher::CancelTokenPtr token_;
};

}  // namespace tarnwick::testing
