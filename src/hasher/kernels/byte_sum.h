#pragma once
// The 8-bit byte sum: every byte added modulo 256.

#include <cstddef>
#include <cstdint>

#include "hasher/kernels/kernel_path.h"

namespace tarnwick::hasher::kernels {

std::uint8_t byte_sum_update(std::uint8_t sum, const std::uint8_t* data, std::size_t size);
// The same on an explicit kernel path; std::invalid_argument if this CPU cannot run it.
std::uint8_t byte_sum_update_on(KernelPath path, std::uint8_t sum, const std::uint8_t* data, std::size_t size);

}  // namespace tarnwick::hasher::kernels
