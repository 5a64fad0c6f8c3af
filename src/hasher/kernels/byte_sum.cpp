/*
 * Forwards the byte sum to the active kernel or to the one of a given path.
 */
#include "hasher/kernels/byte_sum.h"

#include "hasher/kernels/kernel_table.h"

namespace tarnwick::hasher::kernels {

// The sum carries over between calls: 250 plus bytes 4 and 5 gives 3.
std::uint8_t byte_sum_update(std::uint8_t sum, const std::uint8_t* data, std::size_t size) {
  return active_kernels().byte_sum_update(sum, data, size);
}

std::uint8_t byte_sum_update_on(KernelPath path, std::uint8_t sum, const std::uint8_t* data, std::size_t size) {
  return kernels_on(path).byte_sum_update(sum, data, size);
}

}  // namespace tarnwick::hasher::kernels
