#pragma once
// What minisign and signify files share: an "untrusted comment: " line, then a base64 line
// that starts with the algorithm ("Ed") and the signer's 8-byte key number. Their public keys
// have the same form ("Ed", key number, 32-byte key), so either tool's key is read here.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "signatures/ed25519.h"

namespace tarnwick::signatures {

inline constexpr std::string_view untrusted_comment_prefix = "untrusted comment: ";

using KeyNumber = std::array<std::uint8_t, 8>;

// The bytes of a signature's line: the algorithm, the key number and the Ed25519 signature.
inline constexpr std::size_t signature_line_bytes = 2 + 8 + 64;

struct Ed25519PublicKey {
  KeyNumber key_number{};
  Ed25519Key key{};
  std::string comment;  // the untrusted comment, "" for a base64 line given alone
};

// The key of a minisign or signify ".pub" file, or of its base64 line alone (minisign -P);
// the error text otherwise.
std::variant<Ed25519PublicKey, std::string> read_ed25519_public_key(std::string_view text);

// Whether the text begins as minisign's and signify's files do.
bool starts_with_untrusted_comment(std::string_view text);

// A key number as minisign shows it, the number read little-endian in upper-case hexadecimal,
// always 16 digits here (minisign leaves out the zeros it begins with): "0F0882724763395A".
std::string key_id_text(const KeyNumber& key_number);

// The bytes of a base64 line that holds exactly `size` bytes; nothing for any other line.
// Blanks at the line's end are ignored.
std::optional<std::string> read_base64_line(std::string_view line, std::size_t size);

}  // namespace tarnwick::signatures
