#pragma once
// Everything the CRC kernels need, derived at compile time from a CRC model: the slice-by-8
// tables and the carry-less-multiplication fold multipliers.
//
// Every model is computed as a 32-bit CRC. A CRC of width w < 32 with generator G(x) equals a
// 32-bit CRC with generator G'(x) = x^(32-w) * G(x), because (M * x^32) mod (x^(32-w) * G) is
// x^(32-w) * ((M * x^w) mod G): the w-bit register is the 32-bit register shifted. Unreflected
// registers are therefore left-aligned in 32 bits; reflected registers sit in the low w bits,
// which are the same bits as the reflected 32-bit register. G' need not be irreducible: the
// kernels only rely on arithmetic modulo G'.

#include <cstddef>
#include <cstdint>

#include "hasher/kernels/crc.h"

namespace tarnwick::hasher::kernels {

// Multipliers that move a 128-bit block forward by D bits: the block's two 64-bit halves are
// carry-less multiplied by `lo` and `hi` respectively and the two products added.
//
// Unreflected (the block byte-swapped so that bit 127 is the highest power): the block is
// H * x^64 + L, and moving it by D is H * (x^(D+64) mod G') + L * (x^D mod G'). So lo = x^D mod G',
// hi = x^(D+64) mod G', both as plain 32-bit polynomials.
//
// Reflected (the block loaded little-endian, so the low half holds H reflected): reflection
// commutes with carry-less multiplication up to one bit, reflect64(a) * reflect64(b) being
// reflect127(a * b), which is reflect128(x * a * b). The missing factor x is taken from the
// multiplier: lo = reflect64(x^(D+63) mod G'), hi = reflect64(x^(D-1) mod G').
//
// Either way each product has degree below 96, so a folded block is again a 128-bit value that
// is added to the block D bits further on.
struct CrcFoldMultipliers {
  std::uint64_t lo;
  std::uint64_t hi;
};

// fold[i] moves a block by 128 << i bits (128 to 2048).
inline constexpr std::size_t crc_fold_levels = 5;

struct CrcConstants {
  bool reflected;
  std::uint32_t start;  // the register before any input
  // table[k][b]: the register after the byte b followed by k zero bytes, from a zero register.
  std::uint32_t table[8][256];
  alignas(16) CrcFoldMultipliers fold[crc_fold_levels];
};

// The functions below are constexpr rather than consteval only because clang 14 refuses a
// consteval call whose argument is a template parameter (the test models pass theirs so). Every
// caller stores the result in a constexpr variable, so they still run at compile time only.
namespace crc_constants_detail {

constexpr std::uint32_t reflect(std::uint32_t value, unsigned width) {
  std::uint32_t out = 0;
  for (unsigned i = 0; i < width; ++i) {
    if ((value >> i) & 1u) out |= 1u << (width - 1 - i);
  }
  return out;
}

// x^exponent mod G', unreflected; `poly32` is G' without its x^32 term.
constexpr std::uint32_t x_power_mod(unsigned exponent, std::uint32_t poly32) {
  std::uint32_t value = 1;
  for (unsigned i = 0; i < exponent; ++i) value = (value & 0x80000000u) ? (value << 1) ^ poly32 : value << 1;
  return value;
}

}  // namespace crc_constants_detail

constexpr CrcConstants make_crc_constants(const CrcModel& model) {
  using crc_constants_detail::reflect;
  using crc_constants_detail::x_power_mod;
  CrcConstants c{};
  c.reflected = model.reflected;
  const std::uint32_t poly32 = model.poly << (32 - model.width);

  if (model.reflected) {
    c.start = reflect(model.init, model.width);
    const std::uint32_t reflected_poly = reflect(poly32, 32);
    for (std::uint32_t byte = 0; byte < 256; ++byte) {
      std::uint32_t reg = byte;
      for (int bit = 0; bit < 8; ++bit) reg = (reg & 1u) ? (reg >> 1) ^ reflected_poly : reg >> 1;
      c.table[0][byte] = reg;
    }
    for (std::size_t k = 1; k < 8; ++k) {
      for (std::size_t byte = 0; byte < 256; ++byte) {
        const std::uint32_t prev = c.table[k - 1][byte];
        c.table[k][byte] = (prev >> 8) ^ c.table[0][prev & 0xff];
      }
    }
  } else {
    c.start = model.init << (32 - model.width);
    for (std::uint32_t byte = 0; byte < 256; ++byte) {
      std::uint32_t reg = byte << 24;
      for (int bit = 0; bit < 8; ++bit) reg = (reg & 0x80000000u) ? (reg << 1) ^ poly32 : reg << 1;
      c.table[0][byte] = reg;
    }
    for (std::size_t k = 1; k < 8; ++k) {
      for (std::size_t byte = 0; byte < 256; ++byte) {
        const std::uint32_t prev = c.table[k - 1][byte];
        c.table[k][byte] = (prev << 8) ^ c.table[0][prev >> 24];
      }
    }
  }

  for (std::size_t level = 0; level < crc_fold_levels; ++level) {
    const unsigned distance = 128u << level;
    if (model.reflected) {
      c.fold[level].lo = std::uint64_t{reflect(x_power_mod(distance + 63, poly32), 32)} << 32;
      c.fold[level].hi = std::uint64_t{reflect(x_power_mod(distance - 1, poly32), 32)} << 32;
    } else {
      c.fold[level].lo = x_power_mod(distance, poly32);
      c.fold[level].hi = x_power_mod(distance + 64, poly32);
    }
  }
  return c;
}

// The constants of the four catalogue models. Throws std::invalid_argument for any other model
// (build its constants with make_crc_constants and use the overloads below).
const CrcConstants& crc_constants_for(const CrcModel& model);

// The CRC kernels on the active path or on an explicit one (std::invalid_argument if this CPU
// cannot run it), for constants of any model.
std::uint32_t crc_update(const CrcConstants& constants, std::uint32_t reg, const std::uint8_t* data, std::size_t size);
std::uint32_t crc_update_on(KernelPath path, const CrcConstants& constants, std::uint32_t reg,
                            const std::uint8_t* data, std::size_t size);

}  // namespace tarnwick::hasher::kernels
