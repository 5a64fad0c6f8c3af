/*
 * Cuts a text into numbered lines with their offsets, LineReader keeping its place between calls,
 * and trims trailing blanks.
 */
#include "signatures/text_lines.h"

namespace tarnwick::signatures {

bool LineReader::next(TextLine& line) {
  if (position_ >= text_.size()) return false;
  const std::size_t line_feed = text_.find('\n', position_);
  const std::size_t stop = line_feed == std::string_view::npos ? text_.size() : line_feed;
  std::string_view content = text_.substr(position_, stop - position_);
  if (!content.empty() && content.back() == '\r') content.remove_suffix(1);
  line = TextLine{content, ++number_, position_, line_feed == std::string_view::npos ? text_.size() : line_feed + 1};
  position_ = line.end;
  return true;
}

std::string_view without_trailing_blanks(std::string_view line) {
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) line.remove_suffix(1);
  return line;
}

}  // namespace tarnwick::signatures
