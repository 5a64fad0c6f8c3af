#pragma once
// The 8-bit byte sum: every byte added modulo 256.

#include <cstddef>
#include <cstdint>

namespace tarnwick::hasher::kernels {

std::uint8_t byte_sum_update(std::uint8_t sum, const std::uint8_t* data, std::size_t size);

}  // namespace tarnwick::hasher::kernels
