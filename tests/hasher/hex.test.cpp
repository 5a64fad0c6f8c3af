// Hash texts: bytes and values as hexadecimal digits, and those digits in upper case.

#include "hasher/hex.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

namespace tarnwick::hasher {
namespace {

TEST(Hex, BytesAndValuesAreLowerCaseDigitsAndUpperCaseHexChangesOnlyTheLetters) {
  const std::array<std::uint8_t, 8> bytes{0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef};
  const std::string digits = hex_bytes(bytes.data(), bytes.size());
  EXPECT_EQ(digits, "0123456789abcdef");
  EXPECT_EQ(hex_value(0x0123456789abcdefULL, 16), digits);
  EXPECT_EQ(hex_value(0xab, 6), "0000ab");
  EXPECT_EQ(upper_case_hex(digits), "0123456789ABCDEF");
  EXPECT_EQ(upper_case_hex("ABCDEF"), "ABCDEF");
  EXPECT_EQ(upper_case_hex(""), "");
}

}  // namespace
}  // namespace tarnwick::hasher
