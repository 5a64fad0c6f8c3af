// The portable CRC: slice-by-8 over the tables of crc_constants.h, eight bytes per step through
// eight independent table look-ups. It is the reference for the folding kernels and finishes
// their last bytes.

#include <bit>
#include <cstring>

#include "hasher/kernels/crc_constants.h"
#include "hasher/kernels/kernel_table.h"

namespace tarnwick::hasher::kernels {
namespace {

static_assert(std::endian::native == std::endian::little, "the 32-bit loads below read little-endian words");

std::uint32_t load_le32(const std::uint8_t* p) {
  std::uint32_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

std::uint32_t load_be32(const std::uint8_t* p) { return __builtin_bswap32(load_le32(p)); }

// Reflected register: the first byte meets the register's low byte.
std::uint32_t update_reflected(const CrcConstants& c, std::uint32_t reg, const std::uint8_t* p, std::size_t n) {
  const auto& t = c.table;
  for (; n >= 8; p += 8, n -= 8) {
    const std::uint32_t a = reg ^ load_le32(p);
    const std::uint32_t b = load_le32(p + 4);
    reg = t[7][a & 0xff] ^ t[6][(a >> 8) & 0xff] ^ t[5][(a >> 16) & 0xff] ^ t[4][a >> 24] ^  //
          t[3][b & 0xff] ^ t[2][(b >> 8) & 0xff] ^ t[1][(b >> 16) & 0xff] ^ t[0][b >> 24];
  }
  for (; n > 0; ++p, --n) reg = (reg >> 8) ^ t[0][(reg ^ *p) & 0xff];
  return reg;
}

// Unreflected, left-aligned register: the first byte meets the register's high byte.
std::uint32_t update_unreflected(const CrcConstants& c, std::uint32_t reg, const std::uint8_t* p, std::size_t n) {
  const auto& t = c.table;
  for (; n >= 8; p += 8, n -= 8) {
    const std::uint32_t a = reg ^ load_be32(p);
    const std::uint32_t b = load_be32(p + 4);
    reg = t[7][a >> 24] ^ t[6][(a >> 16) & 0xff] ^ t[5][(a >> 8) & 0xff] ^ t[4][a & 0xff] ^  //
          t[3][b >> 24] ^ t[2][(b >> 16) & 0xff] ^ t[1][(b >> 8) & 0xff] ^ t[0][b & 0xff];
  }
  for (; n > 0; ++p, --n) reg = (reg << 8) ^ t[0][(reg >> 24) ^ *p];
  return reg;
}

}  // namespace

std::uint32_t crc_update_portable(const CrcConstants& c, std::uint32_t reg, const std::uint8_t* data,
                                  std::size_t size) {
  return c.reflected ? update_reflected(c, reg, data, size) : update_unreflected(c, reg, data, size);
}

}  // namespace tarnwick::hasher::kernels
