#pragma once
// The lines of a checksum list one at a time, as they are stored: what each holds once the
// armour of a PGP clear-signed message, "#" and ";" comments, blank lines, CR line ends and a
// UTF-8 byte-order mark are taken off. The reader of whole lists and the list stream both read
// their lines through it.

#include <cstddef>
#include <optional>
#include <string_view>
#include <variant>

#include "checksums/checksum_list.h"
#include "checksums/line_parser.h"
#include "hasher/hash_options.h"

namespace tarnwick::checksums {

// The line that begins a PGP clear-signed message: the lines after it are the message's text,
// read as the list, and its signature is not checked.
struct SignedMessageStart {
  std::size_t line_number = 0;  // 1-based
};

// What a line of a list holds.
using ListLine = std::variant<ListEntry, BadLine, SignedMessageStart>;

class ListLines {
 public:
  // `list_file_name` as parse_checksum_list takes it (list_reader.h). The first line read is
  // numbered `first_line` (a text cut from a file, numbered as in the file).
  explicit ListLines(std::string_view list_file_name, std::size_t first_line = 1);

  // Only these algorithms are taken from the entries' candidates; an entry left with none is a
  // bad line.
  void keep_only(const hasher::HashOptions& algorithms) { only_ = algorithms; }

  // What the next line holds: `stored` is the line without its line feed. Nothing for a line
  // that holds nothing, and for the headers and signature of a clear-signed message. A line that
  // is not `whole` (only its start was kept, the rest being too long to hold) can hold no entry:
  // unless it is a comment or part of the armour, it is a bad line.
  std::optional<ListLine> read(std::string_view stored, bool whole = true);

 private:
  // Where we are in an OpenPGP clear-signed message (RFC 4880, section 7).
  enum class Armour { outside, headers, signed_text, signature };

  ListHints hints_;
  std::optional<hasher::HashOptions> only_;
  Armour armour_ = Armour::outside;
  std::size_t line_number_ = 0;  // of the line last read
};

}  // namespace tarnwick::checksums
