#pragma once
// Hashers are fed in slices of at most 64 KiB, which bounds the hashing done between two looks
// at the cancellation flags.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

namespace tarnwick::hasher {

inline constexpr std::size_t slice_size = 65536;

// Calls feed(slice) for the consecutive slices of `bytes` (the last one shorter), asking
// should_stop() before each. Returns false as soon as should_stop() answers true. An empty input
// has no slices: neither is called.
template <class ShouldStop, class Feed>
bool feed_in_slices(std::span<const std::uint8_t> bytes, ShouldStop&& should_stop, Feed&& feed) {
  for (std::size_t offset = 0; offset < bytes.size(); offset += slice_size) {
    if (should_stop()) return false;
    feed(bytes.subspan(offset, std::min(slice_size, bytes.size() - offset)));
  }
  return true;
}

}  // namespace tarnwick::hasher
