#pragma once
// The kernels of every instruction set and the table of function pointers that each kernel path
// stands for. Internal to the kernels: callers use crc.h, byte_sum.h and xxh3.h.
//
// Each *_<isa>.cpp file is compiled with its own -m flags (src/hasher/CMakeLists.txt) and must only
// be called through the table of a path whose CPU features cover those flags.

#include <cstddef>
#include <cstdint>

#include "hasher/kernels/kernel_path.h"

namespace tarnwick::hasher::kernels {

struct CrcConstants;
struct Xxh3State;

using CrcUpdateFn = std::uint32_t (*)(const CrcConstants&, std::uint32_t reg, const std::uint8_t* data,
                                      std::size_t size);
using ByteSumUpdateFn = std::uint8_t (*)(std::uint8_t sum, const std::uint8_t* data, std::size_t size);
using Xxh3UpdateFn = void (*)(Xxh3State& state, const std::uint8_t* data, std::size_t size);
using Xxh3DigestFn = std::uint64_t (*)(const Xxh3State& state);

struct KernelTable {
  CrcUpdateFn crc_update;
  ByteSumUpdateFn byte_sum_update;
  Xxh3UpdateFn xxh3_update;
  Xxh3DigestFn xxh3_digest;
};

// The table of the active path (see kernel_path.h).
const KernelTable& active_kernels();
// The table of an explicit path; std::invalid_argument if this CPU cannot run it.
const KernelTable& kernels_on(KernelPath path);

// crc_portable.cpp (also finishes the folding kernels), crc_pclmul.cpp, crc_vpclmul_avx2.cpp,
// crc_vpclmul_avx512.cpp
std::uint32_t crc_update_portable(const CrcConstants& c, std::uint32_t reg, const std::uint8_t* data, std::size_t size);
std::uint32_t crc_update_pclmul(const CrcConstants& c, std::uint32_t reg, const std::uint8_t* data, std::size_t size);
std::uint32_t crc_update_vpclmul_avx2(const CrcConstants& c, std::uint32_t reg, const std::uint8_t* data,
                                      std::size_t size);
std::uint32_t crc_update_vpclmul_avx512(const CrcConstants& c, std::uint32_t reg, const std::uint8_t* data,
                                        std::size_t size);

// byte_sum_portable.cpp, byte_sum_avx2.cpp, byte_sum_avx512.cpp
std::uint8_t byte_sum_update_portable(std::uint8_t sum, const std::uint8_t* data, std::size_t size);
std::uint8_t byte_sum_update_avx2(std::uint8_t sum, const std::uint8_t* data, std::size_t size);
std::uint8_t byte_sum_update_avx512(std::uint8_t sum, const std::uint8_t* data, std::size_t size);

// xxh3_scalar.cpp, xxh3_sse2.cpp, xxh3_avx2.cpp, xxh3_avx512.cpp
void xxh3_update_scalar(Xxh3State& state, const std::uint8_t* data, std::size_t size);
std::uint64_t xxh3_digest_scalar(const Xxh3State& state);
void xxh3_update_sse2(Xxh3State& state, const std::uint8_t* data, std::size_t size);
std::uint64_t xxh3_digest_sse2(const Xxh3State& state);
void xxh3_update_avx2(Xxh3State& state, const std::uint8_t* data, std::size_t size);
std::uint64_t xxh3_digest_avx2(const Xxh3State& state);
void xxh3_update_avx512(Xxh3State& state, const std::uint8_t* data, std::size_t size);
std::uint64_t xxh3_digest_avx512(const Xxh3State& state);

}  // namespace tarnwick::hasher::kernels
