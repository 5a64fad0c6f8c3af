#pragma once
// Letter case in ASCII, whatever the locale: the words this program compares and writes (URI
// schemes, file name extensions, algorithm tags, hexadecimal digits) are ASCII, while the C
// library's tolower and toupper follow the locale the toolkit sets (in a Turkish one, 'I' has no
// lower case of one byte and "FILE" would not be "file"). Other bytes are left as they are.

#include <cstddef>
#include <string_view>

namespace tarnwick::platform {

constexpr char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The same bytes but for the case of ASCII letters.
constexpr bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

constexpr bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && equals_ignoring_case(text.substr(0, prefix.size()), prefix);
}

constexpr bool ends_with_ignoring_case(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && equals_ignoring_case(text.substr(text.size() - end.size()), end);
}

}  // namespace tarnwick::platform
