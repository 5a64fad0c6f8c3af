#include "checksums/signature_files.h"

#include <cstdint>

#include "checksums/line_parser.h"
#include "platform/path_syntax.h"

namespace tarnwick::checksums {
namespace {

constexpr std::string_view armour_begin = "-----BEGIN PGP SIGNATURE-----";
constexpr std::string_view armour_end = "-----END PGP SIGNATURE-----";
constexpr std::string_view untrusted_comment = "untrusted comment:";
constexpr std::string_view trusted_comment = "trusted comment:";

bool ends_with_ignoring_case(std::string_view text, std::string_view end) {
  if (text.size() < end.size()) return false;
  text.remove_prefix(text.size() - end.size());
  for (std::size_t i = 0; i < end.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != end[i]) return false;
  }
  return true;
}

std::uint8_t byte_at(std::string_view content, std::size_t i) { return static_cast<std::uint8_t>(content[i]); }

// The length of the signature packet (tag 2) at the start of `content`, header included, when its
// body begins with a version we know and ends within the content; 0 otherwise. Packet headers:
// RFC 4880, section 4.2 (old format: tag in bits 5-2, length type in bits 1-0; new format: tag in
// bits 5-0, then a one-, two- or five-octet length).
std::size_t signature_packet_length(std::string_view content) {
  if (content.size() < 2) return 0;
  const std::uint8_t header = byte_at(content, 0);
  if ((header & 0x80) == 0) return 0;
  std::size_t length_octets = 0;
  std::uint64_t length = 0;
  if ((header & 0x40) == 0) {
    if (((header >> 2) & 0x0F) != 2) return 0;
    const unsigned type = header & 0x03;
    if (type == 3) return 0;  // indeterminate length: never a signature
    length_octets = std::size_t{1} << type;
    if (content.size() < 1 + length_octets) return 0;
    for (std::size_t i = 1; i <= length_octets; ++i) length = (length << 8) | byte_at(content, i);
  } else {
    if ((header & 0x3F) != 2) return 0;
    const std::uint8_t first = byte_at(content, 1);
    if (first < 192) {
      length_octets = 1;
      length = first;
    } else if (first < 224) {
      length_octets = 2;
      if (content.size() < 3) return 0;
      length = ((std::uint64_t{first} - 192) << 8) + byte_at(content, 2) + 192;
    } else if (first == 255) {
      length_octets = 5;
      if (content.size() < 6) return 0;
      for (std::size_t i = 2; i <= 5; ++i) length = (length << 8) | byte_at(content, i);
    } else {
      return 0;  // partial body lengths belong to data packets only
    }
  }
  const std::size_t body = 1 + length_octets;
  if (length == 0 || length > content.size() - body) return 0;
  const std::uint8_t version = byte_at(content, body);
  return version >= 3 && version <= 6 ? body + static_cast<std::size_t>(length) : 0;
}

// One or more signature packets, as gpg --detach-sign writes them, and nothing else.
bool is_binary_signature(std::string_view content) {
  if (content.empty()) return false;
  while (!content.empty()) {
    const std::size_t length = signature_packet_length(content);
    if (length == 0) return false;
    content.remove_prefix(length);
  }
  return true;
}

// The next line without its line end, and the rest after it.
std::string_view take_line(std::string_view& rest) {
  const std::size_t end = rest.find('\n');
  std::string_view line = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
  return trim_blank_end(line);
}

bool is_base64_line(std::string_view line) {
  if (line.empty()) return false;
  for (const char c : line) {
    const bool base64 = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
                        c == '/' || c == '=';
    if (!base64) return false;
  }
  return true;
}

// Text signatures may come with a UTF-8 byte-order mark, as lists do.
std::string_view without_byte_order_mark(std::string_view content) {
  if (content.starts_with(utf8_byte_order_mark)) content.remove_prefix(utf8_byte_order_mark.size());
  return content;
}

bool only_blank_lines(std::string_view rest) {
  while (!rest.empty()) {
    if (!take_line(rest).empty()) return false;
  }
  return true;
}

// minisign: untrusted comment, signature, trusted comment, global signature. signify: untrusted
// comment and signature; with -e the signed message follows, which makes the file a list.
bool is_comment_signature(std::string_view content) {
  std::string_view rest = without_byte_order_mark(content);
  if (!take_line(rest).starts_with(untrusted_comment)) return false;
  if (!is_base64_line(take_line(rest))) return false;
  if (only_blank_lines(rest)) return true;
  if (!take_line(rest).starts_with(trusted_comment)) return false;
  return is_base64_line(take_line(rest)) && only_blank_lines(rest);
}

bool is_armoured_signature(std::string_view content) {
  std::string_view rest = without_byte_order_mark(content);
  std::string_view line;
  do {
    line = take_line(rest);
  } while (line.empty() && !rest.empty());
  if (line != armour_begin) return false;
  while (!rest.empty()) {
    if (take_line(rest) == armour_end) return only_blank_lines(rest);
  }
  return false;
}

}  // namespace

std::optional<std::string> signed_file_name(std::string_view path) {
  const std::size_t separator = platform::last_separator(path);
  const std::string_view name = separator == std::string_view::npos ? path : path.substr(separator + 1);
  for (const std::string_view extension : signature_extensions) {
    if (name.size() > extension.size() && ends_with_ignoring_case(name, extension)) {
      return std::string(name.substr(0, name.size() - extension.size()));
    }
  }
  return std::nullopt;
}

bool is_detached_signature(std::string_view content) {
  return is_binary_signature(content) || is_armoured_signature(content) || is_comment_signature(content);
}

std::optional<std::string> signature_refusal(std::string_view path, std::string_view content) {
  const std::optional<std::string> signed_name = signed_file_name(path);
  if (!signed_name || !is_detached_signature(content)) return std::nullopt;
  return "This is a signature of " + *signed_name + "; open the list itself";
}

}  // namespace tarnwick::checksums
