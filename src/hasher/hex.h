#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/ascii.h"

namespace tarnwick::hasher {

// Bytes in their order, two lower-case digits each, high nibble first.
inline std::string hex_bytes(const std::uint8_t* bytes, std::size_t size) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string text(size * 2, '0');
  for (std::size_t i = 0; i < size; ++i) {
    text[2 * i] = digits[bytes[i] >> 4];
    text[2 * i + 1] = digits[bytes[i] & 0x0f];
  }
  return text;
}

// An unsigned value, most significant digit first, zero-padded to `width` digits.
inline std::string hex_value(std::uint64_t value, unsigned width) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string text(width, '0');
  for (unsigned i = width; i-- > 0; value >>= 4) text[i] = digits[value & 0x0f];
  return text;
}

// The same digits in upper case ("AB12"), as --uppercase and the page's upper-case display write
// them.
inline std::string upper_case_hex(std::string hex) {
  std::transform(hex.begin(), hex.end(), hex.begin(), platform::ascii_upper);
  return hex;
}

}  // namespace tarnwick::hasher
