#include "hasher/path_choice.h"

#include <algorithm>

namespace tarnwick::hasher {
namespace {

PathChoice parallel_if(bool parallel, std::size_t hasher_count, unsigned processors) {
  if (!parallel) return {};
  return {true, std::max<std::size_t>(1, std::min<std::size_t>(processors, hasher_count))};
}

}  // namespace

PathChoice choose_text_path(std::uint64_t length, std::size_t hasher_count, unsigned total_cost, unsigned processors) {
  const std::uint64_t threshold = total_cost < 3 ? 16'777'215 : 4'194'303;
  return parallel_if(hasher_count > 1 && processors > 1 && length > threshold, hasher_count, processors);
}

PathChoice choose_file_path(std::uint64_t size, std::span<const AlgorithmHasher> hashers, unsigned processors) {
  if (hashers.size() == 1) {
    // One hasher: the parallel path cannot split it; it only moves the read(2) copy to the
    // reader thread, where it overlaps the hashing, and the worker then reads the bytes back
    // from the other core's cache. An algorithm that outruns the copy never gains. A slower one
    // gains the copy when the other core is idle, 0.05-0.08 ms a MiB for BLAKE3, SHA-256 and
    // MD4, which pays for the path's fixed cost (about 1 ms, see below) from 12-20 MiB: hence
    // above 16 MiB. The checksums' kernels (45-90 GB/s on one core) outrun the copy (10-20 GB/s
    // from the page cache). The measurements: bench/README.md, "One algorithm alone".
    if (is_checksum(hashers.front().algorithm())) return {};
    return parallel_if(processors > 1 && size > 16'777'215, 1, processors);
  }
  // Two or more: the groups hash side by side, so the saving is the lighter group's hashing;
  // it has to outweigh the path's fixed cost, mostly touching four fresh 2 MiB buffers (2,052
  // page faults a job, counted by file_path_timing): about 1 ms where a page fault costs half a
  // microsecond. From the single-thread rates in bench/README.md, the lighter group's work is
  // about twice that at 4 MiB when the total cost is above 2 (SHA-1 beside SHA-256: 2.4 ms) and
  // at 16 MiB for two weight-1 algorithms (BLAKE3 beside MD4: 2.4 ms). On the 2-core VM of
  // those figures a page fault costs 23 us (first touch of the guest's memory), and under load
  // the parallel path did not beat the sequential one below 64 MiB for any pair tried.
  const std::uint64_t threshold = total_cost(hashers) > 2 ? 4'194'303 : 16'777'215;
  return parallel_if(!hashers.empty() && processors > 1 && size > threshold, hashers.size(), processors);
}

unsigned logical_processor_count(platform::Os& os) {
  const unsigned count = os.processor_count();
  return count == 0 ? 4 : count;
}

}  // namespace tarnwick::hasher
