#include "checksums/signature_files.h"

#include <algorithm>

#include "checksums/line_parser.h"
#include "platform/ascii.h"
#include "platform/path_syntax.h"
#include "signatures/openpgp_packets.h"

namespace tarnwick::checksums {
namespace {

constexpr std::string_view armour_begin = "-----BEGIN PGP SIGNATURE-----";
constexpr std::string_view armour_end = "-----END PGP SIGNATURE-----";
constexpr std::string_view untrusted_comment = "untrusted comment:";
constexpr std::string_view trusted_comment = "trusted comment:";

// One or more signature packets, as gpg --detach-sign writes them, and nothing else: each of a
// length its header gives, with a body that begins with a version we know (3 to 6).
bool is_binary_signature(std::string_view content) {
  const auto packets = signatures::packets(content);
  if (!packets || packets->empty()) return false;
  return std::all_of(packets->begin(), packets->end(), [](const signatures::Packet& packet) {
    if (packet.tag != static_cast<int>(signatures::PacketTag::signature) || !packet.body || packet.body->empty()) {
      return false;
    }
    const auto version = static_cast<unsigned char>(packet.body->front());
    return version >= 3 && version <= 6;
  });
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
  const std::string_view name = platform::file_name_of(path);
  for (const std::string_view extension : signature_extensions) {
    if (name.size() > extension.size() && platform::ends_with_ignoring_case(name, extension)) {
      return std::string(name.substr(0, name.size() - extension.size()));
    }
  }
  return std::nullopt;
}

bool is_detached_signature(std::string_view content) {
  return is_binary_signature(content) || is_armoured_signature(content) || is_comment_signature(content);
}

std::optional<failures::Failure> signature_refusal(std::string_view path, std::string_view content) {
  std::optional<std::string> signed_name = signed_file_name(path);
  if (!signed_name || !is_detached_signature(content)) return std::nullopt;
  return failures::failure(failures::Code::list_is_signature, {{"name", std::move(*signed_name)}});
}

}  // namespace tarnwick::checksums
