#pragma once
// CRCs in the Rocksoft model whose input and output reflection agree (true of every CRC in the
// catalogue), of width 8 to 32.
//
// The register is kept in the form the kernels compute with: reflected CRCs in the low `width`
// bits, unreflected CRCs left-aligned in 32 bits (so one 32-bit routine serves every width).

#include <cstddef>
#include <cstdint>

#include "hasher/kernels/kernel_path.h"

namespace tarnwick::hasher::kernels {

struct CrcModel {
  unsigned width;
  std::uint32_t poly;    // normal (unreflected) form, without the top bit
  std::uint32_t init;    // as the model states it
  bool reflected;        // refin and refout
  std::uint32_t xorout;
};

inline constexpr CrcModel crc8_smbus{8, 0x07, 0x00, false, 0x00};
inline constexpr CrcModel crc16_arc{16, 0x8005, 0x0000, true, 0x0000};
inline constexpr CrcModel crc24_openpgp{24, 0x864CFB, 0xB704CE, false, 0x000000};
inline constexpr CrcModel crc32_iso_hdlc{32, 0x04C11DB7, 0xFFFFFFFF, true, 0xFFFFFFFF};

// crc_start and the crc_update functions take the four models above (std::invalid_argument for any
// other, whose constants nothing has built); the kernels themselves serve any model of this kind
// through crc_constants.h.

// The register before any input.
std::uint32_t crc_start(const CrcModel& model);
// Feeds `size` bytes; any split of the input gives the same register.
std::uint32_t crc_update(const CrcModel& model, std::uint32_t reg, const std::uint8_t* data, std::size_t size);
// The same on an explicit kernel path; std::invalid_argument if this CPU cannot run it.
std::uint32_t crc_update_on(KernelPath path, const CrcModel& model, std::uint32_t reg, const std::uint8_t* data,
                            std::size_t size);
// The CRC value (width bits) of everything fed so far.
std::uint32_t crc_finish(const CrcModel& model, std::uint32_t reg);

}  // namespace tarnwick::hasher::kernels
