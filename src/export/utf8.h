#pragma once
// UTF-8 validation for texts that must be well-formed before they reach a file or a file name.

#include <cstddef>
#include <optional>
#include <string_view>

namespace tarnwick::exporting {

// The index of the first byte that does not belong to a well-formed UTF-8 sequence (RFC 3629:
// no overlong forms, no surrogates, nothing above U+10FFFF), or nothing when the text is valid.
std::optional<std::size_t> first_invalid_utf8_byte(std::string_view text);

inline bool is_valid_utf8(std::string_view text) { return !first_invalid_utf8_byte(text).has_value(); }

}  // namespace tarnwick::exporting
