/*
 * Hashes a descriptor in a single pass, giving each filled buffer to all the hashers before the
 * next read overwrites it.
 */
#include "cli/stream_hash.h"

#include <chrono>
#include <vector>

#include "hasher/algorithm_hasher.h"
#include "hasher/file_reading.h"
#include "hasher/slices.h"

namespace tarnwick::cli {

hasher::FileJobOutcome hash_stream(platform::Os& os, int fd, const hasher::HashOptions& options,
                                   const hasher::CancelToken& token,
                                   const std::function<void(std::uint64_t)>& progress) {
  std::vector<hasher::AlgorithmHasher> hashers = hasher::build_hashers(options);
  std::vector<std::uint8_t> buffer(std::size_t{2} << 20);
  const auto start = std::chrono::steady_clock::now();
  std::uint64_t total = 0;
  for (;;) {
    if (token.is_set()) return hasher::JobCancelled{};
    const hasher::FillResult read = hasher::fill_buffer(os, fd, buffer);
    if (read.error != 0) return hasher::JobError{"Failed to read file: " + platform::error_text(read.error)};
    // An empty stream ends here on the first read: progress is never called, and the hashers
    // finalise without input.
    if (read.filled == 0) break;
    const bool fed = hasher::feed_in_slices(
        std::span<const std::uint8_t>(buffer.data(), read.filled), [&] { return token.is_set(); },
        [&](std::span<const std::uint8_t> slice) {
          for (auto& h : hashers) h.update(slice);
        });
    if (!fed) return hasher::JobCancelled{};
    total += read.filled;
    progress(total);
  }
  // A cancellation that arrives during the final, empty read still wins over the finished hashes.
  if (token.is_set()) return hasher::JobCancelled{};
  hasher::FileHashes done;
  // Finalising consumes a hasher, hence the move; the results keep the order in which
  // build_hashers returned them.
  for (auto& h : hashers) done.hashes.push_back(std::move(h).finalise());
  done.total_bytes = total;
  done.elapsed_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  return done;
}

}  // namespace tarnwick::cli
