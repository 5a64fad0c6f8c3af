#pragma once
// One implementation of one algorithm, as the benchmarks run it: a function that hashes a whole
// input fed in 64 KiB slices (the slice size the engine uses) and keeps the result from being
// optimised away.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "hasher/catalogue.h"

namespace tarnwick::bench {

using Bytes = std::span<const std::uint8_t>;

inline constexpr std::size_t slice_size = 64 * 1024;

struct Implementation {
  hasher::Algorithm algorithm;
  std::string name;  // the second part of the benchmark name: "tarnwick", "openssl", ...
  std::function<void(Bytes)> hash;
};

template <typename Feed>
void for_each_slice(Bytes input, Feed feed) {
  for (std::size_t offset = 0; offset < input.size(); offset += slice_size) {
    feed(input.subspan(offset, std::min(slice_size, input.size() - offset)));
  }
}

// Each returns the implementations its library offers for the catalogue's algorithms.
std::vector<Implementation> tarnwick_implementations();
std::vector<Implementation> openssl_implementations();
std::vector<Implementation> gcrypt_implementations();
std::vector<Implementation> checksum_library_implementations();

}  // namespace tarnwick::bench
