#include "shell/page_string.h"

namespace tarnwick::shell {

std::size_t utf16_length(std::string_view utf8) {
  std::size_t units = 0;
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte
    units += byte >= 0xF0 ? 2 : 1;        // a four-byte sequence is a surrogate pair in UTF-16
  }
  return units;
}

std::optional<std::string> check_whole(std::string_view utf8, std::size_t page_length) {
  const std::size_t converted = utf16_length(utf8);
  if (converted == page_length) return std::nullopt;
  return "the text has a lone surrogate at code unit " + std::to_string(converted) +
         ", which has no UTF-8 form";
}

}  // namespace tarnwick::shell
