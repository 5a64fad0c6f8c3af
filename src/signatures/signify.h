#pragma once
// signify's signatures (OpenBSD's): an untrusted comment line and the base64 of "Ed", the key
// number and the Ed25519 signature of the whole message. `signify -S -e` puts the message right
// after those two lines, as OpenBSD's SHA256.sig carries its list of checksums.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "signatures/data_reading.h"
#include "signatures/ed25519_files.h"
#include "signatures/signed_text.h"
#include "signatures/verdict.h"

namespace tarnwick::signatures {

struct SignifySignature {
  KeyNumber key_number{};
  Ed25519Signature signature{};
  std::size_t message_offset = 0;  // where an embedded message begins: the end of the signature's line
  bool embedded = false;           // anything but blank lines follows the signature
};

// The error text when the text does not begin with a signify signature.
std::variant<SignifySignature, std::string> read_signify_signature(std::string_view text);

// Whether the content is a signify signature with its message after it.
bool is_signify_embedded(std::string_view content);

// A detached signify signature (".sig") over `data`. A signature with its message after it is
// refused here: that message is what it signs.
SignatureCheck check_signify_detached(std::string_view signature_file, const SignedData& data,
                                      const Ed25519PublicKey* key, const std::vector<std::string>& pins);

struct SignifyMessageCheck {
  SignatureCheck check;
  std::optional<SignedText> signed_text;  // when the signature could be read, checked or not
};

// A file that carries its message after its signature: the message is checked and given back,
// from the file's third line on.
SignifyMessageCheck check_signify_embedded(std::string_view content, const Ed25519PublicKey* key,
                                           const std::vector<std::string>& pins);

}  // namespace tarnwick::signatures
