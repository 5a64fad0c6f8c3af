// The portable byte sum: the reference for the vector kernels, which also hand it their last bytes.

#include "hasher/kernels/kernel_table.h"

namespace tarnwick::hasher::kernels {

std::uint8_t byte_sum_update_portable(std::uint8_t sum, const std::uint8_t* data, std::size_t size) {
  // A wide accumulator cannot overflow for any slice a process can hold; only its low byte counts.
  std::uint64_t total = sum;
  for (std::size_t i = 0; i < size; ++i) total += data[i];
  return static_cast<std::uint8_t>(total);
}

}  // namespace tarnwick::hasher::kernels
