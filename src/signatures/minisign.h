#pragma once
// minisign's signatures (".minisig"): an untrusted comment; the base64 of the algorithm, the key
// number and the Ed25519 signature; a trusted comment; and the base64 of the global signature,
// which covers the signature and the trusted comment together. The algorithm "ED" signs the
// BLAKE2b-512 digest of the data (minisign's default since 0.8), "Ed" the data itself (-l).

#include <array>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "signatures/data_reading.h"
#include "signatures/ed25519_files.h"
#include "signatures/verdict.h"

namespace tarnwick::signatures {

struct MinisignSignature {
  bool prehashed = true;
  KeyNumber key_number{};
  Ed25519Signature signature{};
  std::string trusted_comment;  // after "trusted comment: "
  Ed25519Signature global_signature{};
};

// Whether the text has the four lines of a minisign signature (their content unchecked).
bool looks_like_minisign(std::string_view text);

// The error text when the file is no minisign signature.
std::variant<MinisignSignature, std::string> read_minisign_signature(std::string_view text);

// Checks a minisign signature file over `data` with `key` (none: the key is unknown: minisign
// keys come with the check, there is no keyring of them).
SignatureCheck check_minisign(std::string_view signature_file, const SignedData& data, const Ed25519PublicKey* key,
                              const std::vector<std::string>& pins);

}  // namespace tarnwick::signatures
