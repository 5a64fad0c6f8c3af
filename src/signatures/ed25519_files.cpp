/*
 * Reads the parts minisign and signify files have in common: the comment line, the base64 line of
 * a fixed size, and the key number as text. read_ed25519_public_key splits the text into lines and
 * has read_base64_line check the length before it takes the fields apart by offset.
 */
#include "signatures/ed25519_files.h"

#include <algorithm>

#include "signatures/base64.h"
#include "signatures/text_lines.h"

namespace tarnwick::signatures {
namespace {

constexpr std::string_view ed25519_algorithm = "Ed";
// 42 bytes, which base64 writes as 56 characters with no padding.
constexpr std::size_t public_key_size = 2 + 8 + 32;

}  // namespace

bool starts_with_untrusted_comment(std::string_view text) {
  if (text.starts_with(utf8_byte_order_mark)) text.remove_prefix(utf8_byte_order_mark.size());
  return text.starts_with(untrusted_comment_prefix);
}

std::variant<Ed25519PublicKey, std::string> read_ed25519_public_key(std::string_view text) {
  if (text.starts_with(utf8_byte_order_mark)) text.remove_prefix(utf8_byte_order_mark.size());
  LineReader lines(text);
  TextLine line;
  Ed25519PublicKey key;
  std::string_view key_line;
  if (!lines.next(line)) return std::string("the key file is empty");
  if (line.text.starts_with(untrusted_comment_prefix)) {
    key.comment = std::string(without_trailing_blanks(line.text.substr(untrusted_comment_prefix.size())));
    if (!lines.next(line)) return std::string("the key file ends after its comment");
  }
  // Kept apart because the loop below reuses `line`. Only blank lines may follow the key.
  key_line = line.text;
  while (lines.next(line)) {
    if (!without_trailing_blanks(line.text).empty()) return std::string("the key file has more than a comment and a key");
  }
  // The exact size is settled first, so the fixed offsets below stay within the bytes.
  const std::optional<std::string> bytes = read_base64_line(key_line, public_key_size);
  if (!bytes) return std::string("its key line is not the base64 of an Ed25519 public key");
  if (!bytes->starts_with(ed25519_algorithm)) {
    return "its key is for the algorithm \"" + bytes->substr(0, 2) + "\", not Ed25519 (\"Ed\")";
  }
  // Bytes 0 and 1 are the algorithm, 2 to 9 the key number, 10 to 41 the key.
  std::copy_n(reinterpret_cast<const std::uint8_t*>(bytes->data()) + 2, key.key_number.size(), key.key_number.begin());
  std::copy_n(reinterpret_cast<const std::uint8_t*>(bytes->data()) + 10, key.key.size(), key.key.begin());
  return key;
}

std::string key_id_text(const KeyNumber& key_number) {
  constexpr char digits[] = "0123456789ABCDEF";
  std::string text;
  // Goes from the last byte to the first: a number stored as 5A 39 63 47 72 82 08 0F comes out as
  // "0F0882724763395A".
  for (auto byte = key_number.rbegin(); byte != key_number.rend(); ++byte) {
    text.push_back(digits[*byte >> 4]);
    text.push_back(digits[*byte & 0x0F]);
  }
  return text;
}

std::optional<std::string> read_base64_line(std::string_view line, std::size_t size) {
  std::optional<std::string> bytes = decode_base64(without_trailing_blanks(line));
  if (!bytes || bytes->size() != size) return std::nullopt;
  return bytes;
}

}  // namespace tarnwick::signatures
