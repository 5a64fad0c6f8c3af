/*
 * Translates text between UTF-8 and UTF-16 one code point at a time. Each direction decodes a code
 * point from its input and hands it to an append helper, which writes it in the other encoding.
 * Reading UTF-8 stops with nothing at the first bad sequence, while reading UTF-16 cannot fail,
 * because a surrogate without its partner is carried over as a code point of its own.
 */
#include "platform/windows_text.h"

#include <cstdint>

namespace tarnwick::platform {
namespace {

constexpr bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Above 0xFFFF the value is split into two halves of ten bits: 0x1F600 less 0x10000 is 0xF600,
// which gives 0xD83D and 0xDC00 + 0x200 = 0xDE00.
void append_utf16(std::wstring& out, std::uint32_t code_point) {
  if (code_point < 0x10000) {
    out += static_cast<wchar_t>(code_point);
  } else {
    code_point -= 0x10000;
    out += static_cast<wchar_t>(0xD800 + (code_point >> 10));
    out += static_cast<wchar_t>(0xDC00 + (code_point & 0x3FF));
  }
}

void append_utf8(std::string& out, std::uint32_t code_point) {
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    out += static_cast<char>(0xC0 | (code_point >> 6));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    out += static_cast<char>(0xE0 | (code_point >> 12));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code_point >> 18));
    out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  }
}

}  // namespace

std::optional<std::wstring> utf16_from_utf8(std::string_view text) {
  std::wstring out;
  // Enough for the whole result: one to three bytes become one unit and four bytes become two.
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    std::uint32_t code_point = 0;
    std::uint32_t smallest = 0;  // below this the sequence is overlong
    if (lead < 0x80) {
      out += static_cast<wchar_t>(lead);
      ++i;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, code_point = lead & 0x1Fu, smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, code_point = lead & 0x0Fu, smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, code_point = lead & 0x07u, smallest = 0x10000;
    } else {
      return std::nullopt;
    }
    // Checked before the loop reads ahead; i is below the size here, so the subtraction cannot
    // wrap.
    if (text.size() - i < length) return std::nullopt;
    for (std::size_t k = 1; k < length; ++k) {
      const auto byte = static_cast<unsigned char>(text[i + k]);
      if (!is_continuation(byte)) return std::nullopt;
      code_point = (code_point << 6) | (byte & 0x3Fu);
    }
    // The lead byte alone does not settle this: E0 9F BF decodes to 0x7FF, below 0x800, and F4 90
    // 80 80 to 0x110000, past the last code point.
    if (code_point < smallest || code_point > 0x10FFFF) return std::nullopt;
    // A surrogate code point (WTF-8) becomes the lone surrogate it stands for.
    append_utf16(out, code_point);
    i += length;
  }
  return out;
}

std::string utf8_from_utf16(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto unit = static_cast<std::uint32_t>(static_cast<std::uint16_t>(text[i]));
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    if (high && i + 1 < text.size()) {
      const auto next = static_cast<std::uint32_t>(static_cast<std::uint16_t>(text[i + 1]));
      if (next >= 0xDC00 && next <= 0xDFFF) {
        append_utf8(out, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
        // The low surrogate was used up with the high one and must not be read again.
        ++i;
        continue;
      }
    }
    append_utf8(out, unit);  // a lone surrogate is written as WTF-8
  }
  return out;
}

}  // namespace tarnwick::platform
