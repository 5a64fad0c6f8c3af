#pragma once
// The escaping coreutils applies to file names in checksum lines: a name holding a backslash, a
// line feed or a carriage return is written with "\\", "\n" and "\r", and the line then starts
// with a backslash.

#include <optional>
#include <string>
#include <string_view>

namespace tarnwick::checksums {

bool name_needs_escaping(std::string_view name);

// The name with "\", line feed and carriage return escaped; the caller adds the leading "\".
std::string escape_name(std::string_view name);

// Whether every backslash in the text starts "\\", "\n" or "\r".
bool well_escaped(std::string_view text);

// Undoes escape_name; nothing when the text holds a backslash followed by anything other than
// "\", "n" or "r", or ends in a lone backslash.
std::optional<std::string> unescape_name(std::string_view text);

}  // namespace tarnwick::checksums
