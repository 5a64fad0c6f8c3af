/*
 * Turns canonical base64 into bytes by shifting six bits per character through a small
 * accumulator, and refuses the whole text at the first fault.
 */
#include "signatures/base64.h"

#include <cstdint>

namespace tarnwick::signatures {
namespace {

int value_of(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::optional<std::string> decode_base64(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  // At most two are taken off: a third "=" stays in the text and is refused, since value_of gives
  // -1 for it.
  std::size_t padding = 0;
  while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') ++padding;
  std::string bytes;
  bytes.reserve(text.size() / 4 * 3);
  std::uint32_t bits = 0;
  int held = 0;
  for (std::size_t i = 0; i < text.size() - padding; ++i) {
    const int value = value_of(text[i]);
    if (value < 0) return std::nullopt;
    // Bits already written out may shift off the top. "QQ==" gives 16 and 16, so bits is 1040:
    // 1040 >> 4 is the byte 65, and the four bits left are zero.
    bits = (bits << 6) | static_cast<std::uint32_t>(value);
    held += 6;
    if (held >= 8) {
      held -= 8;
      bytes.push_back(static_cast<char>((bits >> held) & 0xFF));
    }
  }
  // Padding stands for the bits of a last group that carry no byte; they must be zero.
  if ((bits & ((1U << held) - 1)) != 0) return std::nullopt;
  return bytes;
}

}  // namespace tarnwick::signatures
