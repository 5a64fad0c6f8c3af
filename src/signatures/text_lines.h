#pragma once
// Lines of the text formats signatures come in (OpenPGP's armour and clear-signed messages,
// minisign's and signify's files): LF or CRLF line ends, counted from 1 as they are stored.

#include <cstddef>
#include <string_view>

namespace tarnwick::signatures {

struct TextLine {
  std::string_view text;    // without its line end
  std::size_t number = 0;   // 1-based
  std::size_t offset = 0;   // of its first byte in the whole text
  std::size_t end = 0;      // offset just after its line end
};

class LineReader {
 public:
  explicit LineReader(std::string_view text) : text_(text) {}

  // The next line; false at the end of the text. A last line without a line end counts.
  bool next(TextLine& line);
  // Offset of the first byte not read yet.
  std::size_t position() const { return position_; }

 private:
  std::string_view text_;
  std::size_t position_ = 0;
  std::size_t number_ = 0;
};

// Without the spaces, tabs and carriage returns at its end: how armour lines are compared, and
// what the clear-signed text drops from each line before it is signed (RFC 4880, section 7.1).
std::string_view without_trailing_blanks(std::string_view line);

inline constexpr std::string_view utf8_byte_order_mark = "\xEF\xBB\xBF";

}  // namespace tarnwick::signatures
