#include "cli/compare.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "checksums/line_parser.h"
#include "checksums/list_algorithms.h"
#include "cli/shell_quoting.h"
#include "platform/ascii.h"

namespace tarnwick::cli {
namespace {

// The white space of a JavaScript trim(): ASCII blanks and line breaks, the no-break space, the
// Unicode space separators, the line and paragraph separators and the byte-order mark.
constexpr std::array<char32_t, 22> white_space{0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0xA0,   0x1680,
                                               0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007,
                                               0x2008, 0x2009, 0x200A, 0x2028, 0x2029, 0x202F};
constexpr std::array<char32_t, 3> more_white_space{0x205F, 0x3000, 0xFEFF};

bool is_white_space(char32_t c) {
  return std::find(white_space.begin(), white_space.end(), c) != white_space.end() ||
         std::find(more_white_space.begin(), more_white_space.end(), c) != more_white_space.end();
}

// Decodes one UTF-8 sequence at `i`; sets `length`. Invalid bytes decode as themselves (length 1),
// which is never white space.
char32_t decode_at(std::string_view text, std::size_t i, std::size_t& length) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  const std::size_t extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  length = 1;
  if (extra == 0 || i + extra >= text.size()) return lead;
  char32_t c = lead & (0x3F >> extra);
  for (std::size_t k = 1; k <= extra; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return lead;
    c = (c << 6) | (byte(i + k) & 0x3F);
  }
  length = extra + 1;
  return c;
}

std::string_view trim(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t length = 0;
    if (!is_white_space(decode_at(text, begin, length))) break;
    begin += length;
  }
  // Scan forward to find the end of the last non-space character; UTF-8 can't be decoded backwards
  // as simply.
  std::size_t end = begin;
  for (std::size_t i = begin; i < text.size();) {
    std::size_t length = 0;
    const bool space = is_white_space(decode_at(text, i, length));
    i += length;
    if (!space) end = i;
  }
  return text.substr(begin, end - begin);
}

// The lines of `text` that hold more than white space, each trimmed.
std::vector<std::string_view> filled_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.find('\r'));
    const std::string_view line = trim(text.substr(0, end));
    if (!line.empty()) lines.push_back(line);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return lines;
}

}  // namespace

std::variant<CompareTarget, std::string> read_compare_text(std::string_view text) {
  const std::string hash = normalise_compare_hash(text);
  if (hash.empty()) return std::string("no hash given");
  const bool hex = is_hex(hash);
  if (hex) {
    std::vector<hasher::Algorithm> candidates = checksums::algorithms_of_length(hash.size());
    if (!candidates.empty()) return CompareTarget{hash, std::move(candidates), std::nullopt};
  }
  // Not a hash, or one of no known length: perhaps "HASH  NAME" with a name of hexadecimal digits.
  const std::vector<std::string_view> lines = filled_lines(text);
  if (lines.size() > 1) {
    return "the text holds " + std::to_string(lines.size()) + " lines; give one hash or one checksum line";
  }
  std::string reason;
  if (lines.size() == 1) {
    // A digest alone in a sidecar is for the file the sidecar is named after; here it names none.
    checksums::ListHints hints;
    hints.sidecar_name = "-";
    checksums::LineReading reading = checksums::read_line(lines.front(), hints);
    if (auto* entry = std::get_if<checksums::ListEntry>(&reading)) {
      std::optional<std::string> name;
      if (entry->form != checksums::LineForm::digest_only) name = std::move(entry->name);
      return CompareTarget{std::move(entry->expected), std::move(entry->candidates), std::move(name)};
    }
    reason = std::get<std::string>(reading);
  }
  if (hex) return "no algorithm has a hash of " + std::to_string(hash.size()) + " hexadecimal digits";
  std::string problem = quoted_always(hash) + " is not a hexadecimal hash or a checksum line";
  // The line reader's word for a text that is no line at all would only say that again.
  if (!reason.empty() && reason != "not a checksum line") problem += ": " + reason;
  return problem;
}

bool is_hex(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(),
                                      [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

std::string normalise_compare_hash(std::string_view text) {
  const std::string_view trimmed = trim(text);
  std::string_view rest = trimmed;
  if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) rest.remove_prefix(2);
  std::string compact;
  for (std::size_t i = 0; i < rest.size();) {
    std::size_t length = 0;
    const char32_t c = decode_at(rest, i, length);
    if (c != U':' && !is_white_space(c)) compact.append(rest.substr(i, length));
    i += length;
  }
  return is_hex(compact) ? compact : std::string(trimmed);
}

bool same_hash(std::string_view a, std::string_view b) { return platform::equals_ignoring_case(a, b); }

}  // namespace tarnwick::cli
