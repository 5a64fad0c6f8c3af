#pragma once
// Base64 (RFC 4648, section 4: the standard alphabet with "=" padding), as OpenPGP's armour and
// minisign's and signify's files write it.

#include <optional>
#include <string>
#include <string_view>

namespace tarnwick::signatures {

// The bytes `text` encodes; nothing unless it is canonical base64: a multiple of four
// characters of the alphabet, padding only at the end, and unused bits zero.
std::optional<std::string> decode_base64(std::string_view text);

}  // namespace tarnwick::signatures
