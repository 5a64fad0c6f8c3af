#pragma once
// The text a signature carried inside a list covers (an OpenPGP clear-signed message, a signify
// message signed with -e), and the lines of the file it does not cover. A list reader parses
// `text`, and names each unsigned line as one the signature does not cover: whoever could
// change the file could have added them.

#include <cstddef>
#include <string>
#include <vector>

namespace tarnwick::signatures {

// Unsigned lines beyond this many are counted but not kept.
inline constexpr std::size_t max_kept_unsigned_lines = 1000;

struct UnsignedLine {
  std::size_t line = 0;    // 1-based, in the file as stored
  std::size_t offset = 0;  // of its first byte in the file
  std::size_t length = 0;  // without its line end
  bool after = false;      // after the signature (appended), else before the signed text
};

struct SignedText {
  // Exactly the bytes the signature is checked over. For a clear-signed message: its lines with
  // the dash escapes undone and their trailing blanks dropped, joined by CRLF, with no line end
  // after the last (RFC 4880, section 7.1). For signify: the bytes after the signature's line.
  std::string text;
  // The file's line number of the text's first line: line n of `text` is line first_line + n - 1
  // of the file.
  std::size_t first_line = 1;
  // The lines outside, blank ones left out: the first max_kept_unsigned_lines, in file order.
  std::vector<UnsignedLine> unsigned_lines;
  std::size_t unsigned_line_count = 0;  // all of them, kept or not
};

}  // namespace tarnwick::signatures
