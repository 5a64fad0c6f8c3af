/*
 * Escapes the three characters that would break or confuse a checksum line, and undoes this after
 * checking the whole text.
 */
#include "checksums/name_escaping.h"

namespace tarnwick::checksums {

bool name_needs_escaping(std::string_view name) { return name.find_first_of("\\\n\r") != std::string_view::npos; }

std::string escape_name(std::string_view name) {
  std::string out;
  out.reserve(name.size() + 8);
  for (const char c : name) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

bool well_escaped(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') continue;
    // Steps onto the character after the backslash, so a pair is consumed together and the second
    // backslash of "\\" never starts an escape of its own.
    if (++i == text.size()) return false;
    if (text[i] != '\\' && text[i] != 'n' && text[i] != 'r') return false;
  }
  return true;
}

std::optional<std::string> unescape_name(std::string_view text) {
  // Looked at before anything is copied: a long line with a bad escape costs no copy.
  if (!well_escaped(text)) return std::nullopt;
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out.push_back(text[i]);
      continue;
    }
    // well_escaped has ruled out a lone backslash at the end, so this step stays inside the text,
    // and the default can only be a backslash.
    switch (text[++i]) {
      case 'n': out.push_back('\n'); break;
      case 'r': out.push_back('\r'); break;
      default: out.push_back('\\'); break;
    }
  }
  return out;
}

}  // namespace tarnwick::checksums
