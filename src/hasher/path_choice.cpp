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
  // One hasher stays on the job's thread at every size. The parallel path cannot split one
  // hasher: it can only move the read(2) copy to another thread, which the worker then pays
  // for in reading the bytes from another core's cache. Measured on a cached GiB (2 cores,
  // file_path_timing and bench/single_algorithm.py, see bench/README.md): XXH3-64 took 0.19 s and
  // 0.26 CPU-seconds parallel against 0.08 s and 0.08 sequential; BLAKE3 0.25 s and 0.38
  // against 0.24 and 0.23; SHA-256 0.78 s and 0.93 against 0.77 and 0.77. The copy that could
  // overlap is at most 0.06 s a GiB, and the hand-off cost more than that for every algorithm.
  if (hasher_count < 2) return {};
  // Two or more: the groups hash side by side, which pays once their work outweighs starting
  // the workers and the hand-off of every 2 MiB buffer.
  const std::uint64_t threshold = total_cost > 2 ? 4'194'303 : 16'777'215;
  return parallel_if(processors > 1 && size > threshold, hasher_count, processors);
}

unsigned logical_processor_count(platform::Os& os) {
  const unsigned count = os.processor_count();
  return count == 0 ? 4 : count;
}

}  // namespace tarnwick::hasher
