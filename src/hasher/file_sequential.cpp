// The sequential path of the file job: the job's thread reads and feeds every hasher itself.

#include <algorithm>

#include "hasher/file_paths.h"
#include "hasher/file_reading.h"
#include "hasher/read_buffer.h"
#include "hasher/slices.h"

namespace tarnwick::hasher {
namespace {

// 64 KiB for files up to 64 KiB, the file size up to 256 KiB, 256 KiB above.
//
// Small enough to stay in the processor's L2 cache (256 KiB is the per-core L2 of many x86-64
// processors, 1 MiB and 2 MiB of the recent ones), so the hashers read back from L2 what read(2)
// has just copied there from the page cache; the lines of a 2 MiB buffer have left L2 again
// before the hashers come to them. Measured with XXH3-64 alone, the fastest hasher, over a cached
// GiB (bench/README.md, "One algorithm alone"); slower hashers save the same time, a smaller share
// of theirs.
std::size_t sequential_buffer_size(std::uint64_t file_size) {
  constexpr std::uint64_t smallest = 65'536;
  constexpr std::uint64_t largest = 262'144;
  return static_cast<std::size_t>(std::clamp(file_size, smallest, largest));
}

}  // namespace

PathOutcome hash_file_sequentially(const FileRun& run, std::vector<AlgorithmHasher> hashers) {
  ReadBuffer storage(sequential_buffer_size(run.expected_size));
  const std::span<std::uint8_t> buffer = storage.bytes();
  MonotonicClock::time_point last_progress = run.clock.now();
  std::uint64_t read = 0;
  const auto cancelled = [&] { return run.token.is_set(); };
  if (cancelled()) return JobCancelled{};

  for (;;) {
    const FillResult fill = fill_buffer(run.os, run.fd, buffer);
    if (fill.error != 0) return read_error(fill.error);
    if (fill.filled == 0) break;

    // The look before the first slice is the look after the read.
    const std::span<const std::uint8_t> chunk(buffer.data(), fill.filled);
    const bool fed = feed_in_slices(chunk, cancelled, [&](std::span<const std::uint8_t> slice) {
      for (AlgorithmHasher& hasher : hashers) hasher.update(slice);
    });
    if (!fed) return JobCancelled{};
    read = add_saturating(read, fill.filled);

    const MonotonicClock::time_point now = run.clock.now();
    if (now - last_progress >= progress_interval) {
      const std::uint64_t total = std::max(run.expected_size, read);
      run.send({read, total, percentage_while_hashing(read, total)});
      last_progress = now;
    }
    if (cancelled()) return JobCancelled{};
  }

  if (cancelled()) return JobCancelled{};
  run.send({read, read, 100.0});
  PathCompleted completed{{}, read};
  completed.hashes.reserve(hashers.size());
  for (AlgorithmHasher& hasher : hashers) completed.hashes.push_back(std::move(hasher).finalise());
  return completed;
}

}  // namespace tarnwick::hasher
