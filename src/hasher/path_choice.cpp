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
  std::uint64_t threshold = 16'777'215;
  if (hasher_count == 1) {
    threshold = 8'388'607;
  } else if (total_cost > 2) {
    threshold = 4'194'303;
  }
  return parallel_if(hasher_count > 0 && processors > 1 && size > threshold, hasher_count, processors);
}

unsigned logical_processor_count(platform::Os& os) {
  const unsigned count = os.processor_count();
  return count == 0 ? 4 : count;
}

}  // namespace tarnwick::hasher
