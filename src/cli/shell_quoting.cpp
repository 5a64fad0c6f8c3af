#include "cli/shell_quoting.h"

#include <cstdint>

namespace tarnwick::cli {
namespace {

bool is_ascii_letter_or_digit(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The length of the UTF-8 sequence of a character that is printed as it is, at `at`; 0 when the
// byte there starts none (a control, a byte that is not UTF-8, a separator of lines).
std::size_t printable_sequence(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(at);
  if (lead < 0x80) return lead >= 0x20 && lead != 0x7F ? 1 : 0;
  std::size_t length = 0;
  std::uint32_t code = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07u;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0u) != 0x80u) return 0;
    code = (code << 6) | (byte(at + i) & 0x3Fu);
  }
  const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  const bool control = code <= 0x9F || code == 0x2028 || code == 0x2029;
  if (overlong || surrogate || control || code > 0x10FFFF) return 0;
  return length;
}

// Characters that a shell reads as they are, which need no quotes around a name.
bool is_plain(std::string_view text, std::size_t at) {
  const char c = text[at];
  if (is_ascii_letter_or_digit(c)) return true;
  switch (c) {
    case '%': case '+': case ',': case '-': case '.': case '/': case ']': case '_': case '@':
      return true;
    case '#': case '~':  // a comment or a home folder only at the start
      return at != 0;
    case '{': case '}':  // a group only alone
      return text.size() != 1;
    default:
      return false;
  }
}

// Characters that mean the same inside "..." as inside '...': a name of those and apostrophes is
// written "it's" rather than 'it'\''s'.
bool reads_alike_in_double_quotes(std::string_view text, std::size_t at) {
  const char c = text[at];
  if (is_ascii_letter_or_digit(c) || c == ' ' || c == '\'' || c == ':' || c == '@') return true;
  switch (c) {
    case '%': case '+': case ',': case '-': case '.': case '/': case ']': case '_':
      return true;
    case '#': case '~':
      return at == 0;
    case '{': case '}':
      return text.size() == 1;
    default:
      return false;
  }
}

std::string octal(std::uint8_t byte) {
  return {'\\', static_cast<char>('0' + (byte >> 6)), static_cast<char>('0' + ((byte >> 3) & 7)),
          static_cast<char>('0' + (byte & 7))};
}

// The C escape of a control character, or its bytes in octal.
std::string escaped(char c) {
  switch (c) {
    case '\a': return "\\a";
    case '\b': return "\\b";
    case '\f': return "\\f";
    case '\n': return "\\n";
    case '\r': return "\\r";
    case '\t': return "\\t";
    case '\v': return "\\v";
    default: return octal(static_cast<std::uint8_t>(c));
  }
}

std::string in_quotes(std::string_view text) {
  // "it's": apostrophes, and nothing that means more inside double quotes.
  if (text.find('\'') != std::string_view::npos) {
    bool alike = true;
    for (std::size_t i = 0; i < text.size() && alike;) {
      const std::size_t length = static_cast<std::uint8_t>(text[i]) < 0x80 ? 1 : printable_sequence(text, i);
      alike = length > 1 || (length == 1 && reads_alike_in_double_quotes(text, i));
      i += length > 0 ? length : 1;
    }
    if (alike) return "\"" + std::string(text) + "\"";
  }
  // '...' with $'...' for what cannot be written as it is: 'gone'$'\033''[1A'.
  std::string out = "'";
  bool in_dollar_quotes = false;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = printable_sequence(text, i);
    if (length == 0) {
      if (!in_dollar_quotes) out += "'$'";
      in_dollar_quotes = true;
      out += escaped(text[i]);
      ++i;
      continue;
    }
    if (text[i] == '\'') {
      out += "'\\''";  // closes either kind of quotes, and opens '...' again
      in_dollar_quotes = false;
    } else {
      if (in_dollar_quotes) out += "''";
      in_dollar_quotes = false;
      out.append(text.substr(i, length));
    }
    i += length;
  }
  return out + "'";
}

}  // namespace

std::string quoted_name(std::string_view name) {
  for (std::size_t i = 0; i < name.size();) {
    const std::size_t length = printable_sequence(name, i);
    if (length == 0 || (length == 1 && !is_plain(name, i))) return in_quotes(name);
    i += length;
  }
  return name.empty() ? "''" : std::string(name);
}

std::string quoted_always(std::string_view text) { return in_quotes(text); }

std::string printable_text(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = printable_sequence(text, i);
    if (length == 0) {
      out += escaped(text[i]);
      ++i;
    } else {
      out.append(text.substr(i, length));
      i += length;
    }
  }
  return out;
}

}  // namespace tarnwick::cli
