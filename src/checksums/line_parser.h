#pragma once
// Reading one line of a checksum list, once the list's armour, comments and line ends are gone.
// Used by the reader, and by tarnwick-cli --compare for the one line it is given; exposed for
// the tests and the fuzz target too.

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "checksums/checksum_list.h"
#include "hasher/catalogue.h"

namespace tarnwick::checksums {

// What the list's file name tells about its lines.
struct ListHints {
  std::optional<hasher::Algorithm> algorithm;  // "SHA256SUMS", "foo.iso.sha256"...
  std::string sidecar_name;  // the file name minus its last extension, for a bare digest; "" when none
  bool sfv_first = false;    // a ".sfv" list: "NAME CRC32" is tried before the GNU form
};

ListHints hints_from_list_name(std::string_view list_file_name);

// The entry a line holds (its line_number left at 0), or the reason it holds none.
using LineReading = std::variant<ListEntry, std::string>;

LineReading read_line(std::string_view line, const ListHints& hints);

// What a list or a text signature may start with, and is read without.
inline constexpr std::string_view utf8_byte_order_mark = "\xEF\xBB\xBF";

// The blanks a list's fields are separated and padded with (a stray CR included).
constexpr bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }

// The text without the blanks at its end.
std::string_view trim_blank_end(std::string_view text);

}  // namespace tarnwick::checksums
