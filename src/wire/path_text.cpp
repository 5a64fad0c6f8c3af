/*
 * Turns path bytes into strings that JSON can carry. path_to_text and path_from_text form a
 * reversible pair; display_name and for_display lose the ill-formed bytes, so their output must
 * not be used to find a file again.
 */
#include "wire/path_text.h"

#include <array>
#include <cstdint>
#include <memory>

#include "export/utf8.h"

namespace tarnwick::wire {
namespace {

constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view replacement = "\xEF\xBF\xBD";  // U+FFFD

std::string base64(std::string_view bytes) {
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t group = 0;
    for (std::size_t k = 0; k < 3; ++k) {
      // Absent bytes count as zero, so the group is always 24 bits wide and the shifts below hold
      // for a short last group.
      group = (group << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
    }
    for (std::size_t k = 0; k < 4; ++k) {
      // n bytes fill n + 1 characters and '=' makes up the rest: the single byte 0x41 gives
      // "QQ==".
      text += k <= n ? alphabet[(group >> (18 - 6 * k)) & 0x3F] : '=';
    }
  }
  return text;
}

std::optional<std::string> from_base64(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::string bytes;
  bytes.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    std::uint32_t group = 0;
    std::size_t padding = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const char c = text[i + k];
      // Padding only at the very end, at most two characters of it.
      if (c == '=' && i + 4 == text.size() && k >= 2 && (k == 3 || text[i + 3] == '=')) {
        ++padding;
        group <<= 6;
        continue;
      }
      // A misplaced '=' ends here and is refused, since the alphabet does not hold it: "QQ=A"
      // fails at its third character.
      const std::size_t value = alphabet.find(c);
      if (value == std::string_view::npos || padding != 0) return std::nullopt;
      group = (group << 6) | static_cast<std::uint32_t>(value);
    }
    for (std::size_t k = 0; k < 3 - padding; ++k) bytes += static_cast<char>((group >> (16 - 8 * k)) & 0xFF);
  }
  return bytes;
}

}  // namespace

std::string path_to_text(std::string_view path) {
  if (exporting::is_valid_utf8(path)) return std::string(path);
  // Built by count, because a "\0" literal would convert to an empty string.
  return std::string(1, '\0') + base64(path);
}

std::optional<std::string> path_from_text(std::string_view text) {
  if (text.empty() || text.front() != '\0') return std::string(text);
  return from_base64(text.substr(1));
}

std::string display_name(std::string_view path) {
  std::string shown;
  while (!path.empty()) {
    const auto bad = exporting::first_invalid_utf8_byte(path);
    if (!bad) {
      shown.append(path);
      break;
    }
    shown.append(path.substr(0, *bad)).append(replacement);
    // Skips one byte and scans again, so the loop always ends, and the bytes FF FE give two
    // replacement characters.
    path.remove_prefix(*bad + 1);
  }
  return shown;
}

failures::Failure for_display(failures::Failure failure) {
  failure.message = display_name(failure.message);
  for (failures::Parameter& parameter : failure.parameters) parameter.value = display_name(parameter.value);
  // The cause is shared and const, so it is replaced by a converted copy; the recursion ends at a
  // failure without a cause.
  if (failure.cause) failure.cause = std::make_shared<const failures::Failure>(for_display(*failure.cause));
  return failure;
}

}  // namespace tarnwick::wire
