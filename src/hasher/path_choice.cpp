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

PathChoice choose_file_path(std::uint64_t size, std::size_t hasher_count, unsigned total_cost, unsigned processors) {
  // One hasher stays on the job's thread at every size. The parallel path cannot split a
  // hasher: all it can do is move the read(2) copy to the reader thread, and the worker then
  // reads the bytes back from the other core's cache. Measured with one algorithm over a cached
  // GiB on 2 cores (median of 11 alternating runs, wall / CPU seconds, load average 4.8):
  //   XXH3-64  0.29 / 0.20 sequential, 0.43 / 0.28 parallel
  //   CRC32    0.33 / 0.21            , 0.39 / 0.27
  //   BLAKE3   0.53 / 0.35            , 0.66 / 0.44
  //   SHA-256  1.34 / 0.89            , 1.52 / 0.95
  // and at load 1.8 the same order (XXH3-64 0.11 / 0.11 against 0.19 / 0.26; MD5 1.69 / 1.69
  // against 1.76 / 1.86). Even with an idle second core the most the parallel path could win
  // is the copy, 0.05-0.06 CPU-seconds a GiB (the system time of a sequential run), less than
  // its own cost. See bench/README.md, "One algorithm alone".
  if (hasher_count < 2) return {};
  // Two or more: the groups hash side by side, so the saving is the lighter group's hashing;
  // it has to outweigh the path's fixed cost, mostly touching four fresh 2 MiB buffers (2,052
  // page faults a job, counted by file_path_timing): about 1 ms where a page fault costs half a
  // microsecond. From the single-thread rates in bench/README.md, the lighter group's work is
  // about twice that at 4 MiB when the total cost is above 2 (SHA-1 beside SHA-256: 2.4 ms) and
  // at 16 MiB for two weight-1 algorithms (BLAKE3 beside MD4: 2.4 ms). On the 2-core VM of
  // those figures a page fault costs 23 us (first touch of the guest's memory), and under load
  // the parallel path lost below 64 MiB for every pair tried.
  const std::uint64_t threshold = total_cost > 2 ? 4'194'303 : 16'777'215;
  return parallel_if(processors > 1 && size > threshold, hasher_count, processors);
}

unsigned logical_processor_count(platform::Os& os) {
  const unsigned count = os.processor_count();
  return count == 0 ? 4 : count;
}

}  // namespace tarnwick::hasher
